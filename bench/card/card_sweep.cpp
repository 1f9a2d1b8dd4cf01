// card_sweep - how long one poll sweep takes through libcardlink.so against the simulated card.
//
// One sweep is what the viewer's poll tick does with a full network: for 50 devices and streams 0 to 3,
// Qep_Test, and for stream 0 (data always waiting) Qep_Numeric of 32 values. The card is served by the
// simulator's card server on a Unix socket, as qepsim serves it, so every byte access is one request to
// the simulated card. Prints the time per sweep, the byte accesses per sweep and the time per access.
//
// Usage: card_sweep [--sweeps N] [--lib PATH]   (PATH: libcardlink.so, or libcardlink_real.so itself)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "card_server.h"
#include "sim_card.h"

namespace {

// Every device answers and always has a fresh stream-0 scan of 32 readings; nothing else waits.
class FullNetwork : public qepsim::card::CardNetwork {
public:
    bool DeviceAnswers(int) override { return true; }
    bool Deliver(int, const std::vector<uint8_t> &) override { return true; }
    std::optional<std::vector<uint8_t>> TakeData(int address, int stream, int room) override {
        if (stream != 0 || room < 128) return std::nullopt;
        std::vector<uint8_t> d(128);
        for (int ch = 0; ch < 32; ++ch) {
            // ch + address / 100 as a single, with 3 decimals in the status bits.
            float v = static_cast<float>(ch) + static_cast<float>(address) / 100.0f;
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            bits = (bits & ~0x3Fu) | 3u;
            for (int b = 0; b < 4; ++b) d[ch * 4 + b] = static_cast<uint8_t>(bits >> (24 - 8 * b));
        }
        return d;
    }
};

template <typename F>
F Bind(void *lib, const char *name) {
    void *p = dlsym(lib, name);
    if (!p) {
        std::fprintf(stderr, "card_sweep: %s missing\n", name);
        std::exit(1);
    }
    return reinterpret_cast<F>(p);
}

}  // namespace

int main(int argc, char **argv) {
    int sweeps = 200;
    std::string lib = std::string(CARDLINK_BIN_DIR) + "/libcardlink.so";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sweeps") && i + 1 < argc)
            sweeps = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--lib") && i + 1 < argc)
            lib = argv[++i];
        else {
            std::fprintf(stderr, "usage: card_sweep [--sweeps N] [--lib PATH]\n");
            return 2;
        }
    }
    if (sweeps < 1) sweeps = 1;

    char tmpl[] = "/tmp/card_sweep_XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string dir = tmpl;
    FullNetwork network;
    qepsim::card::SimCard card(&network);
    card.SetLogging(false);
    qepsim::card::CardServer server(dir + "/pci", {&card});
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "card_sweep: %s\n", error.c_str());
        return 1;
    }
    setenv("CARDLINK_PCI_ROOT", server.Root().c_str(), 1);
    setenv("CARDLINK_REGISTRY", (dir + "/none.reg").c_str(), 1);
    unsetenv("CARDLINK_TRACE");

    void *h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        std::fprintf(stderr, "card_sweep: %s\n", dlerror());
        return 1;
    }
    if (auto attach = reinterpret_cast<int (*)()>(dlsym(h, "Cardlink_Attach")); attach && !attach()) {
        std::fprintf(stderr, "card_sweep: %s refused to attach\n", lib.c_str());
        return 1;
    }
    auto connect = Bind<void (*)(int16_t *, int16_t *)>(h, "Qep_Connect");
    auto test = Bind<void (*)(int16_t *, int16_t *, int16_t *, int16_t *)>(h, "Qep_Test");
    auto numeric =
        Bind<void (*)(int16_t *, int16_t *, int16_t *, int16_t *, float *, int16_t *, int16_t *)>(h, "Qep_Numeric");

    int16_t address = static_cast<int16_t>(0xC800), handle = -1;
    connect(&address, &handle);
    if (handle < 0) {
        std::fprintf(stderr, "card_sweep: no card connected\n");
        return 1;
    }
    // Every device in the poll bitmap, as Qep_Init would leave it (its fixed waits are not measured).
    for (int b = 0; b < 7; ++b) card.Poke(0, 200 + b, b < 6 ? 0xFF : 0x03);

    float values[32];
    int16_t status[32];
    long readings = 0;
    auto sweep = [&] {
        for (int16_t a = 1; a <= 50; ++a) {
            for (int16_t s = 0; s < 4; ++s) {
                int16_t flag = 0, qa = a, qs = s;
                test(&qa, &qs, &flag, &handle);
                if (flag == 1 && s == 0) {
                    int16_t n = 32;
                    numeric(&qa, &qs, &n, &flag, values, status, &handle);
                    if (flag == 0) readings += n;
                }
            }
        }
    };
    sweep();  // warm up
    readings = 0;
    uint64_t before = card.AccessCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < sweeps; ++i) sweep();
    auto t1 = std::chrono::steady_clock::now();
    double total = std::chrono::duration<double>(t1 - t0).count();
    double accesses = static_cast<double>(card.AccessCount() - before) / sweeps;
    std::printf("card sweep: 50 devices x 4 streams, 32-value stream-0 reads, %d sweeps through %s\n", sweeps,
                std::filesystem::path(lib).filename().c_str());
    std::printf("  time per sweep:        %.3f ms\n", total * 1e3 / sweeps);
    std::printf("  byte accesses / sweep: %.0f\n", accesses);
    std::printf("  time per byte access:  %.2f us\n", total * 1e6 / sweeps / accesses);
    std::printf("  readings per sweep:    %.0f (expected 1600)\n", static_cast<double>(readings) / sweeps);
    server.Stop();
    std::filesystem::remove_all(dir);
    return readings == 1600L * sweeps ? 0 : 1;
}
