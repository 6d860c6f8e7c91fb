/*
 * Builds pseudo-random amount texts from a seeded 64-bit Mersenne Twister. Both public functions
 * seed their own engine and call Amount once per entry, so they share no state; one collects the
 * texts in memory, the other streams them to a file.
 */
#include "bench/conversion/realistic_amounts.h"

#include <fstream>
#include <random>

namespace bench {
namespace {

std::string Digits(std::mt19937_64& random, unsigned count) {
    std::string digits;
    for (unsigned i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
    return digits;
}

// A whole part without leading zeros, of one to max_digits digits.
std::string Whole(std::mt19937_64& random, unsigned max_digits) {
    // The first digit is 1 to 9 and max_digits - 1 at most follow: with 4, the result lies between
    // 1 and 9999. max_digits must not be 0, as it is the divisor.
    return std::to_string(1 + random() % 9) + Digits(random, static_cast<unsigned>(random() % max_digits));
}

std::string Amount(std::mt19937_64& random) {
    static const char* const kExponents[] = {"E3", "E-2", "E6", "e5", "E-7", "E20", "E-1", "E2"};
    // The sign is drawn before the kind, so even a zero can come out as "-0,00".
    std::string amount = random() % 20 == 0 ? "-" : "";
    const unsigned kind = static_cast<unsigned>(random() % 100);
    if (kind < 70) {
        amount += (random() % 10 == 0 ? "0" : Whole(random, 4)) + "," + Digits(random, 2);
    } else if (kind < 90) {
        amount += Whole(random, 6);
    } else if (kind < 97) {
        const unsigned whole = 1 + static_cast<unsigned>(random() % 6);
        // The modulus shrinks as whole grows: for whole = 6 it is 8, giving 5 to 12 decimals.
        amount += Whole(random, whole) + "," + Digits(random, 5 + static_cast<unsigned>(random() % (19 - 5 - whole)));
    } else {
        amount += Whole(random, 3) + "," + Digits(random, 1 + static_cast<unsigned>(random() % 3)) +
                  kExponents[random() % std::size(kExponents)];
    }
    return amount;
}

}  // namespace

std::vector<std::string> RealisticAmounts(size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::string> amounts;
    amounts.reserve(count);
    for (size_t i = 0; i < count; ++i) amounts.push_back(Amount(random));
    return amounts;
}

size_t WriteRealisticAmounts(const std::string& path, size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::ofstream file(path, std::ios::binary);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        // The newline joins the text first so that the byte count includes it.
        const std::string amount = Amount(random) + "\n";
        file << amount;
        bytes += amount.size();
    }
    return bytes;
}

}  // namespace bench
