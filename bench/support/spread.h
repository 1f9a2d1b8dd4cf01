// The spread of a benchmark's figure over its runs, as every benchmark prints it.
#ifndef TELLARC_BENCH_SUPPORT_SPREAD_H
#define TELLARC_BENCH_SUPPORT_SPREAD_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// "min A  median B  max C" of a figure over the runs (at least one).
inline std::string Spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    char text[80];
    std::snprintf(text, sizeof text, "min %.2f  median %.2f  max %.2f", v.front(), v[v.size() / 2], v.back());
    return text;
}

#endif
