// Serial ports on POSIX termios.
#include "serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace cardlink::platform {

namespace {

bool PortNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// A port without modem lines answers modem requests with one of these; the request then counts as done.
bool NoModemLines(int err) {
    return err == ENOTTY || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

int Errno() { return errno != 0 ? errno : EIO; }

LineCalls &lineCalls() {
    static LineCalls calls;
    return calls;
}

int getLine(int fd, termios *out) {
    const LineCalls &c = lineCalls();
    return c.get ? c.get(fd, out) : ::tcgetattr(fd, out);
}

int setLine(int fd, const termios &in) {
    const LineCalls &c = lineCalls();
    return c.set ? c.set(fd, in) : ::tcsetattr(fd, TCSANOW, &in);
}

// The line of the interface box, every field set rather than taken from whatever the port holds:
// 8 data bits, even parity checked on input, 1 stop bit, receiver on, modem status ignored and the
// modem lines dropped when the last holder lets the port go (however it ends), no flow control of any
// kind, raw bytes both ways, no special characters, reads that never block.
termios LineSettings() {
    termios t {};
    t.c_iflag = INPCK;
    t.c_oflag = 0;
    t.c_cflag = CS8 | PARENB | CREAD | CLOCAL | HUPCL;
    t.c_lflag = 0;
    for (cc_t &c : t.c_cc) c = _POSIX_VDISABLE;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

// Whether the port holds `want` in all but parity generation, which a terminal with no parity bit on
// its line (a pseudo-terminal) drops.
bool HoldsAllButParity(int fd, const termios &want) {
    termios got {};
    if (getLine(fd, &got) != 0) return false;
    return got.c_iflag == want.c_iflag && got.c_oflag == want.c_oflag && got.c_lflag == want.c_lflag &&
           (got.c_cflag | PARENB) == (want.c_cflag | PARENB) && got.c_cc[VMIN] == want.c_cc[VMIN] &&
           got.c_cc[VTIME] == want.c_cc[VTIME];
}

}  // namespace

bool IsValidPortName(const char *name) {
    if (name == nullptr || name[0] == '\0') return false;
    std::size_t n = 0;
    for (; name[n] != '\0'; ++n) {
        if (n >= kMaxPortNameLength || !PortNameChar(name[n])) return false;
    }
    return std::strstr(name, "..") == nullptr;
}

void UseLineCalls(LineCalls calls) { lineCalls() = std::move(calls); }

std::string PortDirectory() {
    const char *d = std::getenv("CARDLINK_PORT_DIR");
    return (d != nullptr && d[0] != '\0') ? std::string(d) : std::string("/dev");
}

SerialPort::~SerialPort() { Close(nullptr); }

int SerialPort::Open(const char *name) {
    if (fd_ >= 0) return EBUSY;
    if (!IsValidPortName(name)) return EINVAL;
    std::string path = PortDirectory() + "/" + name;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Errno();
    if (!isatty(fd)) {
        ::close(fd);
        return ENOTTY;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EBUSY : Errno();
        ::close(fd);
        return e;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        int e = Errno();
        ::close(fd);
        return e;
    }
    fd_ = fd;
    return 0;
}

int SerialPort::ReadSettings(PortSettings *out) const {
    if (fd_ < 0) return EBADF;
    return getLine(fd_, &out->tio) == 0 ? 0 : Errno();
}

int SerialPort::ApplyLineSettings() {
    if (fd_ < 0) return EBADF;
    termios t = LineSettings();
    if (::cfsetispeed(&t, B230400) != 0 || ::cfsetospeed(&t, B230400) != 0) return Errno();
    if (setLine(fd_, t) == 0) return 0;
    // The C library reads the settings back and answers EINVAL when the port's control flags are as
    // they were before the call and it does not hold the parity asked for. A pseudo-terminal never holds parity, so a
    // port that holds the line already (an opener killed before it could restore the port leaves it so) is refused
    // though its line is as asked.
    const int e = Errno();
    return e == EINVAL && HoldsAllButParity(fd_, t) ? 0 : e;
}

int SerialPort::WriteSettings(const PortSettings &settings) {
    if (fd_ < 0) return EBADF;
    return setLine(fd_, settings.tio) == 0 ? 0 : Errno();
}

int SerialPort::RaiseRtsDtr() {
    if (fd_ < 0) return EBADF;
    for (int line : {TIOCM_RTS, TIOCM_DTR}) {
        if (::ioctl(fd_, TIOCMBIS, &line) != 0 && !NoModemLines(errno)) return Errno();
    }
    return 0;
}

int SerialPort::Purge(bool input, bool output) {
    if (fd_ < 0) return EBADF;
    int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    if (!input && !output) return 0;
    return ::tcflush(fd_, which) == 0 ? 0 : Errno();
}

int SerialPort::BytesWaiting() const {
    if (fd_ < 0) return -1;
    // The terminal hands what the port received to its input queue a moment later, and FIONREAD counts
    // only the queue; a poll() hands it over at once, so the count holds every byte that came in.
    pollfd p {fd_, POLLIN, 0};
    ::poll(&p, 1, 0);
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return -1;
    return n;
}

int SerialPort::Read(uint8_t *buf, int max, int timeoutMs) {
    if (fd_ < 0) return -EBADF;
    if (max <= 0) return 0;
    pollfd p {fd_, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) return errno == EINTR ? 0 : -Errno();
    if (r == 0) return 0;
    int want = BytesWaiting();
    if (want < 1) want = 1;
    if (want > max) want = max;
    ssize_t n = ::read(fd_, buf, static_cast<std::size_t>(want));
    if (n < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -Errno();
    if (n == 0 && (p.revents & (POLLHUP | POLLERR))) return -EIO;  // the other end is gone
    return static_cast<int>(n);
}

int SerialPort::Write(const uint8_t *data, std::size_t n, int timeoutMs) {
    if (fd_ < 0) return EBADF;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (n > 0) {
        ssize_t w = ::write(fd_, data, n);
        if (w > 0) {
            data += w;
            n -= static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) return Errno();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return ETIMEDOUT;
        pollfd p {fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return 0;
}

void SerialPort::Close(const PortSettings *restore) {
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIOFLUSH);
    if (restore != nullptr) setLine(fd_, restore->tio);
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace cardlink::platform
