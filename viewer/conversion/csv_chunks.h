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
#include <thread>
#include <vector>

// A piece of the CSV file: its text without the readings, the place in the text of each reading and
// its single's bit pattern; Format gives the piece's bytes.
struct CsvChunk {
    std::string text;
    std::vector<uint32_t> at;    // offset in text where each reading goes, in order
    std::vector<uint32_t> bits;  // the readings
    std::string bytes;           // the finished piece

    // What the piece will weigh in bytes, about.
    std::size_t Weight() const { return text.size() + 8 * bits.size(); }
    // Keeps the first textSize bytes and readings count readings (a record taken back).
    void Truncate(std::size_t textSize, std::size_t readings) {
        text.resize(textSize);
        at.resize(readings);
        bits.resize(readings);
    }
    // Writes the text with each reading's number in its place into bytes.
    void Format();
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
