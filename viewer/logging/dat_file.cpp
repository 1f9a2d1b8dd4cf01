#include "logging/dat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "kit/runtime_error.h"
#include "logging/dat_format.h"
#include "shared/files.h"

void DatFile::Open(const std::string &path) {
    CloseQuietly();
    const WriteOpenResult opened = OpenFileForWriting(path, O_RDWR | O_CREAT);
    if (opened.fd < 0) RaiseOpenError(opened, path);
    struct stat st {};
    if (fstat(opened.fd, &st) != 0) {
        const int err = errno;
        ::close(opened.fd);
        RaiseFileError(err, path);
    }
    fd_ = opened.fd;
    end_ = static_cast<int64_t>(st.st_size);
    path_ = path;
    marks_.clear();
    mark(end_);
}

DatFile::Found DatFile::Look() const {
    struct stat open {
    }, named {};
    if (fstat(fd_, &open) != 0 || lstat(path_.c_str(), &named) != 0) return Found::Gone;
    if (open.st_nlink == 0 || open.st_dev != named.st_dev || open.st_ino != named.st_ino) return Found::Gone;
    const auto size = static_cast<int64_t>(open.st_size);
    return size < end_ ? Found::CutShort : size > end_ ? Found::Grown : Found::AsWritten;
}

void DatFile::CutBackToWholeRecord() {
    struct stat st {};
    if (fstat(fd_, &st) != 0) RaiseFileError(errno, path_);
    const auto size = static_cast<int64_t>(st.st_size);
    // Walk from the last noted record end at or below the cut, or from the file's beginning, a piece
    // at a time: a piece holds any whole record, so one that holds none ends the walk.
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), size);
    int64_t keep = after == marks_.begin() ? 0 : *(after - 1);
    std::string piece;
    for (;;) {
        readAt(keep, static_cast<std::size_t>(std::min<int64_t>(kWalkPiece, size - keep)), piece);
        const std::size_t whole = dat::WholeRecordsLength(piece);
        keep += static_cast<int64_t>(whole);
        if (whole == 0 || piece.size() < kWalkPiece) break;
    }
    if (::ftruncate(fd_, static_cast<off_t>(keep)) != 0) RaiseFileError(errno, path_);
    marks_.erase(after, marks_.end());
    end_ = keep;
    mark(keep);
}

void DatFile::readAt(int64_t offset, std::size_t length, std::string &out) const {
    out.resize(length);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd_, out.data() + got, length - got, static_cast<off_t>(offset) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseFileError(errno, path_);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
}

void DatFile::mark(int64_t offset) {
    if (!marks_.empty() && marks_.back() >= offset) return;
    if (marks_.size() == kMaxMarks) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < marks_.size(); k += 2) marks_[kept++] = marks_[k];
        marks_.resize(kept);
    }
    marks_.push_back(offset);
}

void DatFile::Append(std::string_view bytes, const std::vector<std::size_t> &recordEnds, std::size_t *kept) {
    if (fd_ < 0) RaiseError(kErrBadFile);
    std::size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(end_ + done));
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
    if (err == 0) {
        end_ += static_cast<int64_t>(done);
        mark(end_);
        if (kept) *kept = done;
        return;
    }
    // Keep the whole records that reached the file; cut off the piece of the one that did not fit.
    const auto whole = std::upper_bound(recordEnds.begin(), recordEnds.end(), done);
    const std::size_t keep = whole == recordEnds.begin() ? 0 : *(whole - 1);
    // Should the cut fail as well, the write's error is still the one reported.
    const int cut = ::ftruncate(fd_, static_cast<off_t>(end_ + keep));
    (void)cut;
    end_ += static_cast<int64_t>(keep);
    mark(end_);
    if (kept) *kept = keep;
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
