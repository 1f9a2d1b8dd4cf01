// serial_port.h - serial ports for the driver libraries, on POSIX termios.
//
// A port is named as the registry names it (for example COM5 or ttyUSB0): at most 15 characters, each a
// letter, digit, "_", "-" or ".", and never "..". The name is a file in the port folder, CARDLINK_PORT_DIR
// (default /dev); the Windows device prefix "\\.\" stands for that folder. A name outside that set is
// refused before anything touches the file system.
//
// Opening takes the port for this process alone, also against root: TIOCEXCL (refuses further opens of
// the terminal) and an exclusive, non-blocking flock (refuses a second user, root included). Closing
// gives both up.
//
// Every call that can fail answers 0 on success or the system's error code (an errno value); reads
// answer the byte count or minus the error code.
#ifndef CARDLINK_PLATFORM_SERIAL_PORT_H
#define CARDLINK_PLATFORM_SERIAL_PORT_H

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cardlink::platform {

inline constexpr std::size_t kMaxPortNameLength = 15;

// Whether `name` is a port name of the allowed form.
bool IsValidPortName(const char *name);
// The port folder: CARDLINK_PORT_DIR, or /dev when it is not set or empty.
std::string PortDirectory();

// The port's settings record as found, to be written back at close.
struct PortSettings {
    termios tio {};
};

// The two calls that read and set a port's line (tcgetattr, tcsetattr). A test may put its own in
// their place (UseLineCalls), to see the settings handed to a port and to answer as a port it does not
// have would; an empty member stands for the system's call. Replace them while no other thread sets up
// or closes a port: the replacement is not guarded.
struct LineCalls {
    std::function<int(int fd, termios *out)> get;
    std::function<int(int fd, const termios &line)> set;  // at once (TCSANOW)
};
void UseLineCalls(LineCalls calls);

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens <port folder>/<name> for reading and writing, existing device only, exclusively. EINVAL for
    // a name outside the allowed form (nothing is touched), EBUSY when another user has the port.
    int Open(const char *name);
    bool IsOpen() const { return fd_ >= 0; }

    int ReadSettings(PortSettings *out) const;
    // Sets the line of the interface box, every setting written whatever the port held before (a port
    // left by a killed opener is set up as a fresh one): 230400 bits per second, 8 data bits, even
    // parity with parity checking, 1 stop bit, no flow control of any kind, raw bytes both ways, reads
    // that never block (waits are done by Read). A pseudo-terminal takes these but ignores parity: its
    // line counts as set up when it holds all of them but parity.
    int ApplyLineSettings();
    int WriteSettings(const PortSettings &settings);
    // Raises RTS, then DTR. A port without modem lines (a pseudo-terminal) rejects these requests;
    // that counts as success.
    int RaiseRtsDtr();
    // Discards received bytes (input) and bytes not yet sent (output).
    int Purge(bool input, bool output);
    // Bytes waiting to be read (every byte the port has received and not yet read), or -1 when the
    // query fails.
    int BytesWaiting() const;
    // Waits up to `timeoutMs` for input, then reads exactly the bytes waiting (at least 1, at most
    // `max`). Answers the count read (0 when nothing came in time) or minus the error code.
    int Read(uint8_t *buf, int max, int timeoutMs);
    // Writes all `n` bytes within `timeoutMs`; ETIMEDOUT when the port would not take them in time.
    int Write(const uint8_t *data, std::size_t n, int timeoutMs);
    // Aborts pending output and input, writes `restore` back when given, gives up the exclusive use and
    // closes. Nothing happens when the port is not open.
    void Close(const PortSettings *restore);

private:
    int fd_ = -1;
};

}  // namespace cardlink::platform

#endif
