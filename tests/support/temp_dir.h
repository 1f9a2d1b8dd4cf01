// temp_dir.h - a fresh temporary folder per test, removed with everything in it afterwards.
#ifndef TESTS_SUPPORT_TEMP_DIR_H
#define TESTS_SUPPORT_TEMP_DIR_H

#include <cstdlib>
#include <filesystem>
#include <string>

namespace cardtest {

// Makes a uniquely named folder under the system's temporary path and deletes the whole tree on
// destruction; copying is disabled so that two objects never own one folder.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cardtest_XXXXXX").string();
        // mkdtemp fills in the X's in place; if it fails, path_ stays empty and the destructor
        // removes nothing.
        if (char *p = ::mkdtemp(pattern.data())) path_ = p;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace cardtest

#endif
