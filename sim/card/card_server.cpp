// card_server.cpp - the fake sysfs tree and the socket server of the simulated cards.
#include "card_server.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qepsim::card {
namespace {

bool WriteFile(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool MakeFolder(const std::string &path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

bool MakeFunction(const std::string &folder, const char *vendor, const char *device) {
    return MakeFolder(folder) && WriteFile(folder + "/vendor", std::string(vendor) + "\n") &&
           WriteFile(folder + "/device", std::string(device) + "\n");
}

std::string FunctionName(int bus) {
    char name[32];
    std::snprintf(name, sizeof name, "0000:%02x:00.0", bus);
    return name;
}

// Listens on the socket `name` in `folder`. A path too long for a socket address is reached through the
// folder's descriptor, as the driver's PCI layer reaches it.
int Listen(const std::string &folder, const std::string &name, std::string *error) {
    std::string path = folder + "/" + name;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::string target = path;
    int dirFd = -1;
    if (target.size() >= sizeof addr.sun_path) {
        dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            if (error) *error = "cannot serve " + path + ": " + std::strerror(errno);
            return -1;
        }
        target = "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
    }
    std::memcpy(addr.sun_path, target.c_str(), target.size() + 1);
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && ::listen(fd, 8) == 0;
    int saved = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!ok) {
        if (error) *error = "cannot serve " + path + ": " + std::strerror(saved);
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

CardServer::CardServer(std::string root, std::vector<SimCard *> cards)
    : root_(std::move(root)), cards_(std::move(cards)) {}

CardServer::~CardServer() { Stop(); }

std::string CardServer::CardFolder(int n) const { return root_ + "/" + FunctionName(n + 2); }

bool CardServer::SetDriverVersion(const std::string &root, int version) {
    std::string path = root + "/cardlink_driver_version";
    if (version < 0) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    return WriteFile(path, std::to_string(version) + "\n");
}

bool CardServer::Start(std::string *error) {
    if (!MakeFolder(root_) || !MakeFunction(root_ + "/" + FunctionName(0), "0x8086", "0x1237") ||
        !MakeFunction(root_ + "/" + FunctionName(1), "0x10b5", "0x9054")) {
        if (error) *error = "cannot build the PCI tree in " + root_ + ": " + std::strerror(errno);
        return false;
    }
    for (size_t n = 0; n < cards_.size(); ++n) {
        std::string folder = CardFolder(static_cast<int>(n));
        if (!MakeFunction(folder, "0x10b5", "0x9050")) {
            if (error) *error = "cannot build " + folder + ": " + std::strerror(errno);
            Stop();
            return false;
        }
        int fd = Listen(folder, "resource2", error);
        if (fd < 0) {
            Stop();
            return false;
        }
        listeners_.push_back(fd);
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        Stop();
        return false;
    }
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void CardServer::Stop() {
    if (thread_.joinable()) {
        char c = 0;
        [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
        thread_.join();
    }
    for (size_t n = 0; n < listeners_.size(); ++n) {
        ::close(listeners_[n]);
        ::unlink((CardFolder(static_cast<int>(n)) + "/resource2").c_str());
    }
    listeners_.clear();
    for (int &fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

namespace {

struct Connection {
    SimCard *card;
    std::string pending;  // bytes of a request not yet complete
};

uint32_t Address(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// The size of the request that begins at p, of which `left` bytes are there: 0 when it is no request
// of the protocol; a batch whose count has not arrived yet counts as larger than what is there.
size_t RequestSize(const uint8_t *p, size_t left) {
    switch (p[0]) {
    case 'R': return 5;
    case 'W': return 6;
    case 'B': return left < 3 ? 3 : 3 + 4 * (static_cast<size_t>(p[1]) << 8 | p[2]);
    default: return 0;
    }
}

// Serves the complete requests in `conn.pending`; false when the connection must be dropped.
bool ServeRequests(int fd, Connection &conn) {
    std::string replies;
    size_t at = 0;
    bool ok = true;
    while (at < conn.pending.size()) {
        const auto *p = reinterpret_cast<const uint8_t *>(conn.pending.data() + at);
        size_t left = conn.pending.size() - at;
        size_t size = RequestSize(p, left);
        if (size == 0) {
            ok = false;  // not our protocol
            break;
        }
        if (left < size) break;
        if (p[0] == 'R')
            replies.push_back(static_cast<char>(conn.card->Read(Address(p + 1))));
        else if (p[0] == 'W')
            conn.card->Write(Address(p + 1), p[5]);
        else
            for (size_t i = 3; i < size; i += 4) replies.push_back(static_cast<char>(conn.card->Read(Address(p + i))));
        at += size;
    }
    conn.pending.erase(0, at);
    size_t sent = 0;
    while (ok && sent < replies.size()) {
        ssize_t k = ::send(fd, replies.data() + sent, replies.size() - sent, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        sent += static_cast<size_t>(k);
    }
    return ok;
}

// Reads everything the connection has sent so far and serves it, without waiting: the server waits
// for the next request in poll(), so a loaded machine never finds it spinning on an idle socket.
bool ServeConnection(int fd, Connection &conn) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        conn.pending.append(buf, static_cast<size_t>(n));
        if (!ServeRequests(fd, conn)) return false;
        if (static_cast<size_t>(n) < sizeof buf) return true;  // drained: poll() tells of more
    }
}

}  // namespace

void CardServer::Serve() {
    std::map<int, Connection> connections;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({wake_[0], POLLIN, 0});
        for (int fd : listeners_) fds.push_back({fd, POLLIN, 0});
        for (auto &[fd, c] : connections) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) break;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            if (i <= listeners_.size()) {
                int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) connections[c] = {cards_[i - 1], {}};
                continue;
            }
            if (!ServeConnection(fd, connections[fd])) {
                ::close(fd);
                connections.erase(fd);
            }
        }
    }
    for (auto &[fd, c] : connections) ::close(fd);
}

}  // namespace qepsim::card
