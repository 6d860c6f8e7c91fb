// The x87 unit as the reference: long double on x86-64 is its 80-bit format. Each operation
// runs with the control word at 64-bit precision, round to nearest and all exceptions masked,
// and the caller's control word is restored afterwards.
#include "tests/oracle/oracles.h"

#if defined(__x86_64__)

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace oracle::x87 {
namespace {

// Bits 0 to 5 mask the six exceptions, bits 8 and 9 select the 64-bit significand, and clear bits
// 10 and 11 mean round to nearest even.
constexpr uint16_t kExtendedRoundToNearest = 0x037F;

// Must be a named local declared before the arithmetic: the result is computed while it lives and
// the destructor restores the saved word on return. A copy would restore the word a second time,
// so copying is disabled.
class ControlWord {
public:
    ControlWord() {
        asm volatile("fnstcw %0" : "=m"(saved_));
        asm volatile("fldcw %0" : : "m"(kExtendedRoundToNearest));
    }
    ~ControlWord() { asm volatile("fldcw %0" : : "m"(saved_)); }
    ControlWord(const ControlWord&) = delete;
    ControlWord& operator=(const ControlWord&) = delete;

private:
    uint16_t saved_ = 0;
};

// The format uses the first 10 bytes of the long double: the significand, then sign and exponent.
// Copying bytes keeps every bit, including those of zeros and subnormals.
long double Load(Extended x) {
    long double value = 0;
    std::memcpy(&value, &x.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &x.sign_exponent, 2);
    return value;
}

Extended Store(long double value) {
    Extended x;
    std::memcpy(&x.significand, &value, 8);
    std::memcpy(&x.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return x;
}

}  // namespace

Extended FromUint64(uint64_t value) {
    ControlWord control;
    volatile uint64_t x = value;
    return Store(static_cast<long double>(x));
}

uint64_t ToUint64(Extended integral) {
    ControlWord control;
    // The volatile operand, here and below, is read at run time, so the compiler cannot work out
    // the result in advance under its own rules.
    volatile long double x = Load(integral);
    // The sign is dropped. The magnitude must be below 2^64, because the conversion is undefined
    // beyond that.
    return static_cast<uint64_t>(std::fabs(x));
}

int BinaryExponent(Extended value) {
    ControlWord control;
    volatile long double x = Load(value);
    // Subnormals give their true exponent, -16445 for the smallest. Zero has none, so the caller
    // must exclude it.
    return std::ilogb(x);
}

int CompareMagnitudes(Extended a, Extended b) {
    ControlWord control;
    const long double x = std::fabs(Load(a));
    const long double y = std::fabs(Load(b));
    return (x > y) - (x < y);
}

Extended LargestFinite() { return Store(std::numeric_limits<long double>::max()); }

Extended Infinity(bool negative) {
    const long double infinity = std::numeric_limits<long double>::infinity();
    return Store(negative ? -infinity : infinity);
}

Extended Add(Extended a, Extended b) {
    ControlWord control;
    volatile long double x = Load(a);
    volatile long double y = Load(b);
    return Store(x + y);
}

Extended Multiply(Extended a, Extended b) {
    ControlWord control;
    volatile long double x = Load(a);
    volatile long double y = Load(b);
    return Store(x * y);
}

Extended Divide(Extended a, Extended b) {
    ControlWord control;
    volatile long double x = Load(a);
    volatile long double y = Load(b);
    return Store(x / y);
}

Extended RoundToInteger(Extended value) {
    ControlWord control;
    long double x = Load(value);
    // Rounds the top of the x87 stack by the mode in the control word and keeps the sign, so -0.5
    // becomes -0.
    asm volatile("frndint" : "+t"(x));
    return Store(x);
}

std::optional<double> RoundToDouble(Extended value) {
    ControlWord control;
    volatile long double x = Load(value);
    // Storing to a volatile double forces the narrow format; a value kept in a register could
    // exceed the double range and still look finite to the next line.
    volatile double rounded = static_cast<double>(x);
    if (std::isinf(rounded)) return std::nullopt;
    return rounded;
}

Extended FromDouble(double value) {
    ControlWord control;
    volatile double x = value;
    return Store(static_cast<long double>(x));
}

}  // namespace oracle::x87

#endif
