#include "conversion/CSVPROG.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "conversion/csv_chunks.h"
#include "shared/dat_walk.h"
#include "shared/device_types.h"
#include "shared/files.h"
#include "shared/numbers.h"

int16_t ChannelCountByType(const std::string &TypeCode) { return DeviceTypeOfCode(TypeCode).channels; }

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
// FNV-1a over a text: the same on every run and every machine.
uint64_t NameHash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}
}  // namespace

std::string UnfinishedCsvPath(const std::string &CsvPath) {
    static constexpr std::string_view kEnd = ".unfinished";
    const std::size_t slash = CsvPath.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = nameAt == 0 ? "." : nameAt == 1 ? "/" : CsvPath.substr(0, slash);
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // The longest name the folder takes, and the longest path the system takes (with its end byte).
    const std::size_t most = std::min<std::size_t>(nameMax > 0 ? static_cast<std::size_t>(nameMax) : NAME_MAX,
                                                   PATH_MAX - 1 - std::min<std::size_t>(nameAt, PATH_MAX - 1));
    const std::string_view name = std::string_view(CsvPath).substr(nameAt);
    if (name.size() + kEnd.size() <= most) return CsvPath + std::string(kEnd);
    // Too long for the folder: a shorter name of its own, the same for the same CSV, so that the next
    // conversion to it finds one left over: as much of the CSV's name as fits (cut between
    // characters), "~" and a hash of the whole name.
    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(NameHash(name)));
    std::size_t keep = most > kEnd.size() + 17 ? most - kEnd.size() - 17 : 0;
    keep = std::min(keep, name.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return CsvPath.substr(0, nameAt) + std::string(name.substr(0, keep)) + hash + std::string(kEnd);
}

namespace {

constexpr uint64_t kClockReadBytes = 16 * 1024;

void put2(std::string &out, unsigned v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}
void putQuoted(std::string &out, std::string_view text) {
    out += '"';
    out += text;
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

// The CSV file: pieces of it are built here, handed on to have their readings written in, and
// written in their order to the unfinished file, which takes the CSV's name only when it is closed to
// be kept.
class CsvOut {
public:
    CsvOut(const ConversionOptions &options)
        : chunkBytes_(std::clamp<std::size_t>(options.ChunkBytes, 1, kMaxChunkBytes)),
          pipeline_(WorkerCount(options.Workers), 2 * static_cast<std::size_t>(WorkerCount(options.Workers)) + 2),
          chunk_(std::make_unique<CsvChunk>()) {}
    ~CsvOut() { Close(false, {}); }
    bool Create(const std::string &path, std::string *error) {
        path_ = path;
        temp_ = UnfinishedCsvPath(path);
        return reasonOnly(file_.Start(path, temp_, error), error);
    }
    // The piece being built.
    CsvChunk &Chunk() { return *chunk_; }
    std::string &Text() { return chunk_->text; }
    void EndLine() { chunk_->text += "\r\n"; }
    // Between records: once the piece is big enough, hands it on and writes the pieces that are ready.
    bool Step(std::string *error) {
        if (chunk_->Weight() < chunkBytes_) return true;
        HandOn();
        while (auto ready = pipeline_.Take(std::chrono::milliseconds(0)))
            if (!write(*ready, error)) return false;
        return true;
    }
    // Hands the piece being built on, however small, and starts the next.
    void HandOn() {
        pipeline_.Put(std::move(chunk_));
        chunk_ = std::make_unique<CsvChunk>();
    }
    // True when as many pieces are on their way as may be: the reading of the log waits.
    bool Full() const { return pipeline_.Full(); }
    bool Empty() const { return pipeline_.Empty(); }
    // Writes the oldest piece once it is ready, waiting for it at most wait.
    bool WriteOldest(std::chrono::milliseconds wait, std::string *error) {
        auto ready = pipeline_.Take(wait);
        return !ready || write(*ready, error);
    }
    // Keep: writes every piece and gives the file the CSV's name, with the flush to the disk, the rename
    // and the freeing of the file it replaces on a thread of its own while pump runs (window messages,
    // so that the poll tick goes on). Else, or when any of that fails, the unfinished file goes and
    // whatever stood at the CSV's name stays. True when the file was kept, or when none was being
    // written.
    bool Close(bool keep, const std::function<void()> &pump, std::string *error = nullptr) {
        if (file_.fd() < 0) return true;
        std::string ignored;
        if (!error) error = &ignored;
        bool ok = keep;
        if (keep) {
            if (!chunk_->text.empty()) HandOn();
            while (ok && !pipeline_.Empty()) ok = WriteOldest(std::chrono::hours(1), error);
        }
        if (ok) return reasonOnly(file_.CompleteAside(pump, error), error);
        file_.Discard();
        return false;
    }
    // Ends the file where it stands, removing the unfinished file; true when it removed it (false when
    // there was none, or it had taken the CSV's name already).
    bool Abandon() { return file_.Discard(); }

private:
    // The threads that format readings: the processors beside this one, at most three.
    static int WorkerCount(int wanted) {
        if (wanted >= 0) return wanted;
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        return std::clamp(processors - 1, 0, 3);
    }
    bool write(const CsvChunk &chunk, std::string *error) {
        const int err = WriteAllBytes(file_.fd(), chunk.bytes);
        if (err) *error = std::strerror(err);
        return err == 0;
    }
    // The files' errors read "<name>: <why>", naming the CSV or its unfinished file; the conversion's
    // message names the CSV the user chose, so the reason alone is kept.
    bool reasonOnly(bool ok, std::string *error) const {
        if (ok || !error) return ok;
        for (const std::string *name : {&temp_, &path_}) {
            if (error->size() > name->size() + 2 && error->compare(0, name->size() + 2, *name + ": ") == 0) {
                error->erase(0, name->size() + 2);
                break;
            }
        }
        return false;
    }
    // Offsets within a piece stay far below 2^32.
    static constexpr std::size_t kMaxChunkBytes = 64 * 1024 * 1024;
    const std::size_t chunkBytes_;
    ChunkPipeline pipeline_;
    std::unique_ptr<CsvChunk> chunk_;
    std::string path_, temp_;
    PendingFile file_;
};

class Converter : public dat::RecordReader {
public:
    Converter(const ConversionSelection &sel, ConversionHost &host, const ConversionOptions &options)
        : sel_(sel), host_(host), options_(options), out_(options) {
        addressMap_.fill(-1);
        recChanCount_.fill(-1);
        prepareColumns();
    }

    ConversionResult Run();
    // Ends the conversion with its unfinished file removed, when it made one; true when it did.
    bool Abandon(std::string *LogPath, std::string *UnfinishedPath);

    // The walk's reader (shared/dat_walk.h): what each record gives the CSV file. What the walk cannot
    // follow is passed over: a single that is no tag, and the rest of a record after a field it cannot
    // use (a negative comment length gives an empty comment, a negative count of devices or channels
    // ends the device record there, an unusable count of singles ends the data record).
    bool Comment(int16_t logNo, std::string_view text);
    bool Devices(int32_t date, int16_t count);
    bool Device(int d, int16_t address, std::string_view typeCode, int16_t channels);
    bool Channel(int d, int c, const unsigned char *entry);
    bool DevicesEnd();
    bool DataTime(float time);
    template <class Source>
    dat::Content Data(int64_t n, Source &) {
        return logNo_ == 0 ? scanRecord(n) : eventRecord(n);
    }

private:
    // Why the reader stopped the walk.
    enum class Stop { None, Corrupt, DatesRefused };

    void prepareColumns();
    dat::Content scanRecord(int64_t n);
    dat::Content eventRecord(int64_t n);
    bool dayStep();
    // Passes over the rest of a data record, `singles` values.
    dat::Content passOver(int64_t singles) {
        return in_.Skip(static_cast<uint64_t>(singles) * 4) ? dat::Content::Taken : dat::Content::Short;
    }
    // Writes pieces of the CSV file as they are finished while the reading waits for them (all: until
    // none is on its way), letting window messages run every PumpIntervalMs; the ending that came of it.
    std::optional<ConversionEnd> awaitPieces(bool all);
    void setYear(int year) {
        recordingYear_ = year;
        yearText_ = DecText(year, 2);
    }
    ConversionResult finish(ConversionEnd end, bool keepCsv);

    const ConversionSelection &sel_;
    ConversionHost &host_;
    ConversionOptions options_;
    dat::FileSource in_;
    CsvOut out_;
    ConversionResult result_;
    bool csvCreated_ = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastPump_;  // when window messages last ran
    Stop stop_ = Stop::None;

    // The chosen channels of each device of the list, and the column of each: prefix_[i][c] is the
    // number of chosen channels up to and including channel c of device i, counting every device
    // before it.
    std::vector<std::vector<uint8_t>> chosen_;
    std::vector<std::array<int16_t, dat::kMaxLogChannels>> prefix_;
    std::size_t chosenTotal_ = 0;  // chosen channels in all
    std::string columnLine_;

    int16_t logNo_ = 0;
    RecordingDate date_;
    std::string dateText_ = "00-00-00";  // date_ as "dd-mm-yy"
    int recordingYear_ = 0;
    std::string yearText_ = "00";  // recordingYear_ with at least two digits
    bool decemberSeen_ = false;
    float previousTime_ = 0;
    bool timeOfDay_ = false;   // the time of the data record being read is a time of day
    uint32_t timeDigits_ = 0;  // and that time, whole: hhmmssmmm
    bool wrongDatesAccepted_ = false;
    std::string labels_, units_;                             // the label and unit lines of a device record
    std::array<int16_t, dat::kMaxLogDevices> addressMap_;    // address - 1 -> position in the list, -1 none
    std::array<int16_t, dat::kMaxLogDevices> recChanCount_;  // address - 1 -> channels in this recording
};

void Converter::prepareColumns() {
    const std::size_t n = sel_.DevAddress.size();
    chosen_.resize(n);
    prefix_.resize(n);
    columnLine_ = "\"DATE\",\"TIME\",\"MILLISECOND\"";
    int16_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < dat::kMaxLogChannels; ++c) {
            if (sel_.Chosen(i, c)) {
                chosen_[i].push_back(static_cast<uint8_t>(c));
                ++count;
                columnLine_ += ",\"QEP" + std::to_string(sel_.DevAddress[i]) + "/Ch" + std::to_string(c + 1) + '"';
            }
            prefix_[i][c] = count;
        }
    }
    chosenTotal_ = static_cast<std::size_t>(count);
}

ConversionResult Converter::Run() {
    result_.CsvPath = CsvPathFor(sel_.LogPath);
    if (!in_.Open(sel_.LogPath, &result_.Error)) return finish(ConversionEnd::CannotRead, true);
    // Only an ordinary file at the CSV's name is overwritten; a link (never followed), a pipe or a
    // device there is left alone.
    if (std::string kind = NotOrdinaryFileText(result_.CsvPath); !kind.empty()) {
        result_.Error = std::move(kind);
        return finish(ConversionEnd::CannotWrite, true);
    }
    // An existing file is replaced only when the user may write it (a read-only file is refused, not
    // replaced) and agrees; it stays as it is until the new file takes its name.
    struct stat st {};
    if (::lstat(result_.CsvPath.c_str(), &st) == 0) {
        if (::access(result_.CsvPath.c_str(), W_OK) != 0) {
            result_.Error = std::strerror(errno);
            return finish(ConversionEnd::CannotWrite, true);
        }
        if (!host_.ConfirmOverwrite(result_.CsvPath)) return finish(ConversionEnd::OverwriteDeclined, true);
    }
    if (!out_.Create(result_.CsvPath, &result_.Error)) return finish(ConversionEnd::CannotWrite, true);
    csvCreated_ = true;
    putQuoted(out_.Text(), TrimBlanks(result_.CsvPath));
    out_.EndLine();
    host_.ShowProgress(0);

    const uint64_t length = in_.Length();
    int16_t lastPercent = 0;
    uint64_t nextPercentAt = 0;
    uint64_t lastClockRead = 0;
    lastPump_ = Clock::now();
    const auto pumpInterval = std::chrono::milliseconds(options_.PumpIntervalMs);
    for (;;) {
        // A record cut short or refused leaves nothing of itself in the CSV file.
        const std::size_t textMark = out_.Text().size(), readingsMark = out_.Chunk().at.size();
        const dat::Met met = dat::WalkRecord(in_, *this);
        if (met == dat::Met::Short || met == dat::Met::Stopped) out_.Chunk().Truncate(textMark, readingsMark);
        if (stop_ == Stop::Corrupt) return finish(ConversionEnd::Corrupt, false);
        if (stop_ == Stop::DatesRefused) return finish(ConversionEnd::DatesRefused, true);
        if (met == dat::Met::End || met == dat::Met::Short) break;
        if (!out_.Step(&result_.Error)) return finish(ConversionEnd::CannotWrite, false);
        // Window messages run after every record, or at most every PumpIntervalMs when records come
        // fast: the clock is read only after every 16 KiB of the file.
        const uint64_t pos = in_.Position();
        if (options_.PumpIntervalMs <= 0 || (pos - lastClockRead >= kClockReadBytes &&
                                             (lastClockRead = pos, Clock::now() - lastPump_ >= pumpInterval))) {
            if (host_.CancelRequested()) return finish(ConversionEnd::Cancelled, true);
            lastPump_ = Clock::now();
        }
        if (out_.Full()) {
            if (const auto end = awaitPieces(false)) return finish(*end, *end == ConversionEnd::Cancelled);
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
    // The pieces still on their way are written as they are finished, window messages running between.
    out_.HandOn();
    if (const auto end = awaitPieces(true)) return finish(*end, *end == ConversionEnd::Cancelled);
    return finish(ConversionEnd::Completed, true);
}

std::optional<ConversionEnd> Converter::awaitPieces(bool all) {
    const auto pumpInterval = std::chrono::milliseconds(options_.PumpIntervalMs);
    while (all ? !out_.Empty() : out_.Full()) {
        if (!out_.WriteOldest(std::max(pumpInterval, std::chrono::milliseconds(1)), &result_.Error))
            return ConversionEnd::CannotWrite;
        if (options_.PumpIntervalMs > 0 && Clock::now() - lastPump_ >= pumpInterval) {
            if (host_.CancelRequested()) return ConversionEnd::Cancelled;
            lastPump_ = Clock::now();
        }
    }
    return std::nullopt;
}

bool Converter::Abandon(std::string *LogPath, std::string *UnfinishedPath) {
    if (!csvCreated_) return false;
    csvCreated_ = false;
    in_.Close();
    *LogPath = sel_.LogPath;
    *UnfinishedPath = UnfinishedCsvPath(result_.CsvPath);
    return out_.Abandon();
}

ConversionResult Converter::finish(ConversionEnd end, bool keepCsv) {
    in_.Close();
    std::string error;
    const bool made = csvCreated_;
    const bool kept = out_.Close(
        keepCsv, [this] { host_.CancelRequested(); }, &error);
    if (made && !csvCreated_) return result_;  // abandoned meanwhile: the program ends
    if (keepCsv && !kept) {
        result_.Error = error;
        end = ConversionEnd::CannotWrite;
    }
    result_.End = end;
    return result_;
}

bool Converter::Comment(int16_t logNo, std::string_view text) {
    logNo_ = logNo;
    putQuoted(out_.Text(), TrimBlanks(text));
    out_.EndLine();
    out_.Text() += columnLine_;
    out_.EndLine();
    return true;
}

bool Converter::Devices(int32_t date, int16_t) {
    date_.SetFromLog(date);
    dateText_.clear();
    date_.put(dateText_);
    setYear(date_.year);
    decemberSeen_ = false;
    previousTime_ = 0;
    recChanCount_.fill(-1);
    labels_ = ",,";
    units_ = ",,";
    return true;
}

bool Converter::Device(int, int16_t address, std::string_view, int16_t channels) {
    // A device of no network address is matched with no device of the list.
    if (address >= 1 && address <= dat::kMaxLogDevices) {
        for (std::size_t k = 0; k < sel_.DevAddress.size(); ++k) {
            if (sel_.DevAddress[k] == address) {
                addressMap_[address - 1] = static_cast<int16_t>(k);
                break;
            }
        }
        recChanCount_[address - 1] = channels;
    }
    return true;
}

// The d-th device of a record takes the choices of the d-th device of the list; a device beyond the
// list, and a channel beyond the 32nd, has none.
bool Converter::Channel(int d, int c, const unsigned char *entry) {
    const auto k = static_cast<std::size_t>(d);
    if (k < sel_.DevAddress.size() && sel_.Chosen(k, c)) {
        const char *text = reinterpret_cast<const char *>(entry);
        labels_ += ',';
        putQuoted(labels_, TrimBlanks(std::string_view(text, dat::kLabelWidth)));
        units_ += ',';
        putQuoted(units_, TrimBlanks(std::string_view(text + dat::kLabelWidth, dat::kUnitWidth)));
    }
    return true;
}

bool Converter::DevicesEnd() {
    out_.Text() += labels_;
    out_.EndLine();
    out_.Text() += units_;
    out_.EndLine();
    return true;
}

bool Converter::dayStep() {
    if (date_.valid()) {
        date_.nextDay();
        dateText_.clear();
        date_.put(dateText_);
        return true;
    }
    if (wrongDatesAccepted_) return true;
    if (!host_.ContinueWithWrongDates()) {
        stop_ = Stop::DatesRefused;
        return false;
    }
    wrongDatesAccepted_ = true;
    return true;
}

// The time of a scan record: a time of day that goes back steps the date by a day. An event record's
// time is not used.
bool Converter::DataTime(float time) {
    if (logNo_ != 0) return true;
    const double whole = std::isfinite(time) ? std::nearbyint(static_cast<double>(time)) : -1;
    timeOfDay_ = whole >= 0 && whole <= 999999999;
    if (timeOfDay_) timeDigits_ = static_cast<uint32_t>(whole);
    if (timeOfDay_ && time < previousTime_ && !dayStep()) return false;
    if (timeOfDay_) previousTime_ = time;
    return true;
}

dat::Content Converter::scanRecord(int64_t n) {
    // A time that is no time of day gives no row: the record is passed over by its count.
    if (!timeOfDay_) return dat::Content::Pass;

    // The row is built at the end of the piece of the CSV file (the record's whole text is taken back
    // when the record is cut short), at once: "dd-mm-yy","hh:mm:ss",mmm (the time's nine digits split
    // as they stand, without carry), a comma for each chosen channel and the line's end; the readings
    // are written in after their commas later.
    CsvChunk &chunk = out_.Chunk();
    std::string &out = chunk.text;
    const std::size_t rowStart = out.size(), commasAt = rowStart + 25;
    const uint32_t t = timeDigits_;
    out.resize(commasAt + chosenTotal_ + 2);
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
    putPair(w + 3, t % 1000);
    std::memset(out.data() + commasAt, ',', chosenTotal_);
    std::memcpy(out.data() + commasAt + chosenTotal_, "\r\n", 2);

    int64_t consumed = 0;
    float address = 0;
    if (n > 0) {
        if (!in_.Single(address)) return dat::Content::Short;
        consumed = 1;
    }
    for (std::size_t i = 0; i < sel_.DevAddress.size(); ++i) {
        const std::vector<uint8_t> &chosen = chosen_[i];
        if (consumed != n && address == static_cast<float>(sel_.DevAddress[i])) {
            // A device whose type is not known offers no channel, but its readings are passed over by
            // the channel count of its own device record.
            int64_t readings = sel_.DevChanCount[i];
            if (readings == 0) readings = std::max<int16_t>(recChanCount_[sel_.DevAddress[i] - 1], 0);
            // Device blocks that use more values than the record holds: the log file is corrupt.
            if (consumed + readings > n) {
                stop_ = Stop::Corrupt;
                return dat::Content::Stop;
            }
            // Readings beyond the 32 channels a device can have are passed over after the chosen ones.
            const int64_t held = std::min<int64_t>(readings, dat::kMaxLogChannels);
            const unsigned char *p = in_.Take(static_cast<std::size_t>(held) * 4);
            if (!p) return dat::Content::Short;
            // Each chosen reading is "," and its number; an error marker leaves the field empty.
            const std::size_t base =
                commasAt + static_cast<std::size_t>(prefix_[i][dat::kMaxLogChannels - 1]) - chosen.size() + 1;
            for (std::size_t j = 0; j < chosen.size(); ++j) {
                const uint32_t bits = dat::U32(p + 4 * chosen[j]);
                if (bits == dat::kLogErrorMarkerBits) continue;
                chunk.at.push_back(static_cast<uint32_t>(base + j));
                chunk.bits.push_back(bits);
            }
            if (readings > held && !in_.Skip(static_cast<uint64_t>(readings - held) * 4)) return dat::Content::Short;
            consumed += readings;
            if (consumed < n) {
                if (!in_.Single(address)) return dat::Content::Short;
                ++consumed;
            }
        }
    }
    // Blocks of devices that the list does not hold in its order are passed over whole.
    if (consumed < n && !in_.Skip(static_cast<uint64_t>(n - consumed) * 4)) return dat::Content::Short;
    return dat::Content::Taken;
}

dat::Content Converter::eventRecord(int64_t n) {
    static const char *const kEventText[2][2] = {{"Hi to Lo", "Lo to Hi"}, {"Low", "High"}};
    // A record cut short leaves none of its rows.
    std::string &rows = out_.Text();
    int64_t consumed = 0;
    while (consumed < n) {
        float a, e;
        // A block that does not fit in the rest of the record, or whose event index cannot be used:
        // the rest of the record is passed over; the rows of the blocks before it stay.
        if (consumed + 2 > n) return passOver(n - consumed);
        if (!in_.Single(a) || !in_.Single(e)) return dat::Content::Short;
        consumed += 2;
        if (!isWhole(e) || e < 0 || static_cast<double>(e) + 1 > static_cast<double>((n - consumed) / 3))
            return passOver(n - consumed);
        // Events of an address outside the network give no row, like those of a device not in the list.
        const bool onNetwork = isWhole(a) && a >= 1 && a <= dat::kMaxLogDevices;
        const int16_t k = onNetwork ? addressMap_[static_cast<int>(a) - 1] : int16_t {-1};
        for (int64_t ev = 0; ev <= static_cast<int64_t>(e); ++ev) {
            const unsigned char *p = in_.Take(12);
            if (!p) return dat::Content::Short;
            consumed += 3;
            const float v1 = dat::F32(p), v2 = dat::F32(p + 4), v3 = dat::F32(p + 8);
            // An event whose values are no day, month and channel, time of day, and milliseconds, kind
            // and level gives no row.
            if (!isWhole(v1) || v1 < 0 || v1 > 999999 || !isWhole(v2) || v2 < 0 || v2 > 999999 || !isWhole(v3) ||
                v3 < 0 || v3 > 99999)
                continue;
            const auto w1 = static_cast<unsigned>(v1), w2 = static_cast<unsigned>(v2), w3 = static_cast<unsigned>(v3);
            const unsigned channel = w1 % 100, month = w1 / 100 % 100, day = w1 / 10000;
            // Events of a channel outside 1 to 32, of a device the list does not hold, or of a channel
            // not chosen give no row.
            if (channel < 1 || channel > dat::kMaxLogChannels) continue;
            if (k < 0 || !sel_.Chosen(static_cast<std::size_t>(k), static_cast<int>(channel) - 1)) continue;
            if (!decemberSeen_ && month == 12) {
                decemberSeen_ = true;
            } else if (decemberSeen_ && month == 1) {
                setYear(recordingYear_ + 1);
                decemberSeen_ = false;
            }
            // "dd-mm-yyyy","hh:mm:ss",mmm, commas up to the channel's column, the event's text.
            const std::string_view text = kEventText[w3 / 10 % 10 != 0][w3 % 10 != 0];
            const std::size_t commas = static_cast<std::size_t>(prefix_[k][channel - 1]);
            const std::size_t rowStart = rows.size();
            rows.resize(rowStart + 32 + yearText_.size() + commas + text.size());
            char *w = rows.data() + rowStart;
            *w++ = '"';
            w = putPair(w, day);
            *w++ = '-';
            w = putPair(w, month);
            *w++ = '-';
            std::memcpy(w, yearText_.data(), yearText_.size());
            w += yearText_.size();
            std::memcpy(w, "\",\"", 3);
            w = putPair(w + 3, w2 / 10000);
            *w++ = ':';
            w = putPair(w, w2 / 100);
            *w++ = ':';
            w = putPair(w, w2);
            std::memcpy(w, "\",", 2);
            w[2] = static_cast<char>('0' + w3 / 100 / 100 % 10);
            w = putPair(w + 3, w3 / 100);
            std::memset(w, ',', commas);
            w += commas;
            *w++ = '"';
            std::memcpy(w, text.data(), text.size());
            w += text.size();
            std::memcpy(w, "\"\r\n", 3);
            rows.resize(static_cast<std::size_t>(w + 3 - rows.data()));
        }
    }
    return dat::Content::Taken;
}

}  // namespace

namespace {
Converter *g_running = nullptr;  // the conversion running now
}  // namespace

ConversionResult ConvertLogFile(const ConversionSelection &Selection, ConversionHost &Host,
                                const ConversionOptions &Options) {
    Converter converter(Selection, Host, Options);
    g_running = &converter;
    struct Ended {
        ~Ended() { g_running = nullptr; }
    } ended;
    return converter.Run();
}

bool AbandonRunningConversion(std::string *LogPath, std::string *UnfinishedPath) {
    return g_running && g_running->Abandon(LogPath, UnfinishedPath);
}
