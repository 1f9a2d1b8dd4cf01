// pci_access.h - access to the instrument network's PCI interface card (a PLX 9050 bridge in front of
// the card's shared memory), through the Linux sysfs PCI tree. No Qt.
//
// The card library needs four things of this layer: to know whether PCI access is possible at all
// (DriverVersion), to open the n-th card with vendor 0x10B5 and device 0x9050 (OpenCard), and to read and
// write single bytes of the card's local address space 0 in program order with nothing cached
// (Card::ReadByte, Card::WriteByte).
//
// Setting: CARDLINK_PCI_ROOT names the folder that holds one sub-folder per PCI function, as
// /sys/bus/pci/devices does (the default). Each function's folder has the text files `vendor` and
// `device` ("0x10b5\n") and the resource files `resource0` ... `resource5`, one per base address register.
//
// Results the way the card library's connect needs them:
//   - "no driver": the root is missing or cannot be listed -> DriverVersion() answers -1.
//   - "driver too old": the root holds a file `cardlink_driver_version` whose text is a decimal version
//     times 100 below kMinDriverVersion (for example "499"). A real sysfs tree never holds that file, so on
//     a real machine the driver is never too old; a simulated tree sets the file to test the case. A file
//     that is there but holds no number counts as version 0 (too old): a version that cannot be told is not
//     trusted. Without the file the layer answers kLayerVersion.
//   - "no card": there is no n-th matching function, or its local space 0 cannot be reached ->
//     OpenCard() answers nullptr.
//
// Local space 0 of the PLX 9050 sits behind PCI base address register 2, that is the file `resource2`.
// That file is one of two things:
//
//   1. A real card: a regular sysfs resource file, the BAR's memory window. It is mapped with mmap
//      (MAP_SHARED, opened O_SYNC) and every access is a single volatile byte load or store, so nothing is
//      cached and accesses reach the card in program order. When the BAR cannot be mapped (an I/O BAR),
//      the bytes are read and written one at a time with pread/pwrite on the file instead.
//
//      How a local address maps onto the mapped resource: the 9050 decodes a local space as a window whose
//      size is a power of two and whose local base address (register LAS0BA) is a multiple of that size; a
//      PCI access at offset o of BAR 2 reaches local address base | o. The local address L therefore sits at
//      offset L & (size - 1) of resource2, size being the resource file's size. The card's shared memory
//      window at local address 0xCA000 thus lies at offset 0xCA000 & (size - 1): offset 0 for the card's
//      8 KiB window (0xCA000 is a multiple of 0x2000), offset 0xCA000 for a 1 MiB window based at 0. An
//      access whose offset would lie outside the resource reads 0xFF and writes nothing.
//
//   2. A simulated card: a Unix stream socket served by the simulator (qepsim), which plays the card's
//      firmware. The layer connects to it when the card is opened and speaks this protocol, one request
//      at a time, in program order (all numbers big-endian):
//          read:  'R' A3 A2 A1 A0        -> the server answers one byte, the value at local address A
//                                           (several reads may be sent before their answers are taken;
//                                           the server answers them in order)
//          write: 'W' A3 A2 A1 A0 V      -> no answer; the server stores V at local address A before it
//                                           serves the next request
//          batch: 'B' N1 N0, then N addresses A3 A2 A1 A0
//                                        -> the server answers N bytes at once, the values at the N
//                                           addresses, each read exactly as one 'R' would read it, in
//                                           order (N = 0 to 65535)
//      ReadByte sends one 'R'; ReadSequence (and so ReadBlock) sends its reads as batches and takes each
//      batch's answer with as few receives as the socket needs, usually one.
//      A is the full 32-bit local address in local space 0 (the socket stands in for the whole local
//      bus, so no window mapping applies). A server that does not answer a read within kSocketReadTimeoutMs,
//      or closes the connection, breaks the card: every later read gives 0xFF (what a PCI read of a vanished
//      device gives) and writes are dropped.
#ifndef CARDLINK_PLATFORM_PCI_ACCESS_H
#define CARDLINK_PLATFORM_PCI_ACCESS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cardlink::pci {

inline constexpr uint16_t kPlxVendorId = 0x10B5;
inline constexpr uint16_t kPlx9050DeviceId = 0x9050;

// Version (times 100) that the layer reports when the tree does not say otherwise.
inline constexpr int kLayerVersion = 500;
// The oldest version the card library accepts.
inline constexpr int kMinDriverVersion = 500;
// Name of the optional version file in the root.
inline constexpr const char *kDriverVersionFile = "cardlink_driver_version";
// Base address register behind which local space 0 lies.
inline constexpr int kLocalSpace0Bar = 2;

// Socket protocol of a simulated card.
inline constexpr char kSocketRead = 'R';
inline constexpr char kSocketWrite = 'W';
inline constexpr char kSocketBatch = 'B';
inline constexpr size_t kSocketBatchMax = 65535;  // reads in one batch request (a 16-bit count)
inline constexpr int kSocketReadTimeoutMs = 2000;

// One opened card. Closing (destroying) it releases the mapping or the connection.
class Card {
public:
    virtual ~Card() = default;
    // Reads one byte of local space 0 as the card holds it at this moment.
    virtual uint8_t ReadByte(uint32_t localAddress) = 0;
    // Writes one byte of local space 0.
    virtual void WriteByte(uint32_t localAddress, uint8_t value) = 0;
    // Reads the n addresses one after the other, each as a single-byte read: exactly what n calls of
    // ReadByte do. A simulated card sends the n reads as one batch request and takes the n answers
    // together, which the card still serves one after the other.
    virtual void ReadSequence(const uint32_t *localAddresses, uint8_t *dst, size_t n) {
        for (size_t i = 0; i < n; ++i) dst[i] = ReadByte(localAddresses[i]);
    }
    // Reads n consecutive bytes from localAddress on, in address order (a ReadSequence).
    void ReadBlock(uint32_t localAddress, uint8_t *dst, size_t n);
};

// The PCI root folder: CARDLINK_PCI_ROOT, or /sys/bus/pci/devices when unset or empty.
std::string PciRoot();

// The access driver's version times 100, or -1 when there is no usable PCI root.
int DriverVersion();

// Opens PCI function number n (counting from 0, in the order of the folder names) with vendor 0x10B5 and
// device 0x9050. nullptr when there is no such function or its local space 0 cannot be reached.
std::unique_ptr<Card> OpenCard(int n);

}  // namespace cardlink::pci

#endif
