// Walks any bytes as the records of a log file that was cut short, as the logger does before it goes on
// after the cut. Checks that the whole records found lie within the bytes and that they are found again,
// and no further, when the bytes end right after them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "logging/dat_format.h"

namespace {
void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "log_records fuzz: %s\n", what);
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t whole = dat::WholeRecordsLength(bytes);
    check(whole <= size, "whole records beyond the bytes");
    check(dat::WholeRecordsLength(bytes.substr(0, whole)) == whole, "whole records not found again at their end");
    return 0;
}
