#pragma once
// The process's peak resident size so far, for the benches' "peak_rss_mb=" figures.

#include <sys/resource.h>

namespace vs::bench {

inline double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace vs::bench
