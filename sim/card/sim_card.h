// sim_card.h - the simulated PCI interface card: its shared memory as the driver sees it through local
// space 0, and the card's firmware that moves commands and data between that memory and the devices.
//
// The memory (offsets from local address 0xCA000): 0..254 the selected page, 255 the page register, 256
// the power register. 256 pages of 256 bytes. The page register is decoded as on the real card: the first
// read after a write gives 0, later reads give the page (a card with CardFaults::noPageDecode reads back
// the page every time and so fails the driver's presence test).
//
// The firmware works on the accesses themselves, so a test sees the same thing every run:
//   - Handshake: a write to page 0 byte 239 with bit 0 set is answered at once with bit 7 (unless
//     handshakeSilent).
//   - Command: a write of the start bit (0x80) to page 0 byte 232 makes the card busy (0x20); the next
//     read of the control byte still shows start and busy, and then the card sends the command
//     (destination byte 234, length byte 237, bytes from page 1) and clears start and busy, setting the
//     error bit 0x40 when the command failed (the device is absent, the device or the command is marked
//     to fail, or the network refused it). So the driver's wait for the start bit to clear always goes
//     round once. With busyStuck the control byte always shows the busy bit 0x20 and no command is
//     ever sent.
//   - Polling: a read of a status byte on page 0 first polls that device when it is in the poll bitmap. A
//     device that does not answer (absent, or marked in errorDevices) gets the device error bit 0x40 in
//     all four status bytes. Otherwise, for a stream whose status byte is clear, data waiting in the
//     network is placed in the device's page (page address + 1) at the lowest free 4-aligned offset that
//     the device's other ready streams leave, data first and the status byte (0x80 | offset / 4) last.
//     Data that does not fit waits until the driver has read and cleared another stream.
//
// Every access, the driver's and the card's own, goes to an access log with a timestamp, so tests can
// check exact bytes, their order and the waits between them.
#ifndef QEPSIM_CARD_SIM_CARD_H
#define QEPSIM_CARD_SIM_CARD_H

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qepsim::card {

inline constexpr uint32_t kWindowBase = 0xCA000;
inline constexpr int kPageRegister = 255;
inline constexpr int kPowerRegister = 256;

// What the card needs of the instrument network behind it (the device model, through an adapter).
class CardNetwork {
public:
    virtual ~CardNetwork() = default;
    // Whether the device at `address` (1..50) is on the network and answers.
    virtual bool DeviceAnswers(int address) = 0;
    // Sends one command (its raw bytes) to `address` (0 = every device). False when it was not taken.
    virtual bool Deliver(int address, const std::vector<uint8_t> &command) = 0;
    // Takes the next data of a stream if any: stream 0 and 1 as readings of four bytes each (most
    // significant first, the status in the low six bits, or 0xFF, 128 + error code, x, x), stream 2 the
    // event text, stream 3 the 12-byte status text. At most `room` bytes; data that needs more stays.
    virtual std::optional<std::vector<uint8_t>> TakeData(int address, int stream, int room) = 0;
    // The power register switched the network's power (0xC0 on, 0x40 off).
    virtual void SetPower(bool on) {}
};

struct CardFaults {
    bool busyStuck = false;        // the control byte always shows busy; commands wait out their limit
    bool handshakeSilent = false;  // the initialisation handshake is never answered
    bool noPageDecode = false;     // the page register reads back as written: fails the presence test
    std::set<int> errorDevices;    // these devices show the device error bit and refuse commands
    std::string errorCommand;      // a command whose bytes begin with this text gets the error bit
    int errorCommandNumber = 0;    // the n-th command since start (1 = the first) gets the error bit
};

struct CardAccess {
    enum Who : uint8_t { Driver, Card };
    std::chrono::steady_clock::time_point when;
    Who who;
    bool write;
    int page;    // the page selected at that moment (for offsets 0..254)
    int offset;  // 0..256, or -1 for an address outside the window
    uint8_t value;
};

class SimCard {
public:
    explicit SimCard(CardNetwork *network = nullptr);

    // The driver's side: one byte of local space 0.
    uint8_t Read(uint32_t localAddress);
    void Write(uint32_t localAddress, uint8_t value);

    void SetFaults(const CardFaults &faults);
    void SetNetwork(CardNetwork *network);

    // Inspection for tests and the simulator's log.
    uint8_t Peek(int page, int offset) const;
    void Poke(int page, int offset, uint8_t value);  // as the card would write it (logged as Card)
    int Page() const;
    uint8_t Power() const;
    int CommandCount() const;
    // Driver accesses (reads and writes) since the card was made.
    uint64_t AccessCount() const;
    std::vector<CardAccess> Log() const;
    void ClearLog();
    // Stops keeping the log in memory (it would grow without end in a long run).
    void SetLogging(bool on);
    // Also hands every access to `sink` as it happens (called with the card's lock held).
    void SetLogSink(std::function<void(const CardAccess &)> sink);

private:
    uint8_t ReadLocked(int offset);
    void WriteLocked(int offset, uint8_t value);
    void CardWrite(int page, int offset, uint8_t value);
    void Record(CardAccess::Who who, bool write, int page, int offset, uint8_t value);
    void RunCommand();
    void PollStream(int address, int stream);
    bool Polled(int address) const;
    bool DeviceFails(int address);

    mutable std::mutex mutex_;
    CardNetwork *network_;
    CardFaults faults_;
    std::array<std::array<uint8_t, 256>, 256> pages_ {};
    int page_ = 0;
    bool freshWrite_ = false;
    uint8_t power_ = 0;
    int commands_ = 0;
    bool commandPending_ = false;  // start bit written, command not yet sent
    uint64_t accesses_ = 0;
    std::array<std::array<std::pair<int, int>, 4>, 51> regions_ {};  // per device and stream: offset, size
    bool logging_ = true;
    std::function<void(const CardAccess &)> sink_;
    std::vector<CardAccess> log_;
};

}  // namespace qepsim::card

#endif
