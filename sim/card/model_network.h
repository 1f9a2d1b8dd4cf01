// model_network.h - the simulated card's view of the simulator's device model (qepsim::Network).
//
// Readings go into the card's data pages as four bytes, most significant first: a valid reading is the
// single-precision value with its lowest six bits replaced by the status word (the decimals, 0..63); a
// reading that is not valid is 0xFF, 128 + the device error code, 0, 0. Event texts (stream 2) and
// status texts (stream 3) go as their bytes.
#ifndef QEPSIM_CARD_MODEL_NETWORK_H
#define QEPSIM_CARD_MODEL_NETWORK_H

#include "qepsim/network.h"
#include "sim_card.h"

namespace qepsim::card {

// Encodes one reading as the card carries it.
void EncodeReading(const Reading &reading, uint8_t out[4]);

class ModelNetwork : public CardNetwork {
public:
    explicit ModelNetwork(Network &network) : network_(network) {}
    bool DeviceAnswers(int address) override;
    bool Deliver(int address, const std::vector<uint8_t> &command) override;
    std::optional<std::vector<uint8_t>> TakeData(int address, int stream, int room) override;
    void SetPower(bool on) override;

private:
    Network &network_;
};

}  // namespace qepsim::card

#endif
