// model_network.cpp - the adapter from the simulated card to the device model.
#include "model_network.h"

#include <cstring>

namespace qepsim::card {

// Connects the card firmware to the device model by forwarding its calls to the network and
// turning stream items into the bytes a card page holds. Readings are packed into four bytes each;
// items without readings pass through as their own bytes.
void EncodeReading(const Reading &reading, uint8_t out[4]) {
    if (reading.status >= 128) {
        out[0] = 0xFF;
        out[1] = static_cast<uint8_t>(reading.status > 255 ? 255 : reading.status);
        out[2] = 0;
        out[3] = 0;
        return;
    }
    uint32_t bits;
    std::memcpy(&bits, &reading.value, 4);
    uint32_t decimals = reading.status < 0 ? 0u : reading.status > 63 ? 63u : static_cast<uint32_t>(reading.status);
    // The value 1.0 is 0x3F800000, so with status 2 the bytes are 3F 80 00 02.
    bits = (bits & ~0x3Fu) | decimals;
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
}

bool ModelNetwork::DeviceAnswers(int address) { return network_.Answers(address); }

bool ModelNetwork::Deliver(int address, const std::vector<uint8_t> &command) {
    return network_.Deliver(address, std::span<const uint8_t>(command.data(), command.size())) ==
           Network::Result::Accepted;
}

std::optional<std::vector<uint8_t>> ModelNetwork::TakeData(int address, int stream, int room) {
    std::optional<StreamItem> item = network_.Peek(address, stream);
    // The size is checked before Take, so an item too large for the room is not taken; the caller
    // gets nullopt.
    if (!item || static_cast<int>(item->Size()) > room) return std::nullopt;
    item = network_.Take(address, stream);
    if (!item) return std::nullopt;
    if (item->readings.empty()) return item->bytes;
    std::vector<uint8_t> out(item->readings.size() * 4);
    for (size_t i = 0; i < item->readings.size(); ++i) EncodeReading(item->readings[i], out.data() + i * 4);
    return out;
}

void ModelNetwork::SetPower(bool on) { network_.SetPower(on); }

}  // namespace qepsim::card
