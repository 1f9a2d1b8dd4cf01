// A program that a test runs as a child process: the delivered viewer (TELLARC_PROGRAM) or the tests'
// viewer program (TELLARC_TEST_CHILD, tests/support/viewer_child_main.cpp). Its environment and its
// file-size limit are the test's choice; its standard output and error are read together as one text;
// the test sends it signals and takes its end. The child is killed when the test process ends.
//
// The waits here end on what the child does (a line of output, its end); their time limit only keeps
// a broken child from holding the test for ever.
#ifndef TELLARC_TESTS_SUPPORT_CHILD_PROCESS_H
#define TELLARC_TESTS_SUPPORT_CHILD_PROCESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ChildProcess {
public:
    // The most a child may take for what a test waits for: far beyond any sound run, even under load.
    static constexpr std::chrono::seconds kSafetyLimit {120};

    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    // A child still running is killed and reaped.
    ~ChildProcess();

    using Environment = std::vector<std::pair<std::string, std::string>>;
    // Starts program with args, the variables of env set beside the test's own, and RLIMIT_FSIZE set
    // to fileSizeLimit bytes unless it is RLIM_INFINITY. False when it could not be started.
    bool Start(const std::string &program, const std::vector<std::string> &args, const Environment &env,
               rlim_t fileSizeLimit = RLIM_INFINITY);
    // Reads the output until it holds text; false when the output ended first.
    bool WaitForOutput(const std::string &text);
    // Reads the output until done(output) holds; false when the output ended first.
    bool WaitForOutputThat(const std::function<bool(const std::string &output)> &done);
    void Signal(int signal);
    // Reads the rest of the output and waits for the end, at most limit (a child that must end at
    // once is given a few seconds); answers the wait status (-1 when the child had to be killed).
    int Wait(std::chrono::milliseconds limit = kSafetyLimit);
    const std::string &Output() const { return output_; }

private:
    // Reads what is there, waiting at most waitMs; false at the end of the output.
    bool readSome(int waitMs);
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// The exit status of a wait status, or -1 when the child did not exit by itself (a signal ended it).
int ExitStatusOf(int waitStatus);

#endif
