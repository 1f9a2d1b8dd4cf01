#include "conversion/CSVPROG.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "shared/device_types.h"
#include "shared/files.h"
#include "shared/numbers.h"

int16_t ChannelCountByType(const std::string &TypeCode) { return ConfigChannelCount(GetQEPTypeCode(TypeCode)); }

void ConversionSelection::SetDevices(const std::vector<LogDeviceEntry> &devices) {
    const std::size_t n = devices.size();
    DevAddress.assign(n, 0);
    DevTypeCode.assign(n, std::string());
    DevChanCount.assign(n, 0);
    DevInConvList.assign(n, 0);
    ChanSelected.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        DevAddress[i] = devices[i].Address;
        DevTypeCode[i] = devices[i].TypeCode;
        DevChanCount[i] = ChannelCountByType(devices[i].TypeCode);
    }
}

std::string CsvPathFor(const std::string &LogPath) {
    return LogPath.substr(0, LogPath.size() < 3 ? 0 : LogPath.size() - 3) + "CSV";
}

namespace {

constexpr std::size_t kOutFlushBytes = 256 * 1024;
constexpr uint64_t kClockReadBytes = 16 * 1024;

void put2(std::string &out, unsigned v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}
void put3(std::string &out, unsigned v) {
    out += static_cast<char>('0' + v / 100 % 10);
    put2(out, v % 100);
}
void putQuoted(std::string &out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}
// "hh:mm:ss" from three digit pairs.
void putTime(std::string &out, unsigned hh, unsigned mm, unsigned ss) {
    out += '"';
    put2(out, hh);
    out += ':';
    put2(out, mm);
    out += ':';
    put2(out, ss);
    out += '"';
}

// Two digits at w from the pair table; answers the end.
char *putPair(char *w, unsigned v) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::memcpy(w, kPairs + 2 * (v % 100), 2);
    return w + 2;
}

bool isWhole(float v) { return std::isfinite(v) && v == std::trunc(v); }

// A recording's start date, advanced by whole days when the time of day goes back.
struct RecordingDate {
    int year = 0, month = 0, day = 0;

    void SetFromLog(int32_t yyyymmdd) {
        // Not eight digits: the digits taken as they stand, zero-padded; beyond them no date at all.
        const int32_t v = yyyymmdd >= 0 && yyyymmdd <= 99999999 ? yyyymmdd : 0;
        year = v / 10000;
        month = v / 100 % 100;
        day = v % 100;
    }
    static bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    int daysInMonth() const {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return month == 2 && leap(year) ? 29 : days[month - 1];
    }
    bool valid() const { return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(); }
    void nextDay() {
        if (++day <= daysInMonth()) return;
        day = 1;
        if (++month <= 12) return;
        month = 1;
        year = year < 9999 ? year + 1 : 0;
    }
    // "dd-mm-yy"
    void put(std::string &out) const {
        put2(out, day);
        out += '-';
        put2(out, month);
        out += '-';
        put2(out, year % 100);
    }
};

// Buffered output to the CSV file: rows are built in memory and written in large pieces.
class CsvOut {
public:
    ~CsvOut() { Close(); }
    bool Create(const std::string &path, std::string *error) {
        fd_ = OpenOwnFileForAppend(path, true);
        if (fd_ < 0) *error = std::strerror(errno);
        return fd_ >= 0;
    }
    void EndLine() { text += "\r\n"; }
    bool Flush(std::string *error) {
        if (text.empty() || fd_ < 0) return true;
        const int err = WriteAllBytes(fd_, text);
        text.clear();
        if (err) *error = std::strerror(err);
        return err == 0;
    }
    bool Close(std::string *error = nullptr) {
        if (fd_ < 0) return true;
        std::string ignored;
        bool ok = Flush(error ? error : &ignored);
        if (::close(fd_) != 0 && ok) {
            ok = false;
            if (error) *error = std::strerror(errno);
        }
        fd_ = -1;
        return ok;
    }
    std::string text;

private:
    int fd_ = -1;
};

enum class Step { Next, Truncated, Corrupt, DatesRefused };

class Converter {
public:
    Converter(const ConversionSelection &sel, ConversionHost &host, const ConversionOptions &options)
        : sel_(sel), host_(host), options_(options) {
        addressMap_.fill(-1);
        recChanCount_.fill(-1);
        prepareColumns();
    }

    ConversionResult Run();

private:
    void prepareColumns();
    Step commentRecord();
    Step deviceRecord();
    Step scanRecord();
    Step eventRecord();
    Step dayStep();
    bool readCount(float &nf, int64_t &n, Step &fail);
    ConversionResult finish(ConversionEnd end, bool keepCsv);

    const ConversionSelection &sel_;
    ConversionHost &host_;
    ConversionOptions options_;
    LogReader in_;
    CsvOut out_;
    ConversionResult result_;
    bool csvCreated_ = false;

    // The chosen channels of each device of the list, and the column of each: prefix_[i][c] is the
    // number of chosen channels up to and including channel c of device i, counting every device
    // before it.
    std::vector<std::vector<uint8_t>> chosen_;
    std::vector<std::array<int16_t, kMaxLogChannels>> prefix_;
    std::string columnLine_;

    int16_t logNo_ = 0;
    RecordingDate date_;
    std::string dateText_ = "00-00-00";  // date_ as "dd-mm-yy"
    int recordingYear_ = 0;
    bool decemberSeen_ = false;
    float previousTime_ = 0;
    bool wrongDatesAccepted_ = false;
    std::array<int16_t, kMaxLogDevices> addressMap_;    // address - 1 -> position in the list, -1 none
    std::array<int16_t, kMaxLogDevices> recChanCount_;  // address - 1 -> channels in this recording
};

void Converter::prepareColumns() {
    const std::size_t n = sel_.DevAddress.size();
    chosen_.resize(n);
    prefix_.resize(n);
    columnLine_ = "\"DATE\",\"TIME\",\"MILLISECOND\"";
    int16_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < kMaxLogChannels; ++c) {
            if (sel_.Chosen(i, c)) {
                chosen_[i].push_back(static_cast<uint8_t>(c));
                ++count;
                columnLine_ += ",\"QEP" + std::to_string(sel_.DevAddress[i]) + "/Ch" + std::to_string(c + 1) + '"';
            }
            prefix_[i][c] = count;
        }
    }
}

ConversionResult Converter::Run() {
    result_.CsvPath = CsvPathFor(sel_.LogPath);
    if (!in_.Open(sel_.LogPath, &result_.Error)) return finish(ConversionEnd::CannotRead, true);
    struct stat st {};
    if (::lstat(result_.CsvPath.c_str(), &st) == 0) {
        if (!host_.ConfirmOverwrite(result_.CsvPath)) return finish(ConversionEnd::OverwriteDeclined, true);
        if (::unlink(result_.CsvPath.c_str()) != 0) {
            result_.Error = std::strerror(errno);
            return finish(ConversionEnd::CannotWrite, true);
        }
    }
    if (!out_.Create(result_.CsvPath, &result_.Error)) return finish(ConversionEnd::CannotWrite, true);
    csvCreated_ = true;
    putQuoted(out_.text, TrimBlanks(result_.CsvPath));
    out_.EndLine();
    host_.ShowProgress(0);

    const uint64_t length = in_.Length();
    int16_t lastPercent = 0;
    uint64_t nextPercentAt = 0;
    uint64_t lastClockRead = 0;
    using Clock = std::chrono::steady_clock;
    auto lastPump = Clock::now();
    const auto pumpInterval = std::chrono::milliseconds(options_.PumpIntervalMs);
    for (;;) {
        float tag;
        if (!in_.Single(tag)) break;
        Step step = Step::Next;
        if (tag == kTagComment) step = commentRecord();
        else if (tag == kTagDevices) step = deviceRecord();
        else if (tag == kTagData) step = logNo_ == 0 ? scanRecord() : eventRecord();
        // Any other value is filler, passed over one single at a time.
        if (step == Step::Corrupt) return finish(ConversionEnd::Corrupt, false);
        if (step == Step::DatesRefused) return finish(ConversionEnd::DatesRefused, true);
        if (step == Step::Truncated) break;
        if (out_.text.size() >= kOutFlushBytes && !out_.Flush(&result_.Error))
            return finish(ConversionEnd::CannotWrite, false);
        // Window messages run after every record, or at most every PumpIntervalMs when records come
        // fast: the clock is read only after every 16 KiB of the file.
        const uint64_t pos = in_.Position();
        if (options_.PumpIntervalMs <= 0 ||
            (pos - lastClockRead >= kClockReadBytes && (lastClockRead = pos, Clock::now() - lastPump >= pumpInterval))) {
            if (host_.CancelRequested()) return finish(ConversionEnd::Cancelled, true);
            lastPump = Clock::now();
        }
        // The whole percentage read so far, worked out only when it may have grown.
        if (length && pos >= nextPercentAt && lastPercent < 100) {
            const auto percent = static_cast<int16_t>(pos >= length ? 100 : pos * 100 / length);
            if (percent > lastPercent) {
                lastPercent = percent;
                host_.ShowProgress(percent);
            }
            nextPercentAt = ((lastPercent + 1) * length + 99) / 100;
        }
    }
    if (in_.Failed()) {
        result_.Error = std::strerror(EIO);
        return finish(ConversionEnd::CannotRead, false);
    }
    return finish(ConversionEnd::Completed, true);
}

ConversionResult Converter::finish(ConversionEnd end, bool keepCsv) {
    in_.Close();
    std::string error;
    if (!out_.Close(&error) && keepCsv) {
        result_.Error = error;
        end = ConversionEnd::CannotWrite;
        keepCsv = false;
    }
    if (!keepCsv && csvCreated_) ::unlink(result_.CsvPath.c_str());
    result_.End = end;
    return result_;
}

// A count N of singles: whole, not negative; a value beyond any file is not a count.
bool Converter::readCount(float &nf, int64_t &n, Step &fail) {
    if (!in_.Single(nf)) {
        fail = Step::Truncated;
        return false;
    }
    if (!isWhole(nf) || nf < 0 || nf > 2147483647.0f) {
        fail = Step::Corrupt;
        return false;
    }
    n = static_cast<int64_t>(nf);
    return true;
}

Step Converter::commentRecord() {
    int16_t logNo, n;
    std::string comment;
    if (!in_.Int16(logNo) || !in_.Int16(n)) return Step::Truncated;
    if (n < 0) return Step::Corrupt;
    if (!in_.Bytes(static_cast<std::size_t>(n), comment)) return Step::Truncated;
    logNo_ = logNo;
    putQuoted(out_.text, TrimBlanks(comment));
    out_.EndLine();
    out_.text += columnLine_;
    out_.EndLine();
    return Step::Next;
}

Step Converter::deviceRecord() {
    int32_t date;
    int16_t count;
    if (!in_.Int32(date) || !in_.Int16(count)) return Step::Truncated;
    if (count < 0 || count > kMaxLogDevices) return Step::Corrupt;
    date_.SetFromLog(date);
    dateText_.clear();
    date_.put(dateText_);
    recordingYear_ = date_.year;
    decemberSeen_ = false;
    previousTime_ = 0;
    recChanCount_.fill(-1);
    std::string labels = ",,", units = ",,";
    const std::size_t listed = sel_.DevAddress.size();
    for (std::size_t d = 0; d < static_cast<std::size_t>(count); ++d) {
        int16_t address, channels;
        if (!in_.Int16(address) || !in_.Skip(2) || !in_.Int16(channels)) return Step::Truncated;
        if (address < 1 || address > kMaxLogDevices || channels < 0 || channels > kMaxLogChannels)
            return Step::Corrupt;
        for (std::size_t k = 0; k < listed; ++k) {
            if (sel_.DevAddress[k] == address) {
                addressMap_[address - 1] = static_cast<int16_t>(k);
                break;
            }
        }
        recChanCount_[address - 1] = channels;
        // The d-th device of a record takes the choices of the d-th device of the list; a device
        // beyond the list has none.
        for (int c = 0; c < channels; ++c) {
            const unsigned char *p = in_.Take(kLabelBytes + kUnitBytes);
            if (!p) return Step::Truncated;
            if (d < listed && sel_.Chosen(d, c)) {
                const char *text = reinterpret_cast<const char *>(p);
                labels += ',';
                putQuoted(labels, TrimBlanks(std::string_view(text, kLabelBytes)));
                units += ',';
                putQuoted(units, TrimBlanks(std::string_view(text + kLabelBytes, kUnitBytes)));
            }
        }
    }
    out_.text += labels;
    out_.EndLine();
    out_.text += units;
    out_.EndLine();
    return Step::Next;
}

Step Converter::dayStep() {
    if (date_.valid()) {
        date_.nextDay();
        dateText_.clear();
        date_.put(dateText_);
        return Step::Next;
    }
    if (wrongDatesAccepted_) return Step::Next;
    if (!host_.ContinueWithWrongDates()) return Step::DatesRefused;
    wrongDatesAccepted_ = true;
    return Step::Next;
}

Step Converter::scanRecord() {
    float time, nf;
    int64_t n;
    Step fail;
    if (!in_.Single(time)) return Step::Truncated;
    const double whole = std::isfinite(time) ? std::nearbyint(static_cast<double>(time)) : -1;
    if (whole < 0 || whole > 999999999) return Step::Corrupt;
    if (time < previousTime_) {
        const Step s = dayStep();
        if (s != Step::Next) return s;
    }
    previousTime_ = time;
    if (!readCount(nf, n, fail)) return fail;

    // The row is built at the end of the output and taken back when the record is cut short.
    std::string &out = out_.text;
    const std::size_t rowStart = out.size();
    // "dd-mm-yy","hh:mm:ss",mmm: the time's nine digits split as they stand, without carry.
    const auto t = static_cast<uint32_t>(whole);
    out.resize(rowStart + 32);
    char *w = out.data() + rowStart;
    *w++ = '"';
    std::memcpy(w, dateText_.data(), 8);
    std::memcpy(w + 8, "\",\"", 3);
    w = putPair(w + 11, t / 10000000);
    *w++ = ':';
    w = putPair(w, t / 100000);
    *w++ = ':';
    w = putPair(w, t / 1000);
    std::memcpy(w, "\",", 2);
    w[2] = static_cast<char>('0' + t % 1000 / 100);
    w = putPair(w + 3, t % 1000);
    out.resize(static_cast<std::size_t>(w - out.data()));

    auto dropRow = [&](Step s) {
        out.resize(rowStart);
        return s;
    };
    int64_t consumed = 0;
    float address = 0;
    if (n > 0) {
        if (!in_.Single(address)) return dropRow(Step::Truncated);
        consumed = 1;
    }
    for (std::size_t i = 0; i < sel_.DevAddress.size(); ++i) {
        if (consumed != n && address == static_cast<float>(sel_.DevAddress[i])) {
            // A device whose type is not known offers no channel, but its readings are passed over by
            // the channel count of its own device record.
            int64_t readings = sel_.DevChanCount[i];
            if (readings == 0) readings = std::max<int16_t>(recChanCount_[sel_.DevAddress[i] - 1], 0);
            if (consumed + readings > n) return dropRow(Step::Corrupt);
            const unsigned char *p = in_.Take(static_cast<std::size_t>(readings) * 4);
            if (!p) return dropRow(Step::Truncated);
            // Each chosen reading is "," and its number, written straight into room made for the most.
            const std::size_t at = out.size();
            out.resize(at + chosen_[i].size() * (1 + kMaxRealTextChars));
            char *w = out.data() + at;
            for (uint8_t c : chosen_[i]) {
                *w++ = ',';
                if (LogReader::U32(p + 4 * c) != kLogErrorMarkerBits) w = PutRealText(w, LogReader::F32(p + 4 * c));
            }
            out.resize(static_cast<std::size_t>(w - out.data()));
            consumed += readings;
            if (consumed < n) {
                if (!in_.Single(address)) return dropRow(Step::Truncated);
                ++consumed;
            }
        } else if (!chosen_[i].empty()) {
            out.append(chosen_[i].size(), ',');
        }
    }
    // Blocks of devices that the list does not hold in its order are passed over whole.
    if (consumed < n && !in_.Skip(static_cast<uint64_t>(n - consumed) * 4)) return dropRow(Step::Truncated);
    out_.EndLine();
    return Step::Next;
}

Step Converter::eventRecord() {
    static const char *const kEventText[2][2] = {{"Hi to Lo", "Lo to Hi"}, {"Low", "High"}};
    float slot, nf;
    int64_t n;
    Step fail;
    if (!in_.Single(slot)) return Step::Truncated;
    if (!readCount(nf, n, fail)) return fail;
    // Rows are built apart and written when the whole record has been read.
    std::string rows;
    int64_t consumed = 0;
    while (consumed < n) {
        float a, e;
        if (consumed + 2 > n) return Step::Corrupt;
        if (!in_.Single(a) || !in_.Single(e)) return Step::Truncated;
        consumed += 2;
        // The address names a device of the network; the event index leaves room for its events.
        if (!isWhole(a) || a < 1 || a > kMaxLogDevices || !isWhole(e) || e < 0 ||
            static_cast<double>(e) + 1 > static_cast<double>((n - consumed) / 3))
            return Step::Corrupt;
        const int16_t k = addressMap_[static_cast<int>(a) - 1];
        for (int64_t ev = 0; ev <= static_cast<int64_t>(e); ++ev) {
            const unsigned char *p = in_.Take(12);
            if (!p) return Step::Truncated;
            consumed += 3;
            const float v1 = LogReader::F32(p), v2 = LogReader::F32(p + 4), v3 = LogReader::F32(p + 8);
            if (!isWhole(v1) || v1 < 0 || v1 > 999999 || !isWhole(v2) || v2 < 0 || v2 > 999999 || !isWhole(v3) ||
                v3 < 0 || v3 > 99999)
                return Step::Corrupt;
            const auto w1 = static_cast<unsigned>(v1), w2 = static_cast<unsigned>(v2), w3 = static_cast<unsigned>(v3);
            const unsigned channel = w1 % 100, month = w1 / 100 % 100, day = w1 / 10000;
            if (channel < 1 || channel > kMaxLogChannels) return Step::Corrupt;
            // Events of a device the list does not hold, or of a channel not chosen, give no row.
            if (k < 0 || !sel_.Chosen(static_cast<std::size_t>(k), static_cast<int>(channel) - 1)) continue;
            if (!decemberSeen_ && month == 12) {
                decemberSeen_ = true;
            } else if (decemberSeen_ && month == 1) {
                ++recordingYear_;
                decemberSeen_ = false;
            }
            rows += '"';
            put2(rows, day);
            rows += '-';
            put2(rows, month);
            rows += '-';
            if (recordingYear_ < 10) rows += '0';
            rows += std::to_string(recordingYear_);
            rows += "\",";
            putTime(rows, w2 / 10000, w2 / 100 % 100, w2 % 100);
            rows += ',';
            put3(rows, w3 / 100);
            rows.append(static_cast<std::size_t>(prefix_[k][channel - 1]), ',');
            putQuoted(rows, kEventText[w3 / 10 % 10 != 0][w3 % 10 != 0]);
            rows += "\r\n";
        }
    }
    out_.text += rows;
    return Step::Next;
}

}  // namespace

ConversionResult ConvertLogFile(const ConversionSelection &Selection, ConversionHost &Host,
                                const ConversionOptions &Options) {
    Converter converter(Selection, Host, Options);
    return converter.Run();
}
