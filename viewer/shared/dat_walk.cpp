#include "shared/dat_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shared/files.h"

namespace dat {

FileSource::~FileSource() { Close(); }

bool FileSource::Open(const std::string &path, std::string *error, std::size_t bufferBytes) {
    Close();
    std::string why;
    fd_ = OpenOrdinaryFile(path, &why);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        if (error) *error = fd_ < 0 ? why : std::strerror(errno);
        owned_ = true;
        Close();
        return false;
    }
    owned_ = true;
    length_ = static_cast<uint64_t>(st.st_size);
    limit_ = UINT64_MAX;
    // No larger than the file needs (a file that grows while it is read is read in more pieces).
    const uint64_t want = std::min<uint64_t>(length_ + 64, bufferBytes);
    buf_.resize(std::max<std::size_t>(4096, static_cast<std::size_t>(want)));
    pos_ = end_ = 0;
    taken_ = 0;
    error_ = 0;
    return true;
}

void FileSource::Attach(int fd, uint64_t from, uint64_t to, std::size_t bufferBytes) {
    Close();
    fd_ = fd;
    owned_ = false;
    length_ = limit_ = to;
    buf_.resize(std::max<std::size_t>(4096, static_cast<std::size_t>(std::min<uint64_t>(to - from + 64, bufferBytes))));
    pos_ = end_ = 0;
    taken_ = from;
    error_ = 0;
}

void FileSource::Close() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
}

bool FileSource::Fill(std::size_t n) {
    if (fd_ < 0) return false;
    // Move what is left to the front, then read until n bytes are there or the file ends.
    const std::size_t left = end_ - pos_;
    if (left) std::memmove(buf_.data(), buf_.data() + pos_, left);
    taken_ += pos_;
    pos_ = 0;
    end_ = left;
    if (n > buf_.size()) buf_.resize(n);
    while (end_ < n) {
        const uint64_t at = taken_ + end_;
        if (at >= limit_) return false;
        const std::size_t room = static_cast<std::size_t>(std::min<uint64_t>(buf_.size() - end_, limit_ - at));
        const ssize_t got = ::pread(fd_, buf_.data() + end_, room, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error_ = errno;
        if (got <= 0) return false;
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

bool FileSource::Skip(uint64_t n) {
    const std::size_t inBuffer = end_ - pos_;
    if (n <= inBuffer) {
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    // Beyond the buffer: the next read starts there, unless the file ends first.
    const uint64_t target = Position() + n;
    if (target > limit_) return false;
    if (target > length_) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || target > static_cast<uint64_t>(st.st_size)) return false;
    }
    taken_ = target;
    pos_ = end_ = 0;
    return true;
}

}  // namespace dat
