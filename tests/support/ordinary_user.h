// A test that needs the file permissions to hold runs as an ordinary user: root may read and write any
// file.
#ifndef TESTS_SUPPORT_ORDINARY_USER_H
#define TESTS_SUPPORT_ORDINARY_USER_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// While it lives, the test runs as an ordinary user (nobody) when it runs as root, and so does every
// program it starts: the folder of the test is opened to that user first. Reaches() is false when that
// user cannot reach the folder at all (a temporary folder inside one closed to others).
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const std::string &dir) : root_(::geteuid() == 0) {
        if (!root_) return;
        ::chmod(dir.c_str(), 0777);
        EXPECT_EQ(::setresgid(65534, 65534, 0), 0);
        EXPECT_EQ(::setresuid(65534, 65534, 0), 0);
        reaches_ = ::access(dir.c_str(), W_OK | X_OK) == 0;
    }
    ~AsOrdinaryUser() {
        if (!root_) return;
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;
    bool Reaches() const { return reaches_; }

private:
    bool root_;
    bool reaches_ = true;
};

#endif
