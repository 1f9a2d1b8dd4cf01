// card_log.cpp - writing and reading the simulated cards' access log (see card_log.h).
#include "card_log.h"

#include <fstream>
#include <sstream>

namespace qepsim::card {

// Turns the simulated cards' memory accesses into text lines and back. The writer prints one
// access with its time relative to the start, shows a negative offset as "---", and flushes at
// once so that another process can follow the file. The reader loads the whole file, splits it at
// line ends and gives back the parsed lines in file order, or nothing at all once one complete
// line fails to parse.
void WriteAccessLine(std::FILE *file, std::chrono::steady_clock::time_point start, int card, const CardAccess &a) {
    double s = std::chrono::duration<double>(a.when - start).count();
    char offset[12];
    if (a.offset < 0)
        std::snprintf(offset, sizeof offset, "---");
    else
        std::snprintf(offset, sizeof offset, "%03X", static_cast<unsigned>(a.offset));
    std::fprintf(file, "%.6f %d %c %c %02X %s %02X\n", s, card, a.who == CardAccess::Driver ? 'D' : 'C',
                 a.write ? 'W' : 'R', static_cast<unsigned>(a.page), offset, a.value);
    std::fflush(file);
}

std::optional<std::vector<CardLogLine>> ReadCardLogFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<CardLogLine> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // still being written
        std::istringstream ls(text.substr(at, end - at));
        at = end + 1;
        CardLogLine l;
        std::string who, rw, page, offset, value;
        // An empty line fails here too, since there is no field to extract.
        if (!(ls >> l.seconds >> l.card >> who >> rw >> page >> offset >> value)) return std::nullopt;
        if ((who != "D" && who != "C") || (rw != "R" && rw != "W")) return std::nullopt;
        l.who = who == "D" ? CardAccess::Driver : CardAccess::Card;
        l.write = rw == "W";
        try {
            l.page = std::stoi(page, nullptr, 16);
            // Undoes the writer's format: "0EF" becomes 239 and "---" becomes -1.
            l.offset = offset == "---" ? -1 : std::stoi(offset, nullptr, 16);
            l.value = std::stoi(value, nullptr, 16);
        } catch (...) {
            return std::nullopt;
        }
        lines.push_back(l);
    }
    return lines;
}

}  // namespace qepsim::card
