// Serial sweep benchmark: a client polls 50 devices through libcardlink.so and the serial interface box
// of the simulator, throttled to the line rate (230400 bits per second, 8E1 = 11 bits a byte). One sweep
// is, for each device, Qep_Test of streams 0 to 3 and the 20-value stream-0 read of a fresh scan. The
// program prints each sweep's time beside the wire-time floor: the bytes moved both ways x 11 bits /
// 230400. A reader that waited out its 10 ms read time-out on each read would show 10x and more.
//
//   bench_serial_sweep [SWEEPS]      (default 5)
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cardlink.h"
#include "qepsim/scenario.h"
#include "qepsim/serial_box.h"

namespace {

constexpr int kBaud = 230400;
constexpr double kBitsPerByte = 11.0;

template <typename F>
F Bind(void *lib, const char *name) {
    auto f = reinterpret_cast<F>(dlsym(lib, name));
    if (f == nullptr) {
        std::fprintf(stderr, "bench_serial_sweep: %s missing\n", name);
        std::exit(1);
    }
    return f;
}

}  // namespace

int main(int argc, char **argv) {
    int sweeps = argc > 1 ? std::atoi(argv[1]) : 5;
    if (sweeps < 1) sweeps = 1;

    char tmpl[] = "/tmp/qep_bench_serial_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return 1;
    std::string dir = tmpl;
    std::filesystem::create_directory(dir + "/pci");
    std::ofstream(dir + "/cardlink.reg") << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n"
                                            "\"c800_Type\"=\"7W\"\r\n\"c800_7W_Port\"=\"ttyQEP0\"\r\n";
    setenv("CARDLINK_PORT_DIR", dir.c_str(), 1);
    setenv("CARDLINK_REGISTRY", (dir + "/cardlink.reg").c_str(), 1);
    setenv("CARDLINK_PCI_ROOT", (dir + "/pci").c_str(), 1);
    unsetenv("CARDLINK_TRACE");

    // 50 devices of 20 channels with varied values (noise gives frames with and without escapes).
    std::string scenario;
    for (int a = 1; a <= 50; ++a)
        scenario += "device " + std::to_string(a) + " U1\nchannel " + std::to_string(a) + " all noise 20 5 seed " +
                    std::to_string(a) + "\n";
    std::string err;
    auto s = qepsim::ParseScenario(scenario, &err);
    qepsim::Network net;
    qepsim::FaultPlan faults;
    qepsim::ByteLog log;
    log.SetKeeping(false);
    qepsim::ApplyScenario(*s, net, &faults);
    qepsim::SerialBox box(net, faults, log);
    box.SetThrottle(kBaud);
    if (!box.Start(dir, "ttyQEP0", &err)) {
        std::fprintf(stderr, "bench_serial_sweep: %s\n", err.c_str());
        return 1;
    }

    void *lib = dlopen(CARDLINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr || Bind<int (*)()>(lib, "Cardlink_Attach")() != 1) {
        std::fprintf(stderr, "bench_serial_sweep: cannot load %s\n", CARDLINK_LIBRARY);
        return 1;
    }
    auto connect = Bind<decltype(&Qep_Connect)>(lib, "Qep_Connect");
    auto init = Bind<decltype(&Qep_Init)>(lib, "Qep_Init");
    auto tx = Bind<decltype(&Qep_Tx)>(lib, "Qep_Tx");
    auto test = Bind<decltype(&Qep_Test)>(lib, "Qep_Test");
    auto numeric = Bind<decltype(&Qep_Numeric)>(lib, "Qep_Numeric");
    auto disconnect = Bind<decltype(&Qep_Disconnect)>(lib, "Qep_Disconnect");

    int16_t address = static_cast<int16_t>(0xC800), handle = -1, stat = -1;
    connect(&address, &handle);
    int16_t poll[50];
    for (int16_t &p : poll) p = 1;
    init(poll, &stat, &handle);
    if (stat != 0) {
        std::fprintf(stderr, "bench_serial_sweep: Qep_Init gave %d\n", stat);
        return 1;
    }
    std::printf(
        "serial sweep: 50 devices x (Qep_Test of streams 0-3 + Qep_Numeric of 20 values), %d bit/s, "
        "11 bits a byte\n",
        kBaud);
    std::printf("%-6s %12s %12s %12s %8s\n", "sweep", "bytes", "floor ms", "sweep ms", "ratio");

    double totalMs = 0, totalFloor = 0;
    int badReads = 0;
    for (int k = 1; k <= sweeps; ++k) {
        for (int16_t a = 1; a <= 50; ++a) {  // fresh scans, outside the timed sweep
            int16_t flag = 0, len = 2;
            tx(&a, "TR", &flag, &len, &handle);
        }
        uint64_t before = box.BytesIn() + box.BytesOut();
        auto t0 = std::chrono::steady_clock::now();
        for (int16_t a = 1; a <= 50; ++a) {
            for (int16_t stream = 0; stream < 4; ++stream) {
                int16_t flag = 0;
                test(&a, &stream, &flag, &handle);
                if (stream == 0 && flag == 1) {
                    float values[20];
                    int16_t status[20], n = 20, rflag = 0;
                    numeric(&a, &stream, &n, &rflag, values, status, &handle);
                    badReads += rflag != 0;
                } else if (stream == 0) {
                    ++badReads;
                }
            }
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        uint64_t bytes = box.BytesIn() + box.BytesOut() - before;
        double floor = static_cast<double>(bytes) * kBitsPerByte / kBaud * 1000.0;
        totalMs += ms;
        totalFloor += floor;
        std::printf("%-6d %12llu %12.1f %12.1f %8.2f\n", k, static_cast<unsigned long long>(bytes), floor, ms,
                    ms / floor);
    }
    std::printf("all    %12s %12.1f %12.1f %8.2f   (target: 1.5 or less)\n", "", totalFloor, totalMs,
                totalMs / totalFloor);
    if (badReads != 0) std::printf("warning: %d stream-0 reads did not deliver data\n", badReads);
    disconnect(&handle);
    box.Stop();
    std::filesystem::remove_all(dir);
    return badReads == 0 ? 0 : 1;
}
