// The card server's socket protocol spoken with raw bytes: single reads and writes, and batches of
// reads served in order with their answers sent together, also when a request arrives in pieces.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "card_server.h"
#include "temp_dir.h"

using namespace cardtest;

namespace {

constexpr uint32_t kBase = qepsim::card::kWindowBase;

std::string Address(uint32_t a) {
    return {static_cast<char>(a >> 24), static_cast<char>(a >> 16), static_cast<char>(a >> 8), static_cast<char>(a)};
}
std::string Read(uint32_t a) { return "R" + Address(a); }
std::string Write(uint32_t a, uint8_t v) { return "W" + Address(a) + static_cast<char>(v); }
std::string Batch(const std::vector<uint32_t> &addresses) {
    std::string req = {'B', static_cast<char>(addresses.size() >> 8), static_cast<char>(addresses.size())};
    for (uint32_t a : addresses) req += Address(a);
    return req;
}

class CardServerProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::string path = server.CardFolder(0) + "/resource2";
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
    }
    void Send(const std::string &bytes) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // The next `count` answer bytes, fewer when the server closes the connection (or has not sent them
    // after 30 s). The server answers requests in order, so a byte too many or too few shows as a wrong
    // byte in a later answer.
    std::vector<int> Answers(size_t count) {
        std::vector<int> out;
        while (out.size() < count) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0) return out;
            unsigned char buf[256];
            ssize_t n = ::recv(fd, buf, std::min(sizeof buf, count - out.size()), 0);
            if (n <= 0) return out;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

    TempDir dir;
    qepsim::card::SimCard card;
    qepsim::card::CardServer server {dir / "pci", {&card}};
    int fd = -1;
};

}  // namespace

TEST_F(CardServerProtocol, BatchReadsAreServedInOrderLikeSingleReads) {
    // The page register shows each read of a batch as its own read: the first after a write gives 0.
    Send(Write(kBase + 10, 0x5A) + Write(kBase + 255, 3) + Batch({kBase + 255, kBase + 255, kBase + 256, 0x1000}) +
         Read(kBase + 255));
    EXPECT_EQ(Answers(5), (std::vector<int> {0, 3, card.Power(), 0xFF, 3}));
    EXPECT_EQ(card.Peek(0, 10), 0x5A);
    EXPECT_EQ(card.AccessCount(), 7u);

    // A batch of no reads answers nothing; the next request is served as usual.
    card.Poke(3, 7, 0xA5);
    Send(Batch({}) + Read(kBase + 7));
    EXPECT_EQ(Answers(1), (std::vector<int> {0xA5}));
}

TEST_F(CardServerProtocol, BatchArrivingInPiecesIsServedOnceWhole) {
    const std::string req = Batch({kBase + 1, kBase + 2, kBase + 3});
    card.Poke(0, 1, 0x11);
    card.Poke(0, 2, 0x22);
    card.Poke(0, 3, 0x33);
    for (size_t cut : {size_t {1}, size_t {2}, size_t {6}}) {
        uint64_t before = card.AccessCount();
        Send(req.substr(0, cut));
        Send(req.substr(cut));
        EXPECT_EQ(Answers(3), (std::vector<int> {0x11, 0x22, 0x33})) << cut;
        EXPECT_EQ(card.AccessCount() - before, 3u) << "served once (cut at " << cut << ")";
    }
    // Nothing more came than the three answers of each batch.
    card.Poke(0, 4, 0x44);
    Send(Read(kBase + 4));
    EXPECT_EQ(Answers(1), (std::vector<int> {0x44}));
}

TEST_F(CardServerProtocol, UnknownRequestDropsTheConnection) {
    Send("X" + Read(kBase));
    pollfd p {fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30000), 1);
    char c;
    EXPECT_EQ(::recv(fd, &c, 1, 0), 0) << "the server closed the connection without an answer";
}
