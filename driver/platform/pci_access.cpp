// pci_access.cpp - see pci_access.h for the layer's contract, the local address mapping and the
// simulated card's socket protocol.
#include "pci_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace cardlink::pci {
namespace {

// Reads a small text file whole (at most 63 bytes); false when it cannot be read.
bool ReadSmallFile(const std::string &path, std::string &text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[64];
    ssize_t n;
    do {
        n = ::read(fd, buf, sizeof buf - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) return false;
    text.assign(buf, static_cast<size_t>(n));
    return true;
}

// Parses the number of a small text file (a sysfs id "0x10b5\n" in base 16, the driver version in base
// 10): the number, trailing blanks and line ends allowed; -1 when the text is no number from 0 to max.
long ParseNumber(const std::string &text, int base, long max) {
    const char *s = text.c_str();
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, base);
    if (end == s || errno != 0 || v < 0 || v > max) return -1;
    while (*end == '\n' || *end == ' ' || *end == '\t' || *end == '\r') ++end;
    return *end == '\0' ? v : -1;
}

bool HasId(const std::string &folder, const char *file, long want) {
    std::string text;
    return ReadSmallFile(folder + "/" + file, text) && ParseNumber(text, 16, 0xFFFF) == want;
}

// The names of all matching functions under the root, sorted (sysfs names are
// domain:bus:device.function in fixed-width hexadecimal, so this is bus order).
std::vector<std::string> FindCards(const std::string &root) {
    std::vector<std::string> names;
    DIR *dir = ::opendir(root.c_str());
    if (!dir) return names;
    while (dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::string folder = root + "/" + e->d_name;
        if (HasId(folder, "vendor", kPlxVendorId) && HasId(folder, "device", kPlx9050DeviceId))
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A real card's BAR, mapped into memory.
class MappedCard final : public Card {
public:
    MappedCard(int fd, volatile uint8_t *base, uint64_t size) : fd_(fd), base_(base), size_(size) {}
    ~MappedCard() override {
        if (base_) ::munmap(const_cast<uint8_t *>(base_), size_);
        ::close(fd_);
    }
    uint8_t ReadByte(uint32_t localAddress) override {
        uint64_t off = Offset(localAddress);
        if (off >= size_) return 0xFF;
        if (base_) return base_[off];
        uint8_t v = 0xFF;
        if (::pread(fd_, &v, 1, static_cast<off_t>(off)) != 1) return 0xFF;
        return v;
    }
    void WriteByte(uint32_t localAddress, uint8_t value) override {
        uint64_t off = Offset(localAddress);
        if (off >= size_) return;
        if (base_) {
            base_[off] = value;
            return;
        }
        [[maybe_unused]] ssize_t n = ::pwrite(fd_, &value, 1, static_cast<off_t>(off));
    }

private:
    // The 9050's window decode: local address L lies at offset L & (size - 1) (see the header).
    uint64_t Offset(uint32_t localAddress) const { return localAddress & (size_ - 1); }

    int fd_;
    volatile uint8_t *base_;  // nullptr: use pread/pwrite
    uint64_t size_;           // a power of two
};

// A simulated card behind a Unix stream socket.
class SocketCard final : public Card {
public:
    explicit SocketCard(int fd) : fd_(fd) {}
    ~SocketCard() override { ::close(fd_); }

    uint8_t ReadByte(uint32_t localAddress) override {
        if (broken_) return 0xFF;
        uint8_t req[5];
        Encode(req, kSocketRead, localAddress);
        if (!SendAll(req, sizeof req)) return Break();
        uint8_t v;
        if (Receive(&v, 1) != 1) return Break();
        return v;
    }
    void WriteByte(uint32_t localAddress, uint8_t value) override {
        if (broken_) return;
        uint8_t req[6];
        Encode(req, kSocketWrite, localAddress);
        req[5] = value;
        if (!SendAll(req, sizeof req)) Break();
    }

    void ReadSequence(const uint32_t *localAddresses, uint8_t *dst, size_t n) override {
        for (size_t done = 0; done < n;) {
            size_t count = std::min(n - done, kSocketBatchMax);
            size_t got = broken_ ? 0 : ReadBatch(localAddresses + done, dst + done, count);
            if (got < count) {
                Break();
                std::fill(dst + done + got, dst + n, static_cast<uint8_t>(0xFF));
                return;
            }
            done += count;
        }
    }

private:
    static void PutAddress(uint8_t *p, uint32_t a) {
        p[0] = static_cast<uint8_t>(a >> 24);
        p[1] = static_cast<uint8_t>(a >> 16);
        p[2] = static_cast<uint8_t>(a >> 8);
        p[3] = static_cast<uint8_t>(a);
    }
    static void Encode(uint8_t *req, char op, uint32_t a) {
        req[0] = static_cast<uint8_t>(op);
        PutAddress(req + 1, a);
    }
    // One batch request of `count` reads (at most kSocketBatchMax); answers how many of their values
    // arrived (fewer when the server failed).
    size_t ReadBatch(const uint32_t *localAddresses, uint8_t *dst, size_t count) {
        std::vector<uint8_t> req(3 + count * 4);
        req[0] = static_cast<uint8_t>(kSocketBatch);
        req[1] = static_cast<uint8_t>(count >> 8);
        req[2] = static_cast<uint8_t>(count);
        for (size_t i = 0; i < count; ++i) PutAddress(req.data() + 3 + i * 4, localAddresses[i]);
        if (!SendAll(req.data(), req.size())) return 0;
        return Receive(dst, count);
    }
    uint8_t Break() {
        broken_ = true;
        return 0xFF;
    }
    bool SendAll(const uint8_t *p, size_t n) {
        while (n > 0) {
            ssize_t k = ::send(fd_, p, n, MSG_NOSIGNAL);
            if (k < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            p += k;
            n -= static_cast<size_t>(k);
        }
        return true;
    }
    // Takes n answer bytes, each wait for more lasting at most kSocketReadTimeoutMs; answers how many
    // arrived before the server fell silent or went away. The reader blocks in poll() while it waits,
    // so a loaded machine gives the server the processor rather than a spinning reader.
    size_t Receive(uint8_t *dst, size_t n) {
        size_t got = 0;
        while (got < n) {
            ssize_t k = ::recv(fd_, dst + got, n - got, MSG_DONTWAIT);
            if (k > 0) {
                got += static_cast<size_t>(k);
                continue;
            }
            if (k == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return got;  // closed or failed
            pollfd p {fd_, POLLIN, 0};
            int r = ::poll(&p, 1, kSocketReadTimeoutMs);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return got;  // silent for too long
        }
        return got;
    }

    int fd_;
    bool broken_ = false;
};

std::unique_ptr<Card> OpenSocketCard(const std::string &folder, const std::string &path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::string target = path;
    int dirFd = -1;
    if (target.size() >= sizeof addr.sun_path) {
        // A deep tree: reach the socket through the folder's descriptor, which gives a short path.
        dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            ::close(fd);
            return nullptr;
        }
        target = "/proc/self/fd/" + std::to_string(dirFd) + "/resource" + std::to_string(kLocalSpace0Bar);
    }
    std::memcpy(addr.sun_path, target.c_str(), target.size() + 1);
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    } while (r < 0 && errno == EINTR);
    if (dirFd >= 0) ::close(dirFd);
    if (r < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketCard>(fd);
}

std::unique_ptr<Card> OpenMappedCard(const std::string &path, const struct stat &st) {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // A BAR window is a power of two in size; anything else is not a resource of the card.
    if (size == 0 || (size & (size - 1)) != 0) return nullptr;
    int fd = ::open(path.c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
    if (fd < 0) return nullptr;
    void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    volatile uint8_t *base = p == MAP_FAILED ? nullptr : static_cast<volatile uint8_t *>(p);
    return std::make_unique<MappedCard>(fd, base, size);
}

}  // namespace

void Card::ReadBlock(uint32_t localAddress, uint8_t *dst, size_t n) {
    std::vector<uint32_t> addresses(n);
    for (size_t i = 0; i < n; ++i) addresses[i] = localAddress + static_cast<uint32_t>(i);
    ReadSequence(addresses.data(), dst, n);
}

std::string PciRoot() {
    const char *env = std::getenv("CARDLINK_PCI_ROOT");
    if (env && *env) return env;
    return "/sys/bus/pci/devices";
}

int DriverVersion() {
    std::string root = PciRoot();
    DIR *dir = ::opendir(root.c_str());
    if (!dir) return -1;
    ::closedir(dir);
    std::string text;
    std::string versionPath = root + "/" + kDriverVersionFile;
    struct stat st;
    if (::stat(versionPath.c_str(), &st) != 0) return kLayerVersion;
    if (!S_ISREG(st.st_mode) || !ReadSmallFile(versionPath, text)) return 0;
    long v = ParseNumber(text, 10, 1000000);
    return v < 0 ? 0 : static_cast<int>(v);  // a version that cannot be told counts as 0, too old
}

std::unique_ptr<Card> OpenCard(int n) {
    if (n < 0) return nullptr;
    std::string root = PciRoot();
    std::vector<std::string> cards = FindCards(root);
    if (static_cast<size_t>(n) >= cards.size()) return nullptr;
    std::string folder = root + "/" + cards[static_cast<size_t>(n)];
    std::string path = folder + "/resource" + std::to_string(kLocalSpace0Bar);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return nullptr;
    if (S_ISSOCK(st.st_mode)) return OpenSocketCard(folder, path);
    if (S_ISREG(st.st_mode)) return OpenMappedCard(path, st);
    return nullptr;
}

}  // namespace cardlink::pci
