// A strict reader of .DAT log files for the tests: it takes the records through the walk that the
// logger and the converter use (shared/dat_walk.h) and fails loudly on anything but whole recordings
// (a header first, every piece whole, nothing else), so that a test that reads a file back also checks
// that the file is whole.
#ifndef TELLARC_TESTS_LOGGING_DAT_READER_H
#define TELLARC_TESTS_LOGGING_DAT_READER_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/dat_walk.h"

namespace datread {

struct Channel {
    std::string label;  // 15 bytes as stored
    std::string unit;   // 5 bytes as stored
};

struct Device {
    int16_t address = 0;
    std::string type;  // 2 bytes
    std::vector<Channel> channels;
};

struct DataRecord {
    float time = 0;
    std::vector<float> singles;  // the N singles after the count
};

struct Recording {
    int16_t logNo = 0;
    std::string comment;
    int32_t date = 0;
    std::vector<Device> devices;
    std::vector<DataRecord> records;
};

// Takes every record the walk hands on into recordings.
struct Reader : dat::RecordReader {
    std::vector<Recording> out;

    bool Comment(int16_t logNo, std::string_view text) {
        out.push_back({logNo, std::string(text), 0, {}, {}});
        return true;
    }
    // Records before any comment record stop the walk (it then answers what it met there).
    bool Devices(int32_t date, int16_t) {
        if (out.empty()) return false;
        out.back().date = date;
        return true;
    }
    bool Device(int, int16_t address, std::string_view type, int16_t) {
        out.back().devices.push_back({address, std::string(type), {}});
        return true;
    }
    bool Channel(int, int, const unsigned char *entry) {
        const auto *text = reinterpret_cast<const char *>(entry);
        out.back().devices.back().channels.push_back(
            {std::string(text, dat::kLabelWidth), std::string(text + dat::kLabelWidth, dat::kUnitWidth)});
        return true;
    }
    bool DataTime(float time) {
        if (out.empty()) return false;
        out.back().records.push_back({time, {}});
        return true;
    }
    template <class Source>
    dat::Content Data(int64_t n, Source &in) {
        for (int64_t k = 0; k < n; ++k) {
            const unsigned char *p = in.Take(4);
            if (!p) return dat::Content::Short;
            out.back().records.back().singles.push_back(dat::F32(p));
        }
        return dat::Content::Taken;
    }
};

inline std::vector<Recording> ReadAll(const std::string &bytes) {
    dat::ByteSource in(bytes);
    Reader reader;
    const dat::PieceWalk walked = dat::WalkPieces(in, reader, true);
    if (walked.stop == dat::Met::Short)
        throw std::runtime_error("file ends inside a record at " + std::to_string(walked.whole));
    if (walked.stop != dat::Met::End)
        throw std::runtime_error("bytes that begin no record at " + std::to_string(walked.whole));
    return reader.out;
}

}  // namespace datread

#endif
