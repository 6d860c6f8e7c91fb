// Prints realistic amounts (or, with --every-shape, amounts of every shape), one a line, for
// the benchmarks and comparisons that feed whole files to the batch converter.
//   Run: kw_print_realistic_amounts [--every-shape] COUNT [SEED] > amounts.txt
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/conversion/realistic_amounts.h"

int main(int argc, char** argv) {
    const bool every_shape = argc > 1 && std::string(argv[1]) == "--every-shape";
    if (every_shape) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--every-shape] COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const size_t count = std::strtoull(argv[1], nullptr, 10);
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 13;
    if (every_shape) {
        bench::WriteEveryShapeAmounts("/dev/stdout", count, seed);
    } else {
        bench::WriteRealisticAmounts("/dev/stdout", count, seed);
    }
    return 0;
}
