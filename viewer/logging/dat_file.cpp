#include "logging/dat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "kit/runtime_error.h"
#include "shared/dat_walk.h"
#include "shared/files.h"
#include "shared/records.h"

namespace {
// The largest pieces a log writes: a recording header with the longest comment and 50 devices of 32
// channels, and an event record of 50 devices with every event.
constexpr int64_t kLargestHeader =
    4 + 2 + 2 + INT16_MAX + 4 + 4 + 2 +
    dat::kMaxLogDevices * (2 + dat::kTypeCodeWidth + 2 + dat::kMaxLogChannels * (dat::kLabelWidth + dat::kUnitWidth));
constexpr int64_t kLargestRecord = 4 * (3 + dat::kMaxLogDevices * (2 + 3 * kMaxEvents));
constexpr int64_t kLargestPiece = std::max(kLargestHeader, kLargestRecord);
}  // namespace

struct DatFile::Walked {
    dat::PieceWalk pieces;
    Marks marks;
    int err = 0;
};

void DatFile::Marks::Add(int64_t offset) {
    if (!offsets_.empty() && offset - offsets_.back() < gap_) return;
    if (offsets_.size() == kMaxMarks) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < offsets_.size(); k += 2) offsets_[kept++] = offsets_[k];
        offsets_.resize(kept);
        gap_ = std::max<int64_t>(1, (offsets_.back() - offsets_.front()) / static_cast<int64_t>(kept));
    }
    offsets_.push_back(offset);
}

int64_t DatFile::Marks::AtOrBelow(int64_t at) const {
    const auto after = std::upper_bound(offsets_.begin(), offsets_.end(), at);
    return after == offsets_.begin() ? 0 : *(after - 1);
}

void DatFile::Marks::DropAbove(int64_t at) {
    offsets_.erase(std::upper_bound(offsets_.begin(), offsets_.end(), at), offsets_.end());
}

void DatFile::Open(const std::string &path) {
    CloseQuietly();
    const WriteOpenResult opened = OpenFileForWriting(path, O_RDWR | O_CREAT | O_APPEND);
    if (opened.fd < 0) RaiseOpenError(opened, path);
    struct stat st {};
    if (fstat(opened.fd, &st) != 0) {
        const int err = errno;
        ::close(opened.fd);
        RaiseFileError(err, path);
    }
    fd_ = opened.fd;
    end_ = static_cast<int64_t>(st.st_size);
    recordsEnd_ = end_;
    path_ = path;
    marks_.Clear();
    marks_.Add(end_);
}

int64_t DatFile::sizeNow() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0) RaiseFileError(errno, path_);
    return static_cast<int64_t>(st.st_size);
}

DatFile::Walked DatFile::walk(int fd, int64_t from, int64_t to, bool headerFirst) const {
    // Every piece boundary the walk passes is one a later walk may start from.
    struct Reader : dat::RecordReader {
        Marks *marks;
        bool Piece(uint64_t end) {
            marks->Add(static_cast<int64_t>(end));
            return true;
        }
    };
    Walked w;
    w.marks.Add(from);
    Reader reader;
    reader.marks = &w.marks;
    dat::FileSource in;
    in.Attach(fd, static_cast<uint64_t>(from), static_cast<uint64_t>(to));
    w.pieces = dat::WalkPieces(in, reader, headerFirst);
    w.err = in.Error();
    return w;
}

DatFile::Ending DatFile::CheckEnding(Runner run) {
    const int64_t size = end_;
    if (size == 0) return Ending::Whole;
    // The walk reads through a descriptor of its own, which stays valid whatever happens to this one.
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) RaiseFileError(errno, path_);
    Walked w;
    try {
        run([&] { w = walk(fd, 0, size, true); });
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (w.err != 0) RaiseFileError(w.err, path_);
    // Bytes that someone else added meanwhile are neither walked nor written over.
    if (sizeNow() != size) return Ending::Grown;
    recordsEnd_ = static_cast<int64_t>(w.pieces.whole);
    if (w.pieces.stop == dat::Met::End) {
        marks_ = std::move(w.marks);
        return Ending::Whole;
    }
    if (w.pieces.stop != dat::Met::Short || size - recordsEnd_ > kLargestPiece) return Ending::Unfollowable;
    if (::ftruncate(fd_, static_cast<off_t>(recordsEnd_)) != 0) RaiseFileError(errno, path_);
    marks_ = std::move(w.marks);
    end_ = recordsEnd_;
    return Ending::CutShort;
}

DatFile::Found DatFile::Look() const {
    struct stat open {
    }, named {};
    if (fstat(fd_, &open) != 0 || lstat(path_.c_str(), &named) != 0) return Found::Gone;
    if (open.st_nlink == 0 || open.st_dev != named.st_dev || open.st_ino != named.st_ino) return Found::Gone;
    const auto size = static_cast<int64_t>(open.st_size);
    return size < end_ ? Found::CutShort : size > end_ ? Found::Grown : Found::AsWritten;
}

bool DatFile::CutBackToWholeRecord() {
    const int64_t size = sizeNow();
    const int64_t from = marks_.AtOrBelow(size);
    Walked w = walk(fd_, from, size, false);
    if (w.err != 0) RaiseFileError(w.err, path_);
    recordsEnd_ = static_cast<int64_t>(w.pieces.whole);
    if (w.pieces.stop != dat::Met::End && w.pieces.stop != dat::Met::Short) return false;
    if (::ftruncate(fd_, static_cast<off_t>(recordsEnd_)) != 0) RaiseFileError(errno, path_);
    marks_.DropAbove(recordsEnd_);
    marks_.Add(recordsEnd_);
    end_ = recordsEnd_;
    return true;
}

bool DatFile::Append(std::string_view bytes, const std::vector<std::size_t> &recordEnds, std::size_t *kept) {
    if (fd_ < 0) RaiseError(kErrBadFile);
    std::size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) {
            err = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Where the bytes went: after the log's own end, unless someone else wrote meanwhile.
    struct stat st {};
    const int64_t size = fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    const int64_t expected = end_ + static_cast<int64_t>(done);
    if (err == 0) {
        *kept = done;
        if (size > expected) return false;
        end_ = expected;
        marks_.Add(end_);
        return true;
    }
    // Keep the whole records that reached the file; cut off the piece of the one that did not fit,
    // when it stands where it was written (should the cut fail as well, the write's error is still
    // the one reported).
    const auto whole = std::upper_bound(recordEnds.begin(), recordEnds.end(), done);
    const std::size_t keep = whole == recordEnds.begin() ? 0 : *(whole - 1);
    *kept = done;
    if (size == expected) {
        const int cut = ::ftruncate(fd_, static_cast<off_t>(end_ + static_cast<int64_t>(keep)));
        (void)cut;
        end_ += static_cast<int64_t>(keep);
        marks_.Add(end_);
        *kept = keep;
    }
    RaiseFileError(err, path_);
}

void DatFile::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) RaiseFileError(errno, path_);
}

void DatFile::CloseQuietly() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
