// The fast path against the general path on many generated inputs of each class the fast path
// takes: every step's bits and the text compared (tests/conversion/paths_difference.h). A
// program that prints counts, not a test: 10^7 inputs a class take a few minutes.
//   Run: build/bench/conversion/kw_compare_paths [COUNT]   (inputs of each class, default 10^7)
// Prints, for each class, how many inputs the fast path took and how many differ (0 expected),
// with the first differences.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "bench/conversion/realistic_amounts.h"
#include "conversion/fast_path.h"
#include "tests/conversion/paths_difference.h"

namespace {

constexpr uint64_t kRateBits = 0x3FE8F5C28F5C28F6;  // the double of "0,78"

std::string Digits(std::mt19937_64& random, unsigned count) {
    std::string digits = std::to_string(1 + random() % 9);
    for (unsigned i = 1; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
    return digits;
}

// 1 to 19 significant digits, the separator somewhere, and an exponent from the range.
std::string Amount(std::mt19937_64& random, int lowest, int highest) {
    const unsigned count = 1 + static_cast<unsigned>(random() % 19);
    std::string text = random() % 3 == 0 ? "-" : "";
    const std::string digits = Digits(random, count);
    const size_t point = random() % (count + 1);
    text += point == count ? digits : digits.substr(0, point) + "," + digits.substr(point);
    const int exponent = lowest + static_cast<int>(random() % uint64_t(highest - lowest + 1));
    return text + "E" + std::to_string(exponent);
}

struct Tally {
    size_t fast = 0;
    size_t differences = 0;
};

void Count(Tally& tally, const std::string& difference, bool fast) {
    tally.fast += fast ? 1 : 0;
    if (difference.empty()) return;
    if (++tally.differences <= 5) std::printf("    %s\n", difference.c_str());
}

void CompareAmounts(const char* what, size_t count, const std::function<std::string(std::mt19937_64&)>& generate) {
    std::mt19937_64 random(std::hash<std::string>{}(what));
    Tally tally;
    char text[conversion::kResultCapacity];
    for (size_t i = 0; i < count; ++i) {
        const std::string amount = generate(random);
        const bool fast = conversion::FastDollarInEuro(amount, kRateBits, ',', text) != 0;
        Count(tally, conversion::AmountDifference(amount, kRateBits, ','), fast);
    }
    std::printf("  %-52s %10zu inputs, %10zu by the fast path, %zu differences\n", what, count, tally.fast,
                tally.differences);
}

// Doubles of the euro range written by both paths, in the exponent layout from 10^8 on.
void CompareWriting(size_t count) {
    std::mt19937_64 random(308);
    Tally tally;
    char text[conversion::kResultCapacity];
    for (size_t i = 0; i < count; ++i) {
        const double magnitude = std::ldexp(1.0 + static_cast<double>(random() >> 11) * 0x1p-53,
                                            static_cast<int>(random() % 1000) + 24);
        const uint64_t bits = std::bit_cast<uint64_t>(magnitude) | ((random() & 1) << 63);
        const bool fast = conversion::FastEuroText(bits, ',', text).has_value();
        Count(tally, conversion::WritingDifference(bits, ','), fast);
    }
    std::printf("  %-52s %10zu inputs, %10zu by the fast path, %zu differences\n", "doubles from 2^24 to 2^1024 written",
                count, tally.fast, tally.differences);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    std::printf("fast path against general path, rate 0,78, separator ',':\n");
    CompareAmounts("amounts of every shape (the benchmark's)", count, [](std::mt19937_64& random) {
        return bench::EveryShapeAmounts(1, random())[0];
    });
    CompareAmounts("exponent layout: euro values from 10^8 to 10^308", count,
                   [](std::mt19937_64& random) { return Amount(random, 9, 308); });
    CompareAmounts("large scales: exponents from 28 to 511 either way", count, [](std::mt19937_64& random) {
        const int exponent = 28 + static_cast<int>(random() % 484);
        return Amount(random, random() % 2 == 0 ? exponent : -exponent, random() % 2 == 0 ? exponent : -exponent);
    });
    CompareAmounts("small magnitudes: euro values from 10^-330 to 10^-2", count,
                   [](std::mt19937_64& random) { return Amount(random, -330, -3); });
    CompareWriting(count);
    return 0;
}
