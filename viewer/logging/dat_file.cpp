#include "logging/dat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "kit/runtime_error.h"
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
}

bool DatFile::StillAsWritten() const {
    struct stat open {
    }, named {};
    if (fstat(fd_, &open) != 0 || lstat(path_.c_str(), &named) != 0) return false;
    return open.st_nlink > 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino &&
           static_cast<int64_t>(open.st_size) >= end_;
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
