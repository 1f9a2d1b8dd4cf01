// The PCI access layer: finding the n-th card in a sysfs-like tree, the driver states, the socket of a
// simulated card and the memory-mapped resource of a real one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include "card_server.h"
#include "pci_access.h"
#include "temp_dir.h"

using namespace cardtest;
namespace pci = cardlink::pci;

namespace {

void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

void MakeFunction(const std::string &folder, const char *vendor, const char *device) {
    ::mkdir(folder.c_str(), 0755);
    WriteText(folder + "/vendor", vendor);
    WriteText(folder + "/device", device);
}

}  // namespace

TEST(PciAccess, DriverStates) {
    TempDir dir;
    ::setenv("CARDLINK_PCI_ROOT", (dir / "missing").c_str(), 1);
    EXPECT_EQ(pci::DriverVersion(), -1);
    EXPECT_EQ(pci::OpenCard(0), nullptr);

    ::setenv("CARDLINK_PCI_ROOT", dir.path().c_str(), 1);
    EXPECT_EQ(pci::DriverVersion(), 500);
    EXPECT_EQ(pci::OpenCard(0), nullptr) << "no card in an empty tree";

    struct Case {
        const char *text;
        int version;
    } cases[] = {{"499\n", 499}, {"500", 500}, {"612\n", 612}, {"abc", 0}, {"", 0}, {"5x", 0}};
    for (const Case &c : cases) {
        WriteText(dir / "cardlink_driver_version", c.text);
        EXPECT_EQ(pci::DriverVersion(), c.version) << c.text;
    }
    ::setenv("CARDLINK_PCI_ROOT", "", 1);
    EXPECT_EQ(pci::PciRoot(), "/sys/bus/pci/devices");
}

TEST(PciAccess, SimulatedCardsBySocketInOrder) {
    TempDir dir;
    qepsim::card::SimCard card0, card1;
    qepsim::card::CardServer server(dir / "pci", {&card0, &card1});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ::setenv("CARDLINK_PCI_ROOT", server.Root().c_str(), 1);

    auto c0 = pci::OpenCard(0);
    auto c1 = pci::OpenCard(1);
    ASSERT_NE(c0, nullptr);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(pci::OpenCard(2), nullptr) << "the host bridge and the other PLX bridge are not cards";

    // Writes and reads reach the right card in order; the page register decodes on the card.
    c0->WriteByte(0xCA000 + 255, 3);
    c0->WriteByte(0xCA000 + 10, 0x5A);
    c1->WriteByte(0xCA000 + 10, 0xA5);
    EXPECT_EQ(c0->ReadByte(0xCA000 + 255), 0);
    EXPECT_EQ(c0->ReadByte(0xCA000 + 255), 3);
    EXPECT_EQ(c0->ReadByte(0xCA000 + 10), 0x5A);
    EXPECT_EQ(card0.Peek(3, 10), 0x5A);
    EXPECT_EQ(c1->ReadByte(0xCA000 + 10), 0xA5);  // a read: the card has taken the write before it
    EXPECT_EQ(card1.Peek(0, 10), 0xA5);
    EXPECT_EQ(c0->ReadByte(0x1000), 0xFF) << "outside the card's window";

    // A block read is a run of single-byte reads served in order: the page register's decode shows it
    // (offsets 254, 255, 256: the page register's first read after a write gives 0).
    c0->WriteByte(0xCA000 + 254, 0x11);
    c0->WriteByte(0xCA000 + 255, 3);
    uint8_t block[4] = {};
    c0->ReadBlock(0xCA000 + 254, block, 4);
    EXPECT_EQ(block[0], 0x11);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 0xC0);
    EXPECT_EQ(block[3], 0xFF);

    // The server goes away: the card reads as all ones and the caller is not held.
    server.Stop();
    c1->ReadBlock(0xCA000 + 10, block, 4);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[3], 0xFF);
    EXPECT_EQ(c0->ReadByte(0xCA000 + 10), 0xFF);
    c0->WriteByte(0xCA000 + 10, 1);
    EXPECT_EQ(c0->ReadByte(0xCA000 + 10), 0xFF);
}

TEST(PciAccess, SimulatedCardInADeepTree) {
    // A socket path longer than a socket address holds: served and reached through the folder.
    TempDir dir;
    std::string root = dir / std::string(120, 'd');
    qepsim::card::SimCard card;
    qepsim::card::CardServer server(root, {&card});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ::setenv("CARDLINK_PCI_ROOT", root.c_str(), 1);
    auto c = pci::OpenCard(0);
    ASSERT_NE(c, nullptr);
    c->WriteByte(0xCA000 + 10, 0x5A);
    EXPECT_EQ(c->ReadByte(0xCA000 + 10), 0x5A);
    EXPECT_EQ(card.Peek(0, 10), 0x5A);
}

TEST(PciAccess, MappedResourceWindowDecode) {
    // A real card's resource2 is its BAR window; local address L lies at offset L & (size - 1).
    struct Case {
        size_t size;
        size_t expectOffset;
    } cases[] = {{8192, 0}, {1u << 20, 0xCA000}};
    for (const Case &c : cases) {
        TempDir dir;
        std::string folder = dir / "0000:05:00.0";
        MakeFunction(folder, "0x10b5\n", "0x9050\n");
        std::string res = folder + "/resource2";
        {
            std::ofstream f(res, std::ios::binary);
            std::string zeros(c.size, '\0');
            f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        }
        ::setenv("CARDLINK_PCI_ROOT", dir.path().c_str(), 1);
        auto card = pci::OpenCard(0);
        ASSERT_NE(card, nullptr);
        card->WriteByte(0xCA000 + 256, 0xC0);
        card->WriteByte(0xCA000 + 7, 0x42);
        EXPECT_EQ(card->ReadByte(0xCA000 + 7), 0x42);
        card.reset();
        std::ifstream f(res, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(static_cast<uint8_t>(bytes[c.expectOffset + 7]), 0x42) << c.size;
        EXPECT_EQ(static_cast<uint8_t>(bytes[c.expectOffset + 256]), 0xC0) << c.size;
    }
}

TEST(PciAccess, FunctionsThatAreNotCards) {
    TempDir dir;
    ::setenv("CARDLINK_PCI_ROOT", dir.path().c_str(), 1);
    MakeFunction(dir / "0000:01:00.0", "0x10b5\n", "0x9050\n");  // no resource2
    MakeFunction(dir / "0000:02:00.0", "0x10b5 junk\n", "0x9050\n");
    MakeFunction(dir / "0000:03:00.0", "0x10b5\n", "0x9050\n");
    WriteText(dir / "0000:03:00.0/resource2", std::string(100, '\0'));  // not a power of two
    EXPECT_EQ(pci::OpenCard(0), nullptr);
    EXPECT_EQ(pci::OpenCard(1), nullptr);
    EXPECT_EQ(pci::OpenCard(-1), nullptr);
}
