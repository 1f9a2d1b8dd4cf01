// sim_card.cpp - the simulated interface card's memory and firmware (see sim_card.h).
#include "sim_card.h"

#include <algorithm>

namespace qepsim::card {
namespace {

// Plays the card's paged memory and firmware with no thread of its own: the driver's reads and
// writes are what make it act. Page 0 holds stream status, poll bits, control and handshake, page
// 1 the command text, and page address + 1 a device's data. Writing control arms a command that a
// later read of control runs, and reading a polled status byte may fetch data from the network.
// Public calls take the mutex, and the private helpers expect it to be held.
constexpr int kStatusBytes = 200;
// One bit per device: addresses 1 to 50 use offsets 200 to 206.
constexpr int kPollBitmap = 200;
constexpr int kControl = 232;
constexpr int kCmdAddress = 234;
constexpr int kCmdLength = 237;
constexpr int kHandshake = 239;
constexpr int kCommandPage = 1;
// Data must end before offset 255, which in the window is the page register and not page memory.
constexpr int kPageUsable = 255;

// The first two bits belong to stream status bytes, the next three to the control byte; 0x80 and
// 0x40 mean different things in each.
constexpr uint8_t kReady = 0x80;
constexpr uint8_t kDeviceError = 0x40;
constexpr uint8_t kStart = 0x80;
constexpr uint8_t kCommandError = 0x40;
constexpr uint8_t kBusy = 0x20;

// The most a stream's data can take in the device's page; the card keeps that much room free before
// it asks the network for the data.
constexpr int kStreamRoom[4] = {128, 8, 112, 12};

}  // namespace

SimCard::SimCard(CardNetwork *network) : network_(network), power_(0xC0) {}

void SimCard::SetFaults(const CardFaults &faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void SimCard::SetNetwork(CardNetwork *network) {
    std::lock_guard lock(mutex_);
    network_ = network;
}

// Looks at memory without the effects of a driver read: nothing is polled, run, counted or logged.
uint8_t SimCard::Peek(int page, int offset) const {
    std::lock_guard lock(mutex_);
    if (page < 0 || page > 255 || offset < 0 || offset > 255) return 0;
    return pages_[page][offset];
}

void SimCard::Poke(int page, int offset, uint8_t value) {
    std::lock_guard lock(mutex_);
    if (page >= 0 && page <= 255 && offset >= 0 && offset < kPageUsable) CardWrite(page, offset, value);
}

int SimCard::Page() const {
    std::lock_guard lock(mutex_);
    return page_;
}

uint8_t SimCard::Power() const {
    std::lock_guard lock(mutex_);
    return power_;
}

int SimCard::CommandCount() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

uint64_t SimCard::AccessCount() const {
    std::lock_guard lock(mutex_);
    return accesses_;
}

std::vector<CardAccess> SimCard::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void SimCard::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void SimCard::SetLogging(bool on) {
    std::lock_guard lock(mutex_);
    logging_ = on;
}

void SimCard::SetLogSink(std::function<void(const CardAccess &)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Called with the mutex held, so a slow sink delays every other access to the card.
void SimCard::Record(CardAccess::Who who, bool write, int page, int offset, uint8_t value) {
    if (!logging_ && !sink_) return;
    CardAccess a {std::chrono::steady_clock::now(), who, write, page, offset, value};
    if (sink_) sink_(a);
    if (logging_) log_.push_back(a);
}

void SimCard::CardWrite(int page, int offset, uint8_t value) {
    pages_[page][offset] = value;
    Record(CardAccess::Card, true, page, offset, value);
}

uint8_t SimCard::Read(uint32_t localAddress) {
    std::lock_guard lock(mutex_);
    ++accesses_;
    if (localAddress < kWindowBase || localAddress > kWindowBase + kPowerRegister) {
        Record(CardAccess::Driver, false, page_, -1, 0xFF);
        return 0xFF;
    }
    int offset = static_cast<int>(localAddress - kWindowBase);
    uint8_t v = ReadLocked(offset);
    // Logged after the read is carried out, so data the card stores because of this read appears
    // before it in the log.
    Record(CardAccess::Driver, false, page_, offset, v);
    return v;
}

void SimCard::Write(uint32_t localAddress, uint8_t value) {
    std::lock_guard lock(mutex_);
    ++accesses_;
    if (localAddress < kWindowBase || localAddress > kWindowBase + kPowerRegister) {
        Record(CardAccess::Driver, true, page_, -1, value);
        return;
    }
    int offset = static_cast<int>(localAddress - kWindowBase);
    // Logged before the write takes effect, so the entry carries the page selected until then and
    // precedes the card's answer.
    Record(CardAccess::Driver, true, page_, offset, value);
    WriteLocked(offset, value);
}

uint8_t SimCard::ReadLocked(int offset) {
    if (offset == kPageRegister) {
        if (faults_.noPageDecode) return static_cast<uint8_t>(page_);
        // The first read after a page write gives 0 and the next one the page number, unless the
        // noPageDecode fault is set.
        if (freshWrite_) {
            freshWrite_ = false;
            return 0;
        }
        return static_cast<uint8_t>(page_);
    }
    if (offset == kPowerRegister) return power_;
    if (page_ == 0) {
        if (offset < kStatusBytes) {
            // Offset 5 is address 2, stream 1. Polling happens before the byte is returned, so the
            // same read can already show the data as ready.
            int address = offset / 4 + 1;
            if (Polled(address)) PollStream(address, offset % 4);
        } else if (offset == kControl) {
            if (faults_.busyStuck)
                pages_[0][kControl] |= kBusy;
            else if (commandPending_) {
                // The driver sees the card busy with the command once; the card has sent it by the next read.
                commandPending_ = false;
                // Kept because RunCommand overwrites the control byte. After a write of 0x80 this
                // read shows 0xA0, and the next shows 0x00 or, on failure, 0x40.
                uint8_t shown = pages_[0][kControl];
                RunCommand();
                return shown;
            }
        }
    }
    return pages_[page_][offset];
}

void SimCard::WriteLocked(int offset, uint8_t value) {
    if (offset == kPageRegister) {
        page_ = value;
        freshWrite_ = true;
        return;
    }
    if (offset == kPowerRegister) {
        power_ = value;
        // Other values are stored without telling the network, yet DeviceFails and RunCommand
        // accept nothing but 0xC0 as powered.
        if (network_ && (value == 0xC0 || value == 0x40)) network_->SetPower(value == 0xC0);
        return;
    }
    pages_[page_][offset] = value;
    if (page_ != 0) return;
    if (offset == kHandshake && (value & 0x01) && !faults_.handshakeSilent)
        CardWrite(0, kHandshake, static_cast<uint8_t>(value | 0x80));
    else if (offset == kControl && (value & kStart) && !faults_.busyStuck) {
        CardWrite(0, kControl, static_cast<uint8_t>(value | kBusy));
        commandPending_ = true;
    }
}

bool SimCard::Polled(int address) const {
    // Address 10 is bit 1 of the byte at offset 201. Addresses start at 1.
    return (pages_[0][kPollBitmap + (address - 1) / 8] >> ((address - 1) % 8)) & 1u;
}

bool SimCard::DeviceFails(int address) {
    if (faults_.errorDevices.count(address)) return true;
    // The null check here is what lets PollStream use network_ once this function has returned
    // false.
    if (power_ != 0xC0 || !network_) return true;
    return !network_->DeviceAnswers(address);
}

void SimCard::RunCommand() {
    // Counted before the fault check, so errorCommandNumber 1 fails the first command.
    ++commands_;
    int address = pages_[0][kCmdAddress];
    int length = pages_[0][kCmdLength];
    std::vector<uint8_t> command(pages_[kCommandPage].begin(), pages_[kCommandPage].begin() + length);
    bool failed = false;
    if (faults_.errorCommandNumber == commands_) failed = true;
    if (!faults_.errorCommand.empty() && command.size() >= faults_.errorCommand.size() &&
        std::equal(faults_.errorCommand.begin(), faults_.errorCommand.end(), command.begin()))
        failed = true;
    if (address > 50)
        failed = true;
    else if (address != 0 && DeviceFails(address))
        failed = true;
    if (!failed && (!network_ || power_ != 0xC0 || !network_->Deliver(address, command))) failed = true;
    // Replaces the whole byte, which also clears the start and busy bits.
    CardWrite(0, kControl, failed ? kCommandError : 0);
}

void SimCard::PollStream(int address, int stream) {
    int base = (address - 1) * 4;
    if (DeviceFails(address)) {
        // A failing device marks all four streams, but bytes already marked are not written again,
        // so repeated polls add no log entries.
        for (int s = 0; s < 4; ++s)
            if (!(pages_[0][base + s] & kDeviceError))
                CardWrite(0, base + s, static_cast<uint8_t>(pages_[0][base + s] | kDeviceError));
        return;
    }
    // New data waits until the driver has cleared both bits, which protects data it has not read
    // yet.
    if (pages_[0][base + stream] & (kReady | kDeviceError)) return;
    // Room: the lowest 4-aligned offset where the stream's largest data fits between the regions of the
    // device's other streams that still wait to be read.
    std::vector<std::pair<int, int>> used;
    for (int s = 0; s < 4; ++s)
        if (s != stream && (pages_[0][base + s] & kReady)) used.push_back(regions_[address][s]);
    int need = kStreamRoom[stream];
    int offset = -1;
    int room = 0;
    // The status byte has six bits for offset / 4, hence the 0x3F limit. With stream 0 holding 0
    // to 127, stream 1 lands at 128 and its status becomes 0xA0.
    for (int at = 0; at + need <= kPageUsable && at / 4 <= 0x3F; at += 4) {
        int end = kPageUsable;
        bool clash = false;
        for (auto [start, size] : used) {
            if (at < start + size && start < at + need)
                clash = true;
            else if (start >= at)
                end = std::min(end, start);
        }
        if (!clash) {
            offset = at;
            room = end - at;
            break;
        }
    }
    // Nothing has been taken from the network yet, so a later poll can try again.
    if (offset < 0) return;
    std::optional<std::vector<uint8_t>> data = network_->TakeData(address, stream, room);
    if (!data) return;
    // The stream keeps its whole room, the bytes after its data cleared, so a driver that reads the
    // stream's largest size (112 bytes of an event text) never reads another stream's data.
    int n = std::min<int>(static_cast<int>(data->size()), room);
    int size = std::max(n, need);
    int page = address + 1;
    for (int i = 0; i < size; ++i) CardWrite(page, offset + i, i < n ? (*data)[i] : 0);
    regions_[address][stream] = {offset, size};
    // Written after the data, so the log shows a stream as ready only once its bytes are in place.
    CardWrite(0, base + stream, static_cast<uint8_t>(kReady | (offset / 4)));
}

}  // namespace qepsim::card
