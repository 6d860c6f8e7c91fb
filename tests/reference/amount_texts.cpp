/*
 * Produces random texts of amounts with a decimal comma, from everyday ones through edge cases of
 * the number formats to malformed ones. RandomAmountTexts seeds one Source and calls OneAmount for
 * each text, which picks a generator at random and sometimes adds blanks around its result. All
 * generators draw from that same Source by reference, so each text depends on the draws before it.
 * Adding, removing or reordering a draw changes the texts that follow for the same seed.
 */
#include "tests/reference/amount_texts.h"

#include <functional>
#include <random>

namespace amount_texts {
namespace {

// The C++ standard fixes the sequence of this engine but not the algorithms of the library's
// distributions, hence the plain modulo. A bound must not be zero.
class Source {
public:
    explicit Source(uint64_t seed) : engine_(seed) {}
    // 0 .. bound-1, the same on every standard library.
    uint64_t Below(uint64_t bound) { return engine_() % bound; }
    bool OneIn(uint64_t n) { return Below(n) == 0; }
    char Digit() { return static_cast<char>('0' + Below(10)); }
    std::string Digits(size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += Digit();
        }
        return text;
    }
    std::string Sign() {
        const uint64_t pick = Below(6);
        return pick == 0 ? "-" : pick == 1 ? "+" : "";
    }

private:
    std::mt19937_64 engine_;
};

// The separator and the fraction digits, appended one after the other: GCC 12 reports a false
// -Wrestrict at -O3 for "," + digits.
void AppendFraction(std::string& text, const std::string& digits) {
    // With no digits the comma still stands, so texts such as "12," occur.
    text += ',';
    text += digits;
}

std::string ShortAmount(Source& source) {
    std::string text = source.Sign() + source.Digits(1 + source.Below(7));
    if (!source.OneIn(4)) {
        AppendFraction(text, source.Digits(source.Below(4)));
    }
    return text;
}

// Up to 39 whole digits and 59 decimals, far more than a 64-bit significand can hold. Both parts
// can be empty, which leaves a bare comma.
std::string LongDigits(Source& source) {
    std::string text = source.Sign() + source.Digits(source.Below(40));
    AppendFraction(text, source.Digits(source.Below(60)));
    if (source.OneIn(3)) {
        text = std::string(source.Below(30), '0') + text;
    }
    return text;
}

std::string Exponent(Source& source, int64_t centre, int64_t spread) {
    // Uniform over centre - spread to centre + spread: for 4932 and 25 the draw is 0 to 50 and the
    // exponent 4907 to 4957.
    const int64_t exponent = centre - spread + static_cast<int64_t>(source.Below(2 * spread + 1));
    std::string text = source.Digits(1 + source.Below(3));
    if (!source.OneIn(3)) {
        AppendFraction(text, source.Digits(source.Below(25)));
    }
    text += source.OneIn(2) ? "E" : "e";
    // The sign is written here and the magnitude last, so that leading zeros can come between
    // them, as in E-0012.
    text += exponent < 0 ? "-" : source.OneIn(2) ? "+" : "";
    if (source.OneIn(4)) {
        text += std::string(source.Below(4), '0');
    }
    return source.Sign() + text + std::to_string(exponent < 0 ? -exponent : exponent);
}

// The decimal digits of numerator / denominator, cut after the given number of decimals.
std::string Quotient(uint64_t numerator, uint64_t denominator, size_t decimals) {
    std::string text = std::to_string(numerator / denominator) + ",";
    uint64_t remainder = numerator % denominator;
    // Long division, one digit a round: 1 / 156 with three decimals leaves remainders 10, 100 and
    // 1000, hence "0,006". The rest is cut, not rounded. The denominator must be small enough for
    // ten times the remainder to fit 64 bits.
    for (size_t i = 0; i < decimals; ++i) {
        remainder *= 10;
        text += static_cast<char>('0' + remainder / denominator);
        remainder %= denominator;
    }
    return text;
}

// Amounts whose euro value lies at or next to a half cent: (2c + 1) / 200 / 0.78 = (2c + 1) / 156.
std::string NearTie(Source& source) {
    const uint64_t cents = source.Below(source.OneIn(2) ? 10000 : 100000000000ULL);
    // For 19 cents this is 39 / 156 = 0,25 exactly, and 0,25 * 0,78 = 0,195 is a tie. Most
    // quotients do not end, so the cut after 2 to 19 decimals lands just below the tie, and the
    // extra digit below moves it slightly.
    std::string text = Quotient(2 * cents + 1, 156, 2 + source.Below(18));
    if (source.OneIn(3)) {
        text += source.Digit();
    }
    return source.Sign() + text;
}

// Amounts whose euro value is near 10^8 (and near 10^6 and 10^7, where the decimals change).
std::string NearPowerOfTen(Source& source) {
    // 128205127,5 * 0,78 is 99999999,45 and 128205128,2 * 0,78 is 99999999,996, which two decimals
    // round up to 10^8. The bound in the draw below must match the number of entries.
    static const char* const kBases[] = {"128205127,5", "128205128,2", "1282051,2", "12820512,8", "128205127,564102",
                                         "1282051,28205", "12820512,820512"};
    return source.Sign() + kBases[source.Below(7)] + source.Digits(source.Below(12));
}

// Ties straight in the product: amounts with few decimals whose product ends in 5.
std::string ProductTie(Source& source) {
    static const char* const kEndings[] = {"25", "75", "5", "125", "375", "625", "875"};
    return source.Sign() + source.Digits(1 + source.Below(9)) + "," + source.Digits(source.Below(3)) +
           kEndings[source.Below(7)];
}

// Texts at the edges of the formats: near 2^64 (where the digits stop being exact), near the
// 18-digit limit of the decimal form, near the largest double and the half of the smallest.
std::string FormatEdge(Source& source) {
    // A digit appended to the first entry decides the side of the limit: 5 gives 2^64 - 1 and 6
    // gives 2^64. Edge and exponent are drawn independently, so fitting pairs such as
    // 1,797693134862315 with E308 are only some of the results.
    static const char* const kEdges[] = {"1844674407370955161", "9999999999999999999", "99999999999999999",
                                         "1,797693134862315", "2,470328229206232", "4,940656458412465",
                                         "2,225073858507201", "1,189731495357231765",
                                         "3689348814741910323", "7378697629483820646"};
    static const char* const kExponents[] = {"", "", "E1", "E-1", "E308", "E-324", "E-308", "E4932", "E-4951"};
    return source.Sign() + kEdges[source.Below(10)] + source.Digits(source.Below(6)) + kExponents[source.Below(9)];
}

std::string Mutated(Source& source, std::string text) {
    static const char* const kInserts[] = {" ", "\t", ".", ",", "+", "-", "E", "e", "x", "\xc3\xa4", "\x80", "%s", "€"};
    const uint64_t count = 1 + source.Below(3);
    for (uint64_t i = 0; i < count; ++i) {
        // The position may be the end of the text, which suits an insertion; an erasure there
        // takes the last byte instead. Edits work on bytes, so a later one can split a multi-byte
        // character and leave invalid UTF-8.
        const size_t at = source.Below(text.size() + 1);
        if (!text.empty() && source.OneIn(3)) {
            text.erase(at == text.size() ? at - 1 : at, 1);
        } else {
            text.insert(at, kInserts[source.Below(sizeof kInserts / sizeof kInserts[0])]);
        }
    }
    return text;
}

std::string Alphabet(Source& source) {
    static const char kAlphabet[] = "0123456789,,,.+-eE  ";
    std::string text;
    const uint64_t length = source.Below(12);
    for (uint64_t i = 0; i < length; ++i) {
        // The size less one leaves out the terminating null. The repeated comma and blank make
        // those characters more likely.
        text += kAlphabet[source.Below(sizeof kAlphabet - 1)];
    }
    return text;
}

std::string OneAmount(Source& source) {
    // A generator listed twice is drawn twice as often. Only the chosen one is called, so the
    // others use up no random numbers.
    const std::function<std::string()> kinds[] = {
        [&] { return ShortAmount(source); },
        [&] { return ShortAmount(source); },
        [&] { return LongDigits(source); },
        [&] { return Exponent(source, 4932, 25); },
        [&] { return Exponent(source, -4932, 40); },
        [&] { return Exponent(source, -5120, 30); },
        [&] { return Exponent(source, 308, 3); },
        [&] { return Exponent(source, -318, 14); },
        [&] { return Exponent(source, 0, 330); },
        [&] { return NearTie(source); },
        [&] { return NearTie(source); },
        [&] { return NearPowerOfTen(source); },
        [&] { return ProductTie(source); },
        [&] { return FormatEdge(source); },
        [&] { return Mutated(source, ShortAmount(source)); },
        [&] { return Mutated(source, Exponent(source, 0, 20)); },
        [&] { return Alphabet(source); },
    };
    std::string text = kinds[source.Below(sizeof kinds / sizeof kinds[0])]();
    if (source.OneIn(10)) {
        text = std::string(source.Below(3), ' ') + text + std::string(source.Below(3), ' ');
    }
    return text;
}

}  // namespace

std::vector<std::string> RandomAmountTexts(uint64_t seed, size_t count) {
    Source source(seed);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        texts.push_back(OneAmount(source));
    }
    return texts;
}

}  // namespace amount_texts
