// card_server.h - serves simulated interface cards to the driver's PCI layer through a fake sysfs tree.
//
// The tree (the driver finds it through CARDLINK_PCI_ROOT) holds one folder per PCI function, named as
// sysfs names them:
//   0000:00:00.0/           a host bridge (vendor 0x8086), which the driver must pass over
//   0000:01:00.0/           another PLX bridge (device 0x9054), also not a card
//   0000:0N:00.0/           card n (N = n + 2): vendor "0x10b5", device "0x9050",
//                           resource2 = a Unix socket on which this server plays the card
// Optionally the root's cardlink_driver_version file (SetDriverVersion) makes the driver look old.
//
// The socket protocol (one request after the other, numbers big-endian; also in sim/README.md):
//   'R' A3 A2 A1 A0      -> one byte: the card's byte at local address A
//   'W' A3 A2 A1 A0 V    -> no answer: V written at local address A before the next request is served
//   'B' N1 N0, then N addresses A3 A2 A1 A0
//                        -> N bytes at once: the bytes at the N addresses, each read as one 'R' reads it
// One thread serves every card and connection; requests of one connection are served in order.
#ifndef QEPSIM_CARD_CARD_SERVER_H
#define QEPSIM_CARD_CARD_SERVER_H

#include <string>
#include <thread>
#include <vector>

#include "sim_card.h"

namespace qepsim::card {

class CardServer {
public:
    // `cards[n]` is played as PCI card n. The cards must outlive the server.
    CardServer(std::string root, std::vector<SimCard *> cards);
    ~CardServer();
    CardServer(const CardServer &) = delete;
    CardServer &operator=(const CardServer &) = delete;

    // Builds the tree and starts serving; false with a message when that fails.
    bool Start(std::string *error = nullptr);
    // Stops serving and removes the sockets (the folders stay).
    void Stop();

    const std::string &Root() const { return root_; }
    // The folder of card n.
    std::string CardFolder(int n) const;

    // Writes (or, with a negative version, removes) the root's driver version file: version x 100.
    static bool SetDriverVersion(const std::string &root, int version);

private:
    void Serve();

    std::string root_;
    std::vector<SimCard *> cards_;
    std::vector<int> listeners_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace qepsim::card

#endif
