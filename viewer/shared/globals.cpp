/*
 * Expands shared/globals.def twice, once to define the values and once to reset them, so both
 * follow the same rows.
 */
#include "shared/globals.h"

#include <cstddef>

#define PROGRAM_VALUE(type, name) type name;
#define PROGRAM_VALUE_AT(type, name, start) type name = start;
#define PROGRAM_TABLE(type, name, dimensions) type name dimensions;
#include "shared/globals.def"

namespace {
template <typename T>
void resetValue(T &value) {
    value = T {};
}

template <typename T, std::size_t N>
void resetValue(T (&table)[N]) {
    // An array cannot be assigned whole, so a table of several dimensions recurses here until
    // single values remain.
    for (auto &element : table) resetValue(element);
}
}  // namespace

void ResetProgramState() {
#define PROGRAM_VALUE(type, name) resetValue(name);
#define PROGRAM_VALUE_AT(type, name, start) name = start;
#define PROGRAM_TABLE(type, name, dimensions) resetValue(name);
#include "shared/globals.def"
}
