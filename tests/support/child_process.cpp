/*
 * Runs a program through fork and exec, with its standard output and error joined in one pipe that
 * the parent drains into a growing text. Start must come first; the waiting calls then share a
 * single polling read, and Wait reaps the child and forgets its pid. Whatever is still running or
 * open at destruction is killed, reaped and closed.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {
// In the child, before exec: the signals a test process may have set aside act as they do for a
// program started from a shell.
void defaultSignals() {
    for (int s : {SIGXFSZ, SIGTERM, SIGHUP, SIGINT, SIGPIPE}) std::signal(s, SIG_DFL);
    // A blocked-signal mask survives exec, so it has to be emptied here.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}
}  // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::Start(const std::string &program, const std::vector<std::string> &args, const Environment &env,
                         rlim_t fileSizeLimit) {
    int fds[2];
    // Both pipe ends close at exec, but the copies dup2 puts on 1 and 2 do not carry the flag and
    // stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // These pointers lead into words, which must not change until execv.
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        for (const auto &[name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        if (fileSizeLimit != RLIM_INFINITY) {
            rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit changes; the hard one stays as getrlimit gave it.
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        defaultSignals();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    // True even if execv fails: the child then exits with 127, seen through Wait.
    return true;
}

bool ChildProcess::readSome(int waitMs) {
    pollfd p {out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) return errno == EINTR;
    // Silence is not the end: true tells the caller to keep going.
    if (ready == 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool ChildProcess::WaitForOutput(const std::string &text) {
    return WaitForOutputThat([&](const std::string &output) { return output.find(text) != std::string::npos; });
}

bool ChildProcess::WaitForOutputThat(const std::function<bool(const std::string &)> &done) {
    const auto until = std::chrono::steady_clock::now() + kSafetyLimit;
    while (!done(output_)) {
        if (std::chrono::steady_clock::now() >= until || !readSome(100)) return done(output_);
    }
    return true;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // Draining before reaping keeps a child from blocking on a full pipe.
    while (std::chrono::steady_clock::now() < until && readSome(100)) {
    }
    int status = 0;
    // The output may close before the process ends, so poll under the same deadline.
    for (;;) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            status = -1;
            break;
        }
        ::usleep(10000);
    }
    // Keeps Signal and the destructor off a pid the system may reuse.
    pid_ = -1;
    return status;
}

int ExitStatusOf(int waitStatus) { return waitStatus != -1 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }
