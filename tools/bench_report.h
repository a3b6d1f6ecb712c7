// How tapwick-bench prints a figure, and the median it reports most figures as.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace tw::bench {

// One line: the figure, its value, its target and whether it is met.
inline void report(const char* what, const std::string& value, const char* target, bool ok)
{
    std::printf("%s: %s (target %s) %s\n", what, value.c_str(), target, ok ? "OK" : "MISSED");
    std::fflush(stdout);
}

// The middle of the values (the upper one of an even count), or -1 for none.
inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace tw::bench
