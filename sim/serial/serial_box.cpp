// The serial interface box on a pseudo-terminal.
#include "qepsim/serial_box.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace qepsim {

namespace {

// STX, CR and the escape byte are all below 0x20, and EncodeFrame() escapes every data byte below
// 0x20, so within a frame they appear only as themselves.
constexpr char kStx = 0x02;
constexpr char kCr = 0x0D;
constexpr uint8_t kEscape = 0x1F;
constexpr size_t kMaxLine = 4096;  // a longer request is thrown away
constexpr size_t kChunk = 16;      // bytes per write when throttled

// Status(52) gives "S52" and a CR, ready to send.
std::string Status(int n) {
    std::string s(1, 'S');
    s += std::to_string(n);
    s += kCr;
    return s;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits at [pos, pos + n) as a number; nullopt when any is not a digit.
std::optional<int> Digits(const std::string &s, size_t pos, size_t n) {
    // Too short a line counts as malformed, so callers may ask for digits before checking the full
    // length.
    if (pos + n > s.size()) return std::nullopt;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Whether input waits on fd; the poll() also hands the terminal's input queue what is still on its way.
bool InputWaiting(int fd) {
    pollfd p {fd, POLLIN, 0};
    // The zero timeout makes this a pure test: it never blocks, which matters because RestMs()
    // calls it with mutex_ held.
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace

// The sum runs over the raw bytes, before escaping, and wraps at 8 bits. Data 05 41 sums to 0x46,
// whose complement is 0xB9, so the frame is 02 1F 25 41 4B 49 0D. Empty data still gives a whole
// frame, 02 4F 4F 0D.
std::vector<uint8_t> EncodeFrame(const std::vector<uint8_t> &data) {
    std::vector<uint8_t> f;
    f.reserve(data.size() * 2 + 4);
    f.push_back(kStx);
    uint8_t sum = 0;
    for (uint8_t b : data) {
        sum = static_cast<uint8_t>(sum + b);
        if (b < 0x20) {
            f.push_back(kEscape);
            f.push_back(static_cast<uint8_t>(b + 0x20));
        } else {
            f.push_back(b);
        }
    }
    uint8_t check = static_cast<uint8_t>(~sum);
    // Both checksum characters lie in 0x40 to 0x4F, so they need no escape and cannot be taken for
    // the closing CR.
    f.push_back(static_cast<uint8_t>(0x40 + (check >> 4)));
    f.push_back(static_cast<uint8_t>(0x40 + (check & 0x0F)));
    f.push_back(kCr);
    return f;
}

std::vector<uint8_t> SerialItemBytes(const StreamItem &item) {
    // An item without readings is plain bytes and goes out unchanged.
    if (item.readings.empty()) return item.bytes;
    std::vector<uint8_t> out;
    for (const Reading &r : item.readings) {
        // A status below 128 does not mark the reading as invalid: its value is sent and the
        // status itself is not.
        if (r.status >= 128) {
            out.insert(out.end(), {0xFF, static_cast<uint8_t>(r.status), 0, 0});
        } else {
            auto b = FloatBytes(r.value);
            out.insert(out.end(), b.begin(), b.end());
        }
    }
    return out;
}

SerialBox::SerialBox(Network &network, FaultPlan &faults, ByteLog &log)
    : network_(network), faults_(faults), log_(log) {}

SerialBox::~SerialBox() { Stop(); }

// Each step that fails goes through fail(), which writes the message while errno still belongs to
// that step and then lets Stop() release whatever was opened so far.
bool SerialBox::Start(const std::string &portDir, const std::string &portName, std::string *error) {
    auto fail = [&](const std::string &what) {
        if (error) *error = what + ": " + std::strerror(errno);
        Stop();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return fail("cannot create a pseudo-terminal");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return fail("cannot name the pseudo-terminal");
    terminal_ = name;
    terminal_fd_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_fd_ < 0) return fail("cannot open " + terminal_);
    termios t {};
    if (tcgetattr(terminal_fd_, &t) == 0) {  // raw from the start: no echo of the box's own replies
        cfmakeraw(&t);
        tcsetattr(terminal_fd_, TCSANOW, &t);
    }
    // Serve() and WriteAll() rely on EAGAIN from this side: a blocking write to a full terminal
    // could not keep its deadline or notice a stop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return fail("cannot create a pipe");
    std::string link = portDir + "/" + portName;
    if (symlink(terminal_.c_str(), link.c_str()) != 0) return fail("cannot create the port link " + link);
    // Set only once symlink() has succeeded, because Stop() unlinks whatever link_ names; a file
    // that already had this name is therefore left alone.
    link_ = link;
    {
        std::lock_guard lock(mutex_);
        // Clears the flag of an earlier Stop() before the thread starts, since Serve() and every
        // wait give up as soon as they see it set.
        stop_ = false;
    }
    thread_ = std::thread(&SerialBox::Serve, this);
    return true;
}

// Works on a box that is half started or already stopped, as each step first checks that there is
// something to release; the destructor and a failed Start() depend on this.
void SerialBox::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    // The condition variable ends the waits in SleepUntil() and Hold(), but Serve() may instead be
    // blocked in poll(), which only a byte in this pipe wakes.
    if (wake_[1] >= 0) {
        char c = 0;
        (void)!write(wake_[1], &c, 1);
    }
    // The join comes before the descriptors are closed, so the thread cannot poll or write a
    // number that has been closed and perhaps reused.
    if (thread_.joinable()) thread_.join();
    if (!link_.empty()) {
        unlink(link_.c_str());
        link_.clear();
    }
    for (int *fd : {&master_, &terminal_fd_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// Serve() reads the rate once per request line and Send() once per call, so a change does not
// affect a reply already going out. Zero or less switches pacing off.
void SerialBox::SetThrottle(int bitsPerSecond) { throttle_ = bitsPerSecond; }

std::vector<std::string> SerialBox::Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string SerialBox::PollMap() {
    std::lock_guard lock(mutex_);
    return pollMap_;
}

void SerialBox::SetWaiting(bool waiting) {
    std::lock_guard lock(mutex_);
    waiting_ = waiting;
}

bool SerialBox::Hold(int ms) {
    if (!scripted_) return SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    std::unique_lock lock(mutex_);
    // The hold counts from the scripted time at which it begins: with the clock at 200 and ms at
    // 50 it ends once AdvanceClock() has brought the clock to 250.
    holdUntil_ = clockMs_ + static_cast<uint64_t>(std::max(ms, 0));
    holding_ = true;
    cv_.wait(lock, [this] { return stop_ || clockMs_ >= holdUntil_; });
    holding_ = false;
    return !stop_;
}

void SerialBox::UseScriptedClock() {
    std::lock_guard lock(mutex_);
    scripted_ = true;
}

void SerialBox::AdvanceClock(uint32_t ms) {
    {
        std::lock_guard lock(mutex_);
        clockMs_ += ms;
    }
    cv_.notify_all();
}

std::optional<uint64_t> SerialBox::RestMs() {
    std::lock_guard lock(mutex_);
    // A held reply is checked first, since waiting_ is false while the thread is inside
    // HandleLine().
    if (holding_) return holdUntil_ - clockMs_;
    // Input on master_ is request bytes not yet read by Serve(); input on terminal_fd_ is reply
    // bytes the user has not yet taken. The mutex held here keeps Serve() from leaving its waiting
    // state between the tests.
    if (waiting_ && !InputWaiting(master_) && !InputWaiting(terminal_fd_)) return UINT64_MAX;
    return std::nullopt;
}

// True when the time was reached, false when the box is stopping. A time already past does not
// sleep but still reports a stop, so callers also use it as a stop check.
bool SerialBox::SleepUntil(std::chrono::steady_clock::time_point t) {
    std::unique_lock lock(mutex_);
    return !cv_.wait_until(lock, t, [this] { return stop_; });
}

void SerialBox::Serve() {
    prctl(PR_SET_TIMERSLACK, 1UL);  // line-rate pacing wants sleeps that end on time
    std::string line;
    std::chrono::steady_clock::time_point first {};  // when the line's first byte came
    bool escaped = false;                            // the last byte was 0x1F: the next one is data, even a CR
    char buf[4096];
    for (;;) {
        pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // waiting_ is true only around this poll(), so RestMs() can tell an idle box from one at
        // work on a request.
        SetWaiting(true);
        int ready = poll(p, 2, -1);
        SetWaiting(false);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) {
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) {
            // Nothing to read after all, or a signal came: go back to poll() with the partial line
            // kept.
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(10)))
                continue;  // the terminal side is closed for a moment
            return;
        }
        auto now = std::chrono::steady_clock::now();
        log_.Record(true, {reinterpret_cast<const uint8_t *>(buf), static_cast<size_t>(n)});
        bytesIn_ += static_cast<uint64_t>(n);
        for (ssize_t i = 0; i < n; ++i) {
            if (line.empty()) first = now;
            if (escaped || buf[i] != kCr) {
                // An escape that is itself escaped does not start another one: in 1F 1F 0D the
                // second 1F is data, so the CR ends the line. Escapes stay in the line as
                // received; Answer() decodes them.
                escaped = !escaped && static_cast<uint8_t>(buf[i]) == kEscape;
                // Bytes beyond kMaxLine are dropped, but the escape state is still followed, so
                // the end of the line is found at the right CR.
                if (line.size() < kMaxLine) line += buf[i];
                continue;
            }
            auto ready = now;
            if (int bps = throttle_; bps > 0) {
                auto byteTime = std::chrono::duration<double>(11.0 / bps);
                // A line cannot begin to cross before the previous one has finished, even if both
                // came in one read. At 9600 bits per second "I_ST010" and its CR take 8 * 11 /
                // 9600 s, about 9.2 ms; a second such line read with it is ready at about 18.3 ms.
                auto start = std::max(first, inFree_);
                ready = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    byteTime * static_cast<double>(line.size() + 1));
                inFree_ = ready;
            }
            HandleLine(line, ready);
            line.clear();
            // One read can hold several requests; after a stop the remaining ones are not served.
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
    }
}

void SerialBox::HandleLine(const std::string &line, std::chrono::steady_clock::time_point ready) {
    {
        std::lock_guard lock(mutex_);
        // Recorded before the throttle wait and before faults, so Requests() also shows wake-ups
        // and lines that get no reply.
        requests_.push_back(line);
    }
    if (!SleepUntil(ready)) return;
    if (line.empty() || (line.size() == 2 && Upper(line[0]) == 'R' && Upper(line[1]) == 'U'))
        return;  // wake-up: no reply
    // Wake-ups have returned by now, so they do not reach the fault plan.
    std::optional<FaultRule> fault = faults_.Next(line);
    if (fault && fault->kind == FaultKind::Silence) return;
    // Status and Reply faults replace the answer without calling Answer(), so the request has no
    // effect on the network: no command is delivered and no stream item taken. Silence above does
    // the same. The other kinds run the request first and then spoil or delay its reply.
    std::string reply = !fault                             ? Answer(line)
                        : fault->kind == FaultKind::Status ? Status(fault->value)
                        : fault->kind == FaultKind::Reply  ? fault->text
                                                           : Answer(line);
    if (fault) {
        // Four bytes is the shortest frame: STX, two checksum characters and CR. Frame faults
        // leave "OK" and status lines as they are.
        bool frame = reply.size() >= 4 && reply[0] == kStx;
        switch (fault->kind) {
        case FaultKind::BadChecksum:
            // Flips the lowest bit of the second checksum character, just before the CR: 0x49
            // becomes 0x48, which still looks like a checksum character but no longer matches.
            if (frame) reply[reply.size() - 2] ^= 1;
            break;
        case FaultKind::NoStx:
            if (frame) reply.erase(0, 1);
            break;
        case FaultKind::MissingCr:
            if (!reply.empty() && reply.back() == kCr) reply.pop_back();
            break;
        case FaultKind::ExtraLine: reply += "X\r"; break;
        case FaultKind::Garbage: reply += "\x7F#?junk"; break;
        case FaultKind::Late:
            if (!Hold(fault->value)) return;
            break;
        case FaultKind::Split: {
            // The first half is rounded down: a 7-byte reply goes as 3 bytes, the pause, then 4.
            // For a one-byte reply the head is empty and Send() ignores it.
            std::string head = reply.substr(0, reply.size() / 2);
            reply.erase(0, head.size());
            Send(head);
            if (!Hold(fault->value)) return;
            break;
        }
        default: break;
        }
    }
    Send(reply);
}

// Checks go from form to state: a malformed request gets S50 even with the power off, then S53 is
// tested before S52, and S51 comes last.
std::string SerialBox::Answer(const std::string &line) {
    std::string cmd;
    for (size_t i = 0; i < 4 && i < line.size(); ++i) cmd += Upper(line[i]);
    if (cmd == "I_IP") {
        if (line.size() != 54 || line.find_first_not_of("01", 4) != std::string::npos) return Status(50);
        network_.SetPower(true);
        std::string found;
        // The flag of device 1 is at index 4, right after "I_IP", hence 3 + a. Power is already on
        // here, as it is switched on before the devices are asked.
        for (int a = 1; a <= kMaxDevices; ++a) found += line[3 + a] == '1' && network_.Answers(a) ? '1' : '0';
        std::lock_guard lock(mutex_);
        pollMap_ = line.substr(4);
        return "IP\rF" + found + "\r";
    }
    if (cmd == "I_PO") {
        if (line.size() != 4) return Status(50);
        network_.SetPower(false);
        return "OK\r";
    }
    if (cmd != "I_CM" && cmd != "I_ST" && cmd != "I_SB") return Status(50);
    auto address = Digits(line, 4, 2);
    if (!address || *address < 1 || *address > kMaxDevices) return Status(50);
    if (cmd == "I_CM") {
        std::vector<uint8_t> unit;
        for (size_t i = 6; i < line.size(); ++i) {
            auto b = static_cast<uint8_t>(line[i]);
            if (b == kEscape) {
                if (++i >= line.size()) return Status(50);
                // The subtraction wraps at 8 bits, which lets one escape serve both ranges: 1F 2D
                // gives 0x0D, and 1F 0D gives 0xED.
                b = static_cast<uint8_t>(static_cast<uint8_t>(line[i]) - 0x20);
            }
            unit.push_back(b);
        }
        if (!network_.Power()) return Status(53);
        switch (network_.Deliver(*address, unit)) {
        case Network::Result::Accepted: return "OK\r";
        case Network::Result::NoAnswer: return Status(52);
        case Network::Result::Rejected: return Status(55);
        }
    }
    auto stream = Digits(line, 6, 1);
    if (!stream || *stream >= kStreams) return Status(50);
    if (cmd == "I_ST") {
        if (line.size() != 7) return Status(50);
        if (!network_.Power()) return Status(53);
        if (!network_.Answers(*address)) return Status(52);
        auto item = network_.Peek(*address, *stream);
        return "H" + std::to_string(item ? item->Size() : 0) + "\r";
    }
    // I_SB
    if (line.size() != 9 && line.size() != 10) return Status(50);
    // The length decides the number of digits: 9 characters leave two for the count, 10 leave
    // three.
    auto count = Digits(line, 7, line.size() - 7);
    if (!count || *count == 0) return Status(50);
    if (!network_.Power()) return Status(53);
    if (!network_.Answers(*address)) return Status(52);
    auto item = network_.Take(*address, *stream);
    if (!item) return Status(51);
    std::vector<uint8_t> data = SerialItemBytes(*item);
    // The limit applies to the bytes before escaping, so the frame may be up to twice the count
    // plus four. With a count of 08, three readings (12 bytes) are cut to the first two.
    if (data.size() > static_cast<size_t>(*count)) data.resize(*count);
    std::vector<uint8_t> frame = EncodeFrame(data);
    return std::string(frame.begin(), frame.end());
}

void SerialBox::WriteAll(const char *p, size_t n) {
    // The two seconds cover the whole call and are not renewed by progress, but they are checked
    // only when a write takes nothing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (n > 0) {
        ssize_t w = write(master_, p, n);
        if (w > 0) {
            // Only bytes the terminal has accepted are logged and counted, so a reply cut short
            // shows its true length.
            log_.Record(false, {reinterpret_cast<const uint8_t *>(p), static_cast<size_t>(w)});
            bytesOut_ += static_cast<uint64_t>(w);
            p += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) return;
        if (std::chrono::steady_clock::now() > deadline)
            return;  // nobody reads the port: the rest is lost, as on a line without a listener
        pollfd pf {master_, POLLOUT, 0};
        // Short waits bring the loop back to the deadline check even if the port never becomes
        // writable.
        poll(&pf, 1, 50);
    }
}

void SerialBox::Send(std::string bytes) {
    if (bytes.empty()) return;
    int bps = throttle_;
    if (bps <= 0) {
        WriteAll(bytes.data(), bytes.size());
        return;
    }
    auto byteTime = std::chrono::duration<double>(11.0 / bps);
    auto start = std::max(std::chrono::steady_clock::now(), outFree_);
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t n = std::min(kChunk, bytes.size() - sent);
        // A chunk is written when its last byte would have crossed the line, and each due time
        // counts from start, so late wake-ups do not add up. At 1100 bits per second a byte takes
        // 10 ms: a 20-byte reply goes as 16 bytes at 160 ms and 4 at 200 ms.
        auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               byteTime * static_cast<double>(sent + n));
        if (!SleepUntil(due)) return;
        WriteAll(bytes.data() + sent, n);
        sent += n;
    }
    // The next Send() starts no earlier than this, so replies close together share the line
    // instead of overlapping.
    outFree_ = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           byteTime * static_cast<double>(bytes.size()));
}

}  // namespace qepsim
