// Helpers shared by the poll tick's unit tests and its end-to-end tests: a graph that records what the
// feed pushes, the error log's lines, and byte texts written as numbers.
#ifndef TELLARC_TESTS_POLL_POLL_HELPERS_H
#define TELLARC_TESTS_POLL_POLL_HELPERS_H

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/room_services.h"
#include "shared/records.h"
#include "test_support.h"

namespace polltest {

// A graph that records every push.
class RecordingGraph : public GraphFeedSink {
public:
    bool WGIsDescValid(int32_t) override { return valid; }
    void WRUpdateData(int32_t set, const double *values, int count, int32_t) override {
        pushes.push_back({set, std::vector<double>(values, values + count)});
    }
    int16_t WGGetLastError() override { return lastError; }

    struct Push {
        int32_t set;
        std::vector<double> values;
    };
    bool valid = true;
    int16_t lastError = 0;
    std::vector<Push> pushes;
};

// The lines of the error log in the program folder home, after its header, without their CR.
inline std::vector<std::string> ErrLogLines(const std::string &home) {
    std::vector<std::string> out;
    const std::string all = ReadFileBytes(home + "/ERR_LOG.TXT");
    const std::string head = "---- TELLARC Error file ----\r\n\r\n";
    const auto at = all.find(head);
    std::istringstream in(at == std::string::npos ? all : all.substr(at + head.size()));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// One stored event: its channel, level, kind and time stamp.
struct EventFields {
    int chan, level, kind, month, day, hour, minute, second, millisecond;
    bool operator==(const EventFields &) const = default;
    friend std::ostream &operator<<(std::ostream &o, const EventFields &f) {
        return o << "channel " << f.chan << " level " << f.level << " kind " << f.kind << " at " << f.month << "/"
                 << f.day << " " << f.hour << ":" << f.minute << ":" << f.second << "." << f.millisecond;
    }
};

// Event k of a device's event table.
inline EventFields EventAt(const EventRec &e, int k) {
    return {e.ChanNo[k], e.Level[k],  e.Kind[k],   e.Month[k],      e.Day[k],
            e.Hour[k],   e.Minute[k], e.Second[k], e.Millisecond[k]};
}

// A text of the given byte values.
inline std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

}  // namespace polltest

#endif
