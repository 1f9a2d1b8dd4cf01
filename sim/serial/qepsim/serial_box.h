// serial_box.h - the serial interface box of the instrument network, on a pseudo-terminal.
//
// Start() creates a pseudo-terminal and a symbolic link <port folder>/<port name> to its terminal side,
// so the driver opens the box like a serial port; a thread serves the other side. The box takes
// CR-ended request lines and answers each with CR-ended reply lines:
//
//   CR, "RU" CR            wake-up (empty lines and "RU" get no reply)
//   "I_IP" + 50 x 0/1      poll map; powers the network on; two lines: "IP", then "F" and 50 x 0/1
//                          (1 = a polled device that answers)
//   "I_CMaa" + command     a device command (bytes below 0x20, and 0x80-0xFF, escaped as 0x1F, b+0x20)
//                          for device aa: "OK", or S52 (the device does not answer), S55 (it rejected
//                          the command)
//   "I_STaas"              stream test: "H" and the number of bytes waiting in stream s (0 = none)
//   "I_SBaasnn[n]"         stream read of up to nn(n) bytes: a data frame (STX, the bytes with every byte
//                          below 0x20 escaped, two checksum characters 0x40 + each half of the one's
//                          complement of the byte sum, CR), or S51 (nothing waits), S52
//   "I_PO"                 powers the network off: "OK"; until the next poll map device requests get S53
//   anything else          S50
// A request line ends at a CR that is not the second byte of an escape (0x1F 0x0D stands for 0xED).
// Requests are recognised in any case of their letters. Readings travel as 4 bytes each, most
// significant first; a reading that is not valid as 0xFF, its status word (128 + code), 0, 0.
//
// With a throttle (bits per second, 11 bits per byte as 8 data bits, parity and stop bit), the box takes
// each request only when its bytes would have crossed the line and sends replies at the line rate.
// Faults (FaultPlan) are looked up per request line; every byte in and out goes to the ByteLog.
#ifndef QEPSIM_SERIAL_BOX_H
#define QEPSIM_SERIAL_BOX_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qepsim/byte_log.h"
#include "qepsim/faults.h"
#include "qepsim/network.h"

namespace qepsim {

// A data frame as the box sends it (also used by tests and the fuzz corpus).
std::vector<uint8_t> EncodeFrame(const std::vector<uint8_t> &data);
// The bytes of a stream item as the box carries them (readings: 4 bytes each, see above).
std::vector<uint8_t> SerialItemBytes(const StreamItem &item);

class SerialBox {
public:
    SerialBox(Network &network, FaultPlan &faults, ByteLog &log);
    ~SerialBox();
    SerialBox(const SerialBox &) = delete;
    SerialBox &operator=(const SerialBox &) = delete;

    // Creates the pseudo-terminal and the link portDir/portName, then serves. False with a message when
    // the link cannot be made (an existing file of that name is not replaced).
    bool Start(const std::string &portDir, const std::string &portName, std::string *error = nullptr);
    // Stops serving, removes the link and closes the pseudo-terminal.
    void Stop();

    const std::string &LinkPath() const { return link_; }
    const std::string &TerminalPath() const { return terminal_; }

    // 0 = as fast as possible.
    void SetThrottle(int bitsPerSecond);
    // Every request line received (without its CR), in order.
    std::vector<std::string> Requests();
    // The poll map of the last "I_IP" (50 characters), empty before one.
    std::string PollMap();
    uint64_t BytesIn() const { return bytesIn_; }
    uint64_t BytesOut() const { return bytesOut_; }

    // Tests: late and split replies wait on a scripted clock of milliseconds instead of real time. It
    // stands still but for AdvanceClock; the line rate of a throttle stays real.
    void UseScriptedClock();
    void AdvanceClock(uint32_t ms);
    // How long the box stays at rest on the scripted clock, nullopt while it works: the time until a
    // late or split reply goes on, or UINT64_MAX when it waits for a request with no byte on its way to
    // it and its user has taken every byte it sent (nothing comes until the user writes again). A test
    // may move its clocks on by that much at once.
    std::optional<uint64_t> RestMs();

private:
    void Serve();
    void HandleLine(const std::string &line, std::chrono::steady_clock::time_point ready);
    std::string Answer(const std::string &line);
    void Send(std::string bytes);
    bool SleepUntil(std::chrono::steady_clock::time_point t);
    // Holds a reply back for `ms` on the box's clock; false when the box stops meanwhile.
    bool Hold(int ms);
    void SetWaiting(bool waiting);
    void WriteAll(const char *p, size_t n);

    Network &network_;
    FaultPlan &faults_;
    ByteLog &log_;
    int master_ = -1;
    int terminal_fd_ = -1;  // the box keeps the terminal side open, so the driver's closes cause no hang-up
    int wake_[2] = {-1, -1};
    std::string link_, terminal_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
    bool waiting_ = false;  // the box waits for the next bytes of a request
    bool scripted_ = false;
    uint64_t clockMs_ = 0;  // the scripted clock
    bool holding_ = false;  // a reply is held back until holdUntil_ on the scripted clock
    uint64_t holdUntil_ = 0;
    std::atomic<int> throttle_ {0};
    std::vector<std::string> requests_;
    std::string pollMap_;
    std::atomic<uint64_t> bytesIn_ {0}, bytesOut_ {0};
    std::chrono::steady_clock::time_point inFree_ {}, outFree_ {};
};

}  // namespace qepsim

#endif
