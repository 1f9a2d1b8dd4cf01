// The walk over the records of a binary log file (.DAT, laid out as dat_layout.h says): the one place
// that knows where each record ends. The logger, the converter and the tests read a log through it,
// each with a reader of its own that takes what the records hold and keeps its own policy for what
// the walk cannot follow (the logger and the tests stop there; the converter passes over it).
//
// A walk reads from a source: the bytes of a file (FileSource) or bytes held in memory (ByteSource).
// A source gives the next n bytes in one piece (Take, nullptr when they end first, taking nothing),
// passes over n bytes (Skip, false when they end first), says whether any byte is left (AtEnd) and
// where the next byte stands in the file (Position).
#ifndef TELLARC_SHARED_DAT_WALK_H
#define TELLARC_SHARED_DAT_WALK_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shared/dat_layout.h"

namespace dat {

// Little-endian values from bytes, whatever the host's order.
inline uint32_t U32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline float F32(const unsigned char *p) {
    const uint32_t u = U32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline int16_t I16(const unsigned char *p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
inline int32_t I32(const unsigned char *p) { return static_cast<int32_t>(U32(p)); }

// A data record's count of singles is usable when it is a whole number from 0 to 2^31 - 1 (as a
// single holds it): any other value leaves the record's end unknown.
inline bool UsableCount(float n) { return std::isfinite(n) && n == std::trunc(n) && n >= 0 && n <= 2147483647.0f; }

// The bytes of a file, read front to back through a buffer.
class FileSource {
public:
    FileSource() = default;
    ~FileSource();
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    // Opens the file at path for reading (never through a link, an ordinary file only), read up to its
    // end as it grows; false with the reason in *error when it cannot.
    bool Open(const std::string &path, std::string *error, std::size_t bufferBytes = 256 * 1024);
    // Reads the open file fd, which stays the caller's, from offset `from` up to offset `to`, never
    // past it, without moving the file's own offset.
    void Attach(int fd, uint64_t from, uint64_t to, std::size_t bufferBytes = 1 << 20);
    void Close();
    // The file's length when it was opened (attached: `to`), and where the next byte stands.
    uint64_t Length() const { return length_; }
    uint64_t Position() const { return taken_ + pos_; }
    // True when a read met a failure of the file system (not the end of the file), and its errno.
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

    const unsigned char *Take(std::size_t n) {
        if (end_ - pos_ < n && !Fill(n)) return nullptr;
        const unsigned char *p = buf_.data() + pos_;
        pos_ += n;
        return p;
    }
    bool Skip(uint64_t n);
    bool AtEnd() { return pos_ == end_ && !Fill(1); }
    bool Single(float &v) {
        const unsigned char *p = Take(4);
        if (p) v = F32(p);
        return p != nullptr;
    }

private:
    // Makes at least n bytes available from pos_ (the buffer grows to n when it is smaller); false
    // when the file ends first.
    bool Fill(std::size_t n);

    int fd_ = -1;
    bool owned_ = false;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    uint64_t taken_ = 0;  // file offset of buf_[0]
    uint64_t length_ = 0;
    uint64_t limit_ = UINT64_MAX;  // no byte at or past this offset is read
    int error_ = 0;
};

// Bytes held in memory, standing at offset `at` of their file.
class ByteSource {
public:
    explicit ByteSource(std::string_view bytes, uint64_t at = 0) : b_(bytes), at_(at) {}
    const unsigned char *Take(std::size_t n) {
        if (n > b_.size() - pos_) return nullptr;
        const auto *p = reinterpret_cast<const unsigned char *>(b_.data()) + pos_;
        pos_ += n;
        return p;
    }
    bool Skip(uint64_t n) {
        if (n > b_.size() - pos_) return false;
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    bool AtEnd() const { return pos_ == b_.size(); }
    uint64_t Position() const { return at_ + pos_; }

private:
    std::string_view b_;
    uint64_t at_;
    std::size_t pos_ = 0;
};

// What one step of the walk met at its position.
enum class Met {
    End,        // no byte left
    Comment,    // a whole comment record
    Devices,    // a whole device record
    Data,       // a whole data record
    Filler,     // a single that is no record's tag, passed over
    Irregular,  // a record with a field the layout does not allow (a negative comment length, device
                // count or channel count, a count of singles that UsableCount refuses): the step ends
                // right after that field, whose record's end is unknown
    Short,      // the bytes end inside the record (or its tag)
    Stopped,    // the reader stopped the walk
};

// What a reader made of a data record's singles (Data).
enum class Content {
    Pass,   // none taken: the walk passes over them
    Taken,  // all taken from the source
    Short,  // the bytes ended first
    Stop,   // the reader stops the walk
};

// The reader a walk hands what it reads to, field by field in the file's order. A reader derives from
// this one and hides what it needs; each answers false (Data: Stop) to stop the walk there.
struct RecordReader {
    // A comment record: its log number and its text (no text when its length is negative, the step
    // then answering Irregular).
    bool Comment(int16_t /*logNo*/, std::string_view /*text*/) { return true; }
    // A device record: its date and its count of devices (negative: none follows, the step answering
    // Irregular once DevicesEnd was called).
    bool Devices(int32_t /*date*/, int16_t /*count*/) { return true; }
    // Device d (from 0) of the record, with a channel count of 0 or more; then its channels' entries,
    // each kLabelWidth bytes of label and kUnitWidth of unit.
    bool Device(int /*d*/, int16_t /*address*/, std::string_view /*typeCode*/, int16_t /*channels*/) { return true; }
    bool Channel(int /*d*/, int /*c*/, const unsigned char * /*entry*/) { return true; }
    // The device record ends: after its last device, or at a negative count (the step then answering
    // Irregular).
    bool DevicesEnd() { return true; }
    // A data record: its time, then its usable count n and its 4 x n bytes of singles.
    bool DataTime(float /*time*/) { return true; }
    template <class Source>
    Content Data(int64_t /*n*/, Source & /*in*/) {
        return Content::Pass;
    }
    // A whole piece of a piece walk (WalkPieces) ends at offset end.
    bool Piece(uint64_t /*end*/) { return true; }
};

namespace walk_detail {
template <class Source, class Reader>
Met comment(Source &in, Reader &reader) {
    const unsigned char *h = in.Take(4);
    if (!h) return Met::Short;
    const int16_t logNo = I16(h), n = I16(h + 2);
    if (n < 0) return reader.Comment(logNo, {}) ? Met::Irregular : Met::Stopped;
    const unsigned char *text = in.Take(static_cast<std::size_t>(n));
    if (!text) return Met::Short;
    return reader.Comment(logNo, std::string_view(reinterpret_cast<const char *>(text), static_cast<std::size_t>(n)))
               ? Met::Comment
               : Met::Stopped;
}

template <class Source, class Reader>
Met devices(Source &in, Reader &reader) {
    const unsigned char *h = in.Take(6);
    if (!h) return Met::Short;
    const int16_t count = I16(h + 4);
    if (!reader.Devices(I32(h), count)) return Met::Stopped;
    for (int d = 0; d < count; ++d) {
        const unsigned char *e = in.Take(2 + kTypeCodeWidth + 2);
        if (!e) return Met::Short;
        const int16_t channels = I16(e + 2 + kTypeCodeWidth);
        if (channels < 0) return reader.DevicesEnd() ? Met::Irregular : Met::Stopped;
        const std::string_view type(reinterpret_cast<const char *>(e + 2), kTypeCodeWidth);
        if (!reader.Device(d, I16(e), type, channels)) return Met::Stopped;
        for (int c = 0; c < channels; ++c) {
            const unsigned char *entry = in.Take(kLabelWidth + kUnitWidth);
            if (!entry) return Met::Short;
            if (!reader.Channel(d, c, entry)) return Met::Stopped;
        }
    }
    if (!reader.DevicesEnd()) return Met::Stopped;
    return count < 0 ? Met::Irregular : Met::Devices;
}

template <class Source, class Reader>
Met data(Source &in, Reader &reader) {
    const unsigned char *t = in.Take(4);
    if (!t) return Met::Short;
    if (!reader.DataTime(F32(t))) return Met::Stopped;
    const unsigned char *c = in.Take(4);
    if (!c) return Met::Short;
    const float count = F32(c);
    if (!UsableCount(count)) return Met::Irregular;
    const auto n = static_cast<int64_t>(count);
    switch (reader.Data(n, in)) {
    case Content::Pass: return in.Skip(static_cast<uint64_t>(n) * 4) ? Met::Data : Met::Short;
    case Content::Taken: return Met::Data;
    case Content::Short: return Met::Short;
    case Content::Stop: break;
    }
    return Met::Stopped;
}
}  // namespace walk_detail

// One step of the walk: reads the record at the source's position, handing it to the reader, and
// answers what it met. After Filler the source stands after the single passed over; after Irregular,
// after the field that is not allowed.
template <class Source, class Reader>
Met WalkRecord(Source &in, Reader &reader) {
    const unsigned char *p = in.Take(4);
    if (!p) return in.AtEnd() ? Met::End : Met::Short;
    const float tag = F32(p);
    if (tag == kTagData) return walk_detail::data(in, reader);
    if (tag == kTagComment) return walk_detail::comment(in, reader);
    if (tag == kTagDevices) return walk_detail::devices(in, reader);
    return Met::Filler;
}

// Where a walk over whole pieces stopped. A piece is a data record, or a recording header: a comment
// record with the device record that must follow it (a comment record alone begins no recording that a
// reader can use).
struct PieceWalk {
    uint64_t whole = 0;   // where the last whole piece ends (where the walk began when it found none)
    Met stop = Met::End;  // End: the bytes end right there; Short: they end inside the piece that
                          // begins there; Irregular: the bytes there begin no piece (or not the header
                          // that must come first); Stopped: the reader stopped the walk
};

// Walks whole pieces from the source's position, which must be where a piece begins, to the end of
// the bytes or the first place that begins no piece, handing every record to the reader and the end
// of every whole piece to reader.Piece. headerFirst: the first piece must be a recording header (the
// walk starts at the beginning of a file).
template <class Source, class Reader>
PieceWalk WalkPieces(Source &in, Reader &reader, bool headerFirst) {
    PieceWalk out {in.Position(), Met::End};
    for (bool first = true;; first = false) {
        Met met = WalkRecord(in, reader);
        if (met == Met::Comment) {
            // The header's device record; the bytes ending right after the comment cut the header short.
            met = WalkRecord(in, reader);
            if (met == Met::End) met = Met::Short;
            if (met != Met::Short && met != Met::Stopped && met != Met::Devices) met = Met::Irregular;
        } else if (met == Met::Devices || (met == Met::Data && first && headerFirst)) {
            met = Met::Irregular;  // a device record without its comment, or a recording without its header
        }
        if (met != Met::Devices && met != Met::Data) {
            out.stop = met == Met::End || met == Met::Short || met == Met::Stopped ? met : Met::Irregular;
            return out;
        }
        out.whole = in.Position();
        if (!reader.Piece(out.whole)) {
            out.stop = Met::Stopped;
            return out;
        }
    }
}

}  // namespace dat

#endif
