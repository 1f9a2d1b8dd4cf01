// real_text_check: the general 7-digit number form (PutRealText, the integer working the CSV conversion
// and the configuration files use) against the plain rounding of each single's exact value, for every
// single of magnitude 2^-16 up to 2^25 (the whole fixed form and the exponent form around it) with
// both signs. Prints the first differences and their count; exit status 1 when there is any.
//
//   real_text_check [threads]   (default 3)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "real_text_reference.h"
#include "shared/numbers.h"

namespace {

std::mutex g_printLock;
uint64_t g_differences = 0;

void CheckRange(uint32_t from, uint32_t to) {
    char text[kMaxRealTextChars + 1];
    for (uint32_t u = from; u < to; ++u) {
        for (uint32_t bits : {u, u | 0x80000000u}) {
            float v;
            std::memcpy(&v, &bits, 4);
            const std::string got(text, PutRealText(text, v));
            if (got == ReferenceRealText(v)) continue;
            std::lock_guard<std::mutex> lock(g_printLock);
            if (++g_differences <= 20)
                std::printf("0x%08X: %s, plain rounding %s\n", bits, got.c_str(), ReferenceRealText(v).c_str());
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const uint32_t first = (127u - 16) << 23, last = (127u + 25) << 23;  // 2^-16 and 2^25
    std::vector<std::thread> workers;
    const uint32_t step = (last - first) / threads + 1;
    for (int t = 0; t < threads; ++t) {
        const uint32_t a = first + t * step, b = std::min(last, a + step);
        workers.emplace_back(CheckRange, a, b);
    }
    for (auto &w : workers) w.join();
    std::printf("%u singles of each sign from 2^-16 to 2^25: %llu differences\n", last - first,
                static_cast<unsigned long long>(g_differences));
    return g_differences ? 1 : 0;
}
