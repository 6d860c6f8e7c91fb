// Prints realistic amounts, one a line, for the benchmarks that feed whole files to the
// batch converter.   Run: kw_print_realistic_amounts COUNT [SEED] > amounts.txt
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/conversion/realistic_amounts.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const size_t count = std::strtoull(argv[1], nullptr, 10);
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 13;
    bench::WriteRealisticAmounts("/dev/stdout", count, seed);
    return 0;
}
