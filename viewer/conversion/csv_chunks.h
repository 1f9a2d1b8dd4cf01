// The CSV file in pieces: the conversion reads the log and builds each piece's text with the places
// where its readings go; the readings' numbers, most of the work, are written in by worker threads while
// the conversion reads on, and the finished pieces are taken back in their order to be written.
#ifndef TELLARC_CONVERSION_CSV_CHUNKS_H
#define TELLARC_CONVERSION_CSV_CHUNKS_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shared/numbers.h"

// A piece of the CSV file: its literal text, and the places in it where generated text goes, each with
// what goes there (an insert); Format gives the piece's bytes. A piece and its buffers are used again
// for the next piece once written, so that a conversion does not free and grow them piece by piece.
//
// The converting thread only parses the log and notes values; the worker threads write the text that
// costs: the readings' numbers, the rows' clocks, the event rows and the commas of empty rows.
struct CsvChunk {
    // What an insert writes, from its value.
    enum class Kind : uint32_t {
        Reading,     // a reading: the single of these bit patterns as RealText
        ScanClock,   // "\",\"hh:mm:ss\",mmm" of a scan row's nine time digits (as they stand, no carry)
        Commas,      // as many commas as the value
        EventStart,  // "\"dd-mm-" and, at the row's end, its commas and event text: the day, the month,
                     // the commas and the text's index (see EventStartValue)
        EventClock,  // "\",\"hh:mm:ss\",mmm" of an event's time of day and its milliseconds (EventClockValue)
    };
    static constexpr uint32_t EventStartValue(unsigned day, unsigned month, unsigned commas) {
        return day | month << 8 | commas << 16;
    }
    static constexpr uint32_t EventClockValue(unsigned timeOfDay, unsigned ms, unsigned text) {
        return timeOfDay | ms << 20 | text << 30;
    }
    // Offsets within a piece stay far below 2^28; the kind is kept above them.
    static constexpr std::size_t kMaxTextBytes = std::size_t {1} << 28;

    // Where a record starts, to take it back when it is cut short or refused.
    struct Mark {
        std::size_t text = 0, inserts = 0, extra = 0;
    };

    std::string text;
    std::vector<uint32_t> at;      // offset in text of each insert (kind in the top bits), in order
    std::vector<uint32_t> values;  // each insert's value
    std::size_t extra = 0;         // the most bytes the inserts write in all

    // Notes an insert at the end of the text, or at offset; longest is the most bytes it writes.
    void Add(Kind kind, uint32_t value, std::size_t longest) { AddAt(text.size(), kind, value, longest); }
    void AddAt(std::size_t offset, Kind kind, uint32_t value, std::size_t longest) {
        at.push_back(static_cast<uint32_t>(offset) | static_cast<uint32_t>(kind) << 28);
        values.push_back(value);
        extra += longest;
    }
    void AddReadingAt(std::size_t offset, uint32_t bits) { AddAt(offset, Kind::Reading, bits, kMaxRealTextChars); }
    // What the piece will weigh in bytes, at most.
    std::size_t Weight() const { return text.size() + extra; }
    Mark Here() const { return {text.size(), at.size(), extra}; }
    void TakeBack(const Mark &m) {
        text.resize(m.text);
        at.resize(m.inserts);
        values.resize(m.inserts);
        extra = m.extra;
    }
    // Writes the text with every insert in its place; Bytes() is the finished piece until Clear.
    void Format();
    std::string_view Bytes() const { return plain_ ? std::string_view(text) : std::string_view(out_.get(), outSize_); }
    // Empties the piece for use again, keeping its buffers.
    void Clear();

private:
    std::unique_ptr<char[]> out_;  // the finished piece (not zeroed: every byte up to outSize_ is written)
    std::size_t outCapacity_ = 0, outSize_ = 0;
    bool plain_ = false;  // no inserts: the text itself is the piece
};

// Formats pieces on worker threads, or on the calling thread when there are none, and hands them back
// in the order they came.
class ChunkPipeline {
public:
    // workers: threads beside the caller (0 = format on the caller); inFlight: pieces at most on their
    // way before Put waits for the oldest.
    ChunkPipeline(int workers, std::size_t inFlight);
    ~ChunkPipeline();
    ChunkPipeline(const ChunkPipeline &) = delete;
    ChunkPipeline &operator=(const ChunkPipeline &) = delete;

    // Hands a piece on to be formatted.
    void Put(std::unique_ptr<CsvChunk> chunk);
    // The oldest piece once formatted; nullptr when none is on its way, or when it is not ready
    // within wait. What formatting it threw is thrown here.
    std::unique_ptr<CsvChunk> Take(std::chrono::milliseconds wait);
    // True when as many pieces are on their way as may be.
    bool Full() const { return order_.size() >= inFlight_; }
    bool Empty() const { return order_.empty(); }

private:
    struct Slot {
        std::unique_ptr<CsvChunk> chunk;
        bool ready = false;
        std::exception_ptr failure;  // what Format threw on a worker
    };
    void work();

    const std::size_t inFlight_;
    std::deque<std::shared_ptr<Slot>> order_;  // every piece on its way, oldest first (caller's only)
    std::mutex lock_;
    std::condition_variable jobReady_, chunkReady_;
    std::deque<std::shared_ptr<Slot>> jobs_;  // pieces not yet taken by a worker
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    int wantWorkers_;
    int puts_ = 0;
};

#endif
