// The walk over a log file's whole pieces (shared/dat_walk.h), as the logger walks a file at a log's
// start and after a cut, checked against an oracle. The input builds a file of recordings with known
// piece boundaries (headers of fuzzed comments, devices and labels; data records of fuzzed counts and
// singles) and a cut at a fuzzed offset: walked from the beginning, and from a fuzzed boundary at or
// below the cut, over the bytes in memory and through a file, the walk must end at the largest
// boundary at or below the cut, and say Short exactly when the cut falls inside a piece. The input
// is also walked as a file's bytes as they stand: whole pieces within them, found again when the
// bytes end right after them.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shared/dat_walk.h"

namespace {
void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "log_records fuzz: %s\n", what);
        std::abort();
    }
}

// The input, taken a value at a time (zeros once it is used up).
class Input {
public:
    Input(const uint8_t *data, std::size_t size) : d_(data), n_(size) {}
    unsigned Byte() { return at_ < n_ ? d_[at_++] : 0u; }
    unsigned Below(unsigned limit) { return (Byte() | Byte() << 8 | Byte() << 16) % limit; }
    std::string Bytes(std::size_t n) {
        std::string s;
        for (std::size_t k = 0; k < n; ++k) s += static_cast<char>(Byte());
        return s;
    }
    bool Left() const { return at_ < n_; }

private:
    const uint8_t *d_;
    std::size_t n_, at_ = 0;
};

void put16(std::string &out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out += static_cast<char>((v >> (8 * b)) & 0xFF);
}
void putSingle(std::string &out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put32(out, u);
}

// A recording header: a comment record and a device record, of fuzzed lengths and contents.
void header(Input &in, std::string &out) {
    putSingle(out, dat::kTagComment);
    put16(out, static_cast<int>(in.Below(2)));
    const unsigned comment = in.Below(90);
    put16(out, static_cast<int>(comment));
    out += in.Bytes(comment);
    putSingle(out, dat::kTagDevices);
    put32(out, in.Byte() | in.Byte() << 8 | in.Byte() << 16 | in.Byte() << 24);
    const unsigned devices = in.Below(4);
    put16(out, static_cast<int>(devices));
    for (unsigned d = 0; d < devices; ++d) {
        put16(out, static_cast<int>(in.Below(60)));
        out += in.Bytes(dat::kTypeCodeWidth);
        const unsigned channels = in.Below(5);
        put16(out, static_cast<int>(channels));
        out += in.Bytes(channels * (dat::kLabelWidth + dat::kUnitWidth));
    }
}

// A data record: a fuzzed time and a fuzzed count of fuzzed singles.
void dataRecord(Input &in, std::string &out) {
    putSingle(out, dat::kTagData);
    out += in.Bytes(4);
    const unsigned n = in.Byte() % 4 == 0 ? in.Below(3000) : in.Below(40);
    putSingle(out, static_cast<float>(n));
    out += in.Bytes(4 * n);
}

struct Built {
    std::string bytes;
    std::vector<uint64_t> boundaries;  // 0 and the end of every piece, ascending
};

Built build(Input &in) {
    Built b;
    b.boundaries.push_back(0);
    for (int piece = 0; piece < 12 && (piece == 0 || in.Left()); ++piece) {
        if (piece == 0 || in.Byte() % 5 == 0)
            header(in, b.bytes);
        else
            dataRecord(in, b.bytes);
        b.boundaries.push_back(b.bytes.size());
    }
    return b;
}

// Walks bytes from `from` as the logger does, over memory and through a file (a small buffer, so that
// pieces cross its refills).
void expectWalk(const std::string &bytes, uint64_t from, bool headerFirst, uint64_t want, dat::Met stop) {
    dat::RecordReader reader;
    dat::ByteSource memory(std::string_view(bytes).substr(from), from);
    const dat::PieceWalk m = dat::WalkPieces(memory, reader, headerFirst);
    check(m.whole == want, "the walk over memory did not end at the last boundary at or below the cut");
    check(m.stop == stop, "the walk over memory ended in the wrong way");

    static const int fd = memfd_create("log_records", MFD_CLOEXEC);
    check(fd >= 0 && ftruncate(fd, 0) == 0, "no memory file");
    check(pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "memory file not written");
    dat::FileSource file;
    file.Attach(fd, from, bytes.size(), 4096);
    const dat::PieceWalk f = dat::WalkPieces(file, reader, headerFirst);
    check(f.whole == want && f.stop == stop, "the walk through a file differs from the walk over memory");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The input's bytes as a file's: whole pieces lie within them and are found again on their own.
    {
        const std::string_view raw(reinterpret_cast<const char *>(data), size);
        dat::RecordReader reader;
        dat::ByteSource in(raw);
        const dat::PieceWalk w = dat::WalkPieces(in, reader, true);
        check(w.whole <= size, "whole pieces beyond the bytes");
        dat::ByteSource again(raw.substr(0, static_cast<std::size_t>(w.whole)));
        const dat::PieceWalk w2 = dat::WalkPieces(again, reader, true);
        check(w2.whole == w.whole && w2.stop == dat::Met::End, "whole pieces not found again at their end");
    }
    // Recordings built with known boundaries, cut at a fuzzed offset.
    Input in(data, size);
    const Built b = build(in);
    const uint64_t cut = in.Below(static_cast<unsigned>(b.bytes.size() + 1));
    const std::string cutBytes = b.bytes.substr(0, static_cast<std::size_t>(cut));
    const auto above = std::upper_bound(b.boundaries.begin(), b.boundaries.end(), cut);
    const uint64_t want = *(above - 1);
    const dat::Met stop = want == cut ? dat::Met::End : dat::Met::Short;
    expectWalk(cutBytes, 0, true, want, stop);
    const auto start = static_cast<std::size_t>(in.Below(static_cast<unsigned>(above - b.boundaries.begin())));
    expectWalk(cutBytes, b.boundaries[start], false, want, stop);
    return 0;
}
