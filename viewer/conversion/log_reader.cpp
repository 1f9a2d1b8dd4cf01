/*
 * Reads the first two records of a log file into a LogHeader. ReadLogHeader walks the file record
 * by record, and HeaderReader stores the log number and devices it is handed, refusing values out
 * of range.
 */
#include "conversion/log_reader.h"

#include "shared/dat_walk.h"

namespace {
// Takes the header's devices, and refuses a count of devices, an address or a channel count outside
// the network's ranges.
struct HeaderReader : dat::RecordReader {
    explicit HeaderReader(LogHeader &h) : header(h) {}
    LogHeader &header;
    bool Comment(int16_t logNo, std::string_view) {
        header.LogNo = logNo;
        return true;
    }
    bool Devices(int32_t, int16_t count) { return count >= 1 && count <= dat::kMaxLogDevices; }
    bool Device(int, int16_t address, std::string_view type, int16_t channels) {
        if (address < 1 || address > dat::kMaxLogDevices || channels > dat::kMaxLogChannels) return false;
        header.Devices.push_back({address, std::string(type), channels});
        return true;
    }
};
}  // namespace

HeaderStatus ReadLogHeader(const std::string &path, LogHeader &header, std::string *error) {
    header = LogHeader {};
    dat::FileSource in;
    if (!in.Open(path, error, 64 * 1024)) return HeaderStatus::CannotOpen;
    HeaderReader reader(header);
    // The order matters: the second record is walked only if the first was a comment record.
    if (dat::WalkRecord(in, reader) != dat::Met::Comment || dat::WalkRecord(in, reader) != dat::Met::Devices) {
        // Devices accepted before a bad one are already in the list, so it is emptied again.
        header = LogHeader {};
        return HeaderStatus::Corrupt;
    }
    return HeaderStatus::Ok;
}
