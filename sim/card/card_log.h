// card_log.h - the access log of the simulated cards as a text file, one line per access, written and
// flushed as it happens so another process can read it while the simulator runs:
//     <seconds since start, 6 decimals> <card> <D|C> <R|W> <page, 2 hex digits> <offset, 3 hex digits> <value, 2 hex
//     digits> 0.104211 0 D W 00 0EF 01
// D = the driver's access, C = the card's own write (a handshake answer, data, a status byte). The page
// is the page selected at that moment; the offset is from local address 0xCA000 (0FF the page register,
// 100 the power register), "---" for an address outside the card's window.
#ifndef QEPSIM_CARD_CARD_LOG_H
#define QEPSIM_CARD_CARD_LOG_H

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim_card.h"

namespace qepsim::card {

struct CardLogLine {
    double seconds = 0.0;
    int card = 0;
    CardAccess::Who who = CardAccess::Driver;
    bool write = false;
    int page = 0;
    int offset = -1;
    int value = 0;
};

void WriteAccessLine(std::FILE *file, std::chrono::steady_clock::time_point start, int card, const CardAccess &a);

// Parses a log file; nullopt when it cannot be read or a line is malformed. A last line without its
// line end (still being written) is left out.
std::optional<std::vector<CardLogLine>> ReadCardLogFile(const std::string &path);

}  // namespace qepsim::card

#endif
