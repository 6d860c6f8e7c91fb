/*
 * Draws decimal amounts as text, with a comma as separator, from a seeded 64-bit Mersenne Twister.
 * Amount picks one of four weighted kinds, while EveryShapeAmount varies digit count, separator
 * position and exponent. Generate and Write take either one as a parameter and drive it with a
 * fresh engine, the first collecting strings, the second streaming lines to a file. The engine is
 * passed by reference throughout, so adding or removing a draw changes the amounts after it.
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
    // The first digit is 1 to 9, and 0 to max_digits - 1 more follow. max_digits must be at least
    // 1, since it is the divisor of the remainder.
    return std::to_string(1 + random() % 9) + Digits(random, static_cast<unsigned>(random() % max_digits));
}

std::string Amount(std::mt19937_64& random) {
    static const char* const kExponents[] = {"E3", "E-2", "E6", "e5", "E-7", "E20", "E-1", "E2"};
    std::string amount = random() % 20 == 0 ? "-" : "";
    const unsigned kind = static_cast<unsigned>(random() % 100);
    if (kind < 70) {
        amount += (random() % 10 == 0 ? "0" : Whole(random, 4)) + "," + Digits(random, 2);
    } else if (kind < 90) {
        amount += Whole(random, 6);
    } else if (kind < 97) {
        const unsigned whole = 1 + static_cast<unsigned>(random() % 6);
        // Here whole is only an upper limit for the integer digits. With whole = 6 the fraction
        // gets 5 + (0 to 7) digits, so the amount has at most 6 + 12 = 18.
        amount += Whole(random, whole) + "," + Digits(random, 5 + static_cast<unsigned>(random() % (19 - 5 - whole)));
    } else {
        amount += Whole(random, 3) + "," + Digits(random, 1 + static_cast<unsigned>(random() % 3)) +
                  kExponents[random() % std::size(kExponents)];
    }
    return amount;
}

// Digits with the separator after `point` of them (none when point is their count); a
// separator in front gets a "0" before it, or zeros after it now and then.
std::string WithSeparator(std::mt19937_64& random, const std::string& digits, size_t point) {
    // For "731", point 3 gives "731", point 1 gives "7,31" and point 0 gives "0,731", "0,0731" or
    // "0,00731".
    if (point == digits.size()) return digits;
    if (point > 0) return digits.substr(0, point) + "," + digits.substr(point);
    return "0," + std::string(random() % 3, '0') + digits;
}

std::string EveryShapeAmount(std::mt19937_64& random) {
    std::string amount = random() % 3 == 0 ? "-" : "";
    const unsigned count = 1 + static_cast<unsigned>(random() % 19);
    const std::string digits = std::to_string(1 + random() % 9) + Digits(random, count - 1);
    amount += WithSeparator(random, digits, random() % (count + 1));
    if (random() % 10 < 6) {
        static const char* const kLetters[] = {"E", "e"};
        // The remainder is 0 to 120, so the exponent is -60 to 60. The cast comes before the
        // subtraction because the engine's unsigned type would wrap below zero.
        const int exponent = static_cast<int>(random() % 121) - 60;
        amount += kLetters[random() % 2];
        amount += exponent < 0 ? "-" : random() % 4 == 0 ? "+" : "";
        amount += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return amount;
}

template <class Generator>
std::vector<std::string> Generate(Generator generate, size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::string> amounts;
    amounts.reserve(count);
    for (size_t i = 0; i < count; ++i) amounts.push_back(generate(random));
    return amounts;
}

template <class Generator>
size_t Write(Generator generate, const std::string& path, size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    // Binary mode keeps "\n" a single byte on Windows too, so that bytes counts what is written:
    // "4711,05" adds 8.
    std::ofstream file(path, std::ios::binary);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string amount = generate(random) + "\n";
        file << amount;
        bytes += amount.size();
    }
    return bytes;
}

}  // namespace

std::vector<std::string> RealisticAmounts(size_t count, uint64_t seed) { return Generate(Amount, count, seed); }

size_t WriteRealisticAmounts(const std::string& path, size_t count, uint64_t seed) {
    return Write(Amount, path, count, seed);
}

std::vector<std::string> EveryShapeAmounts(size_t count, uint64_t seed) {
    return Generate(EveryShapeAmount, count, seed);
}

size_t WriteEveryShapeAmounts(const std::string& path, size_t count, uint64_t seed) {
    return Write(EveryShapeAmount, path, count, seed);
}

}  // namespace bench
