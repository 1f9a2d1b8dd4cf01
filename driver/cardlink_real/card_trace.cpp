// card_trace.cpp - the trace sink: CARDLINK_TRACE unset, empty or "off" = off, "-" = standard error,
// anything else = a file, appended one whole line per write so lines of both libraries never mix.
#include "card_trace.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace cardlink_real {

void TraceLine(std::string_view line)
{
    const char *target = std::getenv("CARDLINK_TRACE");
    if (!target || !*target || std::strcmp(target, "off") == 0)
        return;
    if (line.size() > 500)
        line = line.substr(0, 500);
    if (std::strcmp(target, "-") == 0) {
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
        return;
    }
    int fd = ::open(target, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
}

} // namespace cardlink_real
