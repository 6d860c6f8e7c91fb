// The syntax of a number text, in one place for the general reading and the fast path:
//
//   [blanks] [+|-] digits [sep digits] [(E|e) [+|-] digits] [blanks]
//
// Blanks are spaces (code 32) only; the mantissa needs a digit or the separator; an exponent
// letter without digits is exponent 0; the exponent stops taking digits once its magnitude
// reaches 500. The parts are taken in this order, so a separator that is also a blank, a sign
// or a digit is taken where the reading takes it.
//
// ScanNumber hands the mantissa's digits to a sink, from the first non-zero one on: zeros in
// front of it leave the value at 0 and are skipped eight at a time. The sink returns false
// when it has no use for more digits (the fast path past 19 of them, the general path once the
// value has overflowed); the scan then stops at once, without reading the rest of the text.
//   ScanNumber("  -0012,50E1 ", ',', sink, parts) -> kValid, sink got 1 2 5 0,
//   parts = {negative, 2 fraction digits, exponent 1}
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace conversion {

inline constexpr int kExponentDigitStop = 500;

struct NumberParts {
    bool negative = false;
    int64_t fraction_digits = 0;
    int64_t exponent = 0;
};

enum class ScanResult { kValid, kInvalid, kStopped };

namespace number_syntax {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first character at or after p that is not '0'.
inline const char* SkipZeros(const char* p, const char* end) {
    constexpr uint64_t kZeros = 0x3030303030303030ULL;
    if (p != end && *p != '0') return p;  // the common case: no zero in front
    while (end - p >= 8) {
        uint64_t word = 0;
        __builtin_memcpy(&word, p, 8);  // the builtin: mingw-w64 wraps memcpy in a call
        if (word != kZeros) break;
        p += 8;
    }
    while (p != end && *p == '0') ++p;
    return p;
}

}  // namespace number_syntax

// sink(unsigned digit) -> bool, called for each digit from the first non-zero one, at most
// max_digits times: a further digit stops the scan as the sink's false does. The sink keeps
// its state in itself (not through references), and is worked on in a copy that is handed
// back at the end: the digits then accumulate in registers even where this scan is not
// inlined into its caller.
template <class DigitSink>
ScanResult ScanNumber(std::string_view text, char separator, DigitSink& sink, NumberParts& parts,
                      ptrdiff_t max_digits = PTRDIFF_MAX) {
    using number_syntax::IsDigit;
    DigitSink digits = sink;
    const char* p = text.data();
    const char* const end = p + text.size();
    const ScanResult result = [&] {
        while (p != end && *p == ' ') ++p;
        if (p != end && (*p == '-' || *p == '+')) parts.negative = *p++ == '-';
        const char* const mantissa = p;
        ptrdiff_t budget = max_digits;
        auto take_digits = [&] {
            const char* const first = p;
            const char* const stop = end - p > budget ? p + budget : end;
            for (; p != stop && IsDigit(*p); ++p) {
                if (!digits(unsigned(*p - '0'))) return false;
            }
            budget -= p - first;
            return p == end || !IsDigit(*p);
        };
        p = number_syntax::SkipZeros(p, end);
        const bool significant = p != end && IsDigit(*p);
        if (!take_digits()) return ScanResult::kStopped;
        if (p != end && *p == separator) {
            const char* const fraction = ++p;
            if (!significant) p = number_syntax::SkipZeros(p, end);
            if (!take_digits()) return ScanResult::kStopped;
            parts.fraction_digits = p - fraction;
        }
        if (p == mantissa) return ScanResult::kInvalid;
        if (p != end && (*p == 'E' || *p == 'e')) {
            ++p;
            bool negative_exponent = false;
            if (p != end && (*p == '-' || *p == '+')) negative_exponent = *p++ == '-';
            int64_t magnitude = 0;
            for (; p != end && IsDigit(*p) && magnitude < kExponentDigitStop; ++p) magnitude = magnitude * 10 + (*p - '0');
            parts.exponent = negative_exponent ? -magnitude : magnitude;
        }
        while (p != end && *p == ' ') ++p;
        return p == end ? ScanResult::kValid : ScanResult::kInvalid;
    }();
    sink = digits;
    return result;
}

}  // namespace conversion
