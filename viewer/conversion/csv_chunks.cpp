#include "conversion/csv_chunks.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>

#include "shared/numbers.h"

namespace {

// Two digits of v % 100 from the pair table; answers the end.
char *putPair(char *w, unsigned v) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::memcpy(w, kPairs + 2 * (v % 100), 2);
    return w + 2;
}

// "\",\"hh:mm:ss\",mmm": the pairs of hhmmss as they stand (no carry) and the milliseconds' three
// digits; 16 bytes.
char *putClock(char *w, unsigned hhmmss, unsigned ms) {
    std::memcpy(w, "\",\"", 3);
    w = putPair(w + 3, hhmmss / 10000);
    *w++ = ':';
    w = putPair(w, hhmmss / 100);
    *w++ = ':';
    w = putPair(w, hhmmss);
    std::memcpy(w, "\",", 2);
    w[2] = static_cast<char>('0' + ms / 100 % 10);
    return putPair(w + 3, ms);
}

// An event's row from its time on: its clock, the commas up to its channel's column, its text, the
// line's end.
char *putEventEnd(char *w, uint32_t clock, unsigned commas) {
    static constexpr std::string_view kEventText[4] = {"\"Hi to Lo\"\r\n", "\"Lo to Hi\"\r\n", "\"Low\"\r\n",
                                                       "\"High\"\r\n"};
    w = putClock(w, clock & 0xFFFFF, clock >> 20 & 0x3FF);
    std::memset(w, ',', commas);
    w += commas;
    const std::string_view text = kEventText[clock >> 30];
    std::memcpy(w, text.data(), text.size());
    return w + text.size();
}

}  // namespace

void CsvChunk::Format() {
    plain_ = at.empty();
    if (plain_) return;  // nothing to write in: the text is the piece
    // Room for every insert at its longest, and 16 bytes to spare for the short copies below.
    const std::size_t need = text.size() + extra + 16;
    if (need > outCapacity_) {
        out_ = std::make_unique_for_overwrite<char[]>(need);
        outCapacity_ = need;
    }
    const std::size_t textSize = text.size();
    text.append(16, '\0');
    const char *t = text.data();
    char *w = out_.get();
    std::size_t from = 0;
    unsigned eventCommas = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // Mostly a comma or two before the insert: copied as 16 bytes, the spare ones overwritten next.
        const std::size_t offset = at[i] & 0x0FFFFFFF, n = offset - from;
        if (n <= 16)
            std::memcpy(w, t + from, 16);
        else
            std::memcpy(w, t + from, n);
        w += n;
        from = offset;
        const uint32_t v = values[i];
        switch (static_cast<Kind>(at[i] >> 28)) {
        case Kind::Reading: w = PutRealText(w, std::bit_cast<float>(v)); break;
        case Kind::ScanClock: w = putClock(w, v / 1000, v % 1000); break;
        case Kind::Commas:
            std::memset(w, ',', v);
            w += v;
            break;
        case Kind::EventStart:
            *w++ = '"';
            w = putPair(w, v & 0xFF);
            *w++ = '-';
            w = putPair(w, v >> 8 & 0xFF);
            *w++ = '-';
            eventCommas = v >> 16;
            break;
        case Kind::EventClock: w = putEventEnd(w, v, eventCommas); break;
        }
    }
    std::memcpy(w, t + from, textSize - from);
    outSize_ = static_cast<std::size_t>(w + (textSize - from) - out_.get());
    text.resize(textSize);
}

void CsvChunk::Clear() {
    text.clear();
    at.clear();
    values.clear();
    extra = 0;
    outSize_ = 0;
    plain_ = false;
}

ChunkPipeline::ChunkPipeline(int workers, std::size_t inFlight)
    : inFlight_(inFlight < 1 ? 1 : inFlight), wantWorkers_(workers < 0 ? 0 : workers) {}

ChunkPipeline::~ChunkPipeline() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread &t : workers_) t.join();
}

void ChunkPipeline::Put(std::unique_ptr<CsvChunk> chunk) {
    auto slot = std::make_shared<Slot>();
    slot->chunk = std::move(chunk);
    // The workers start with a second piece: a small log, one piece in all, needs none.
    if (workers_.empty() && ++puts_ > 1 && wantWorkers_ > 0) {
        for (int i = 0; i < wantWorkers_; ++i) workers_.emplace_back([this] { work(); });
    }
    order_.push_back(slot);
    // A piece without readings (event rows, headers) is finished as it stands.
    if (workers_.empty() || slot->chunk->at.empty()) {
        slot->chunk->Format();
        slot->ready = true;
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.push_back(std::move(slot));
    }
    jobReady_.notify_one();
}

std::unique_ptr<CsvChunk> ChunkPipeline::Take(std::chrono::milliseconds wait) {
    if (order_.empty()) return nullptr;
    std::shared_ptr<Slot> front = order_.front();
    std::unique_lock<std::mutex> hold(lock_);
    if (!chunkReady_.wait_for(hold, wait, [&] { return front->ready; })) return nullptr;
    hold.unlock();
    order_.pop_front();
    if (front->failure) std::rethrow_exception(front->failure);
    return std::move(front->chunk);
}

void ChunkPipeline::work() {
    // The workers yield to the thread that converts, which runs the window's messages (the poll tick),
    // when processors are scarce. On Linux each thread has its own nice value.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::min(nice + 5, 19));
    for (;;) {
        std::shared_ptr<Slot> slot;
        {
            std::unique_lock<std::mutex> hold(lock_);
            jobReady_.wait(hold, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            slot = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::exception_ptr failure;
        try {
            slot->chunk->Format();
        } catch (...) {  // out of memory: thrown again on the converting thread
            failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            slot->failure = failure;
            slot->ready = true;
        }
        chunkReady_.notify_all();
    }
}
