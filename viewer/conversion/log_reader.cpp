#include "conversion/log_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/files.h"

LogReader::~LogReader() { Close(); }

bool LogReader::Open(const std::string &path, std::string *error, std::size_t bufferBytes) {
    Close();
    std::string why;
    fd_ = OpenOrdinaryFile(path, &why);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        if (error) *error = fd_ < 0 ? why : std::strerror(errno);
        Close();
        return false;
    }
    length_ = static_cast<uint64_t>(st.st_size);
    // No larger than the file needs (a file that grows while it is read is read in more pieces).
    const uint64_t want = length_ + 64 < bufferBytes ? length_ + 64 : bufferBytes;
    buf_.resize(want < 4096 ? 4096 : static_cast<std::size_t>(want));
    pos_ = end_ = 0;
    taken_ = 0;
    failed_ = false;
    return true;
}

void LogReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LogReader::Fill(std::size_t n) {
    if (fd_ < 0 || n > buf_.size()) return false;
    // Move what is left to the front, then read until n bytes are there or the file ends.
    const std::size_t left = end_ - pos_;
    if (left) std::memmove(buf_.data(), buf_.data() + pos_, left);
    taken_ += pos_;
    pos_ = 0;
    end_ = left;
    while (end_ < n) {
        const ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_ = true;
        if (got <= 0) return false;
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

bool LogReader::Bytes(std::size_t n, std::string &out) {
    out.clear();
    while (n) {
        const std::size_t step = n < buf_.size() ? n : buf_.size();
        const unsigned char *p = Take(step);
        if (!p) return false;
        out.append(reinterpret_cast<const char *>(p), step);
        n -= step;
    }
    return true;
}

bool LogReader::Skip(uint64_t n) {
    const std::size_t inBuffer = end_ - pos_;
    if (n <= inBuffer) {
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    // Beyond the buffer: move the file offset, unless the file ends first.
    const uint64_t target = Position() + n;
    if (target > length_) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || target > static_cast<uint64_t>(st.st_size)) return false;
    }
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) {
        failed_ = true;
        return false;
    }
    taken_ = target;
    pos_ = end_ = 0;
    return true;
}

HeaderStatus ReadLogHeader(const std::string &path, LogHeader &header, std::string *error) {
    header = LogHeader {};
    LogReader in;
    if (!in.Open(path, error, 64 * 1024)) return HeaderStatus::CannotOpen;
    float tag = 0;
    int16_t n = 0, count = 0;
    int32_t date = 0;
    if (!in.Single(tag) || tag != dat::kTagComment || !in.Int16(header.LogNo) || !in.Int16(n) || n < 0 || !in.Skip(n))
        return HeaderStatus::Corrupt;
    if (!in.Single(tag) || tag != dat::kTagDevices || !in.Int32(date) || !in.Int16(count) || count < 1 ||
        count > dat::kMaxLogDevices)
        return HeaderStatus::Corrupt;
    for (int d = 0; d < count; ++d) {
        LogDeviceEntry e;
        if (!in.Int16(e.Address) || e.Address < 1 || e.Address > dat::kMaxLogDevices ||
            !in.Bytes(dat::kTypeCodeWidth, e.TypeCode) || !in.Int16(e.ChanCount) || e.ChanCount < 0 ||
            e.ChanCount > dat::kMaxLogChannels ||
            !in.Skip(uint64_t(e.ChanCount) * (dat::kLabelWidth + dat::kUnitWidth)))
            return HeaderStatus::Corrupt;
        header.Devices.push_back(std::move(e));
    }
    return HeaderStatus::Ok;
}
