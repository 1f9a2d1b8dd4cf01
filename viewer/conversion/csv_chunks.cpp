#include "conversion/csv_chunks.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "shared/numbers.h"

void CsvChunk::Format() {
    if (at.empty()) {  // nothing to write in: the text is the piece
        bytes = std::move(text);
        text = std::string();
        return;
    }
    // Room for every reading at its longest, and 16 bytes to spare for the short copies below.
    bytes.resize(text.size() + bits.size() * kMaxRealTextChars + 16);
    text.append(16, '\0');
    const char *t = text.data();
    char *w = bytes.data();
    std::size_t from = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // Mostly the comma before the reading: copied as 16 bytes, the spare ones overwritten next.
        const std::size_t n = at[i] - from;
        if (n <= 16)
            std::memcpy(w, t + from, 16);
        else
            std::memcpy(w, t + from, n);
        w += n;
        from = at[i];
        float v;
        std::memcpy(&v, &bits[i], 4);
        w = PutRealText(w, v);
    }
    const std::size_t rest = text.size() - 16 - from;
    std::memcpy(w, t + from, rest);
    bytes.resize(static_cast<std::size_t>(w + rest - bytes.data()));
    text = std::string();
    at = {};
    bits = {};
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
