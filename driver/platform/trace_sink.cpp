// trace_sink.cpp - the debugger output of the driver libraries (see trace_sink.h).
#include "trace_sink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace cardlink::platform {

TraceSink::TraceSink(const char *setting) {
    if (!setting || !*setting || std::strcmp(setting, "off") == 0) return;
    if (std::strcmp(setting, "-") == 0) {
        fd_ = STDERR_FILENO;
        return;
    }
    fd_ = ::open(setting, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    ownsFd_ = fd_ >= 0;
}

TraceSink::~TraceSink() {
    if (ownsFd_) ::close(fd_);
    fd_ = -1;
}

void TraceSink::Write(std::string_view record) const {
    if (fd_ < 0 || record.empty()) return;
    // One call: a partial write is not continued, since a second write could land after another
    // writer's line. Records are at most a few hundred bytes, which a file takes whole.
    ssize_t n;
    do {
        n = ::write(fd_, record.data(), record.size());
    } while (n < 0 && errno == EINTR);
}

const TraceSink &ProcessTraceSink() {
    // Destroyed when the library is unloaded (a client closes it after a refused attach) or the process
    // ends, which closes the trace file. Nothing traces from a destructor.
    static const TraceSink sink(std::getenv("CARDLINK_TRACE"));
    return sink;
}

int CurrentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

}  // namespace cardlink::platform
