// Two independent references for the software extended arithmetic: MPFR at 64 bits with the
// extended exponent range and emulated subnormals, and (on x86-64) the x87 unit itself with
// 64-bit precision and round to nearest. Each function returns the correctly rounded result
// of one operation; an overflow gives infinity, a double overflow nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "conversion/extended.h"

namespace oracle {

using conversion::Extended;

namespace mpfr {
Extended FromUint64(uint64_t value);
uint64_t ToUint64(Extended integral);
int BinaryExponent(Extended value);
int CompareMagnitudes(Extended a, Extended b);
Extended LargestFinite();
Extended Infinity(bool negative);
Extended Add(Extended a, Extended b);
Extended Multiply(Extended a, Extended b);
Extended Divide(Extended a, Extended b);
Extended RoundToInteger(Extended value);
std::optional<double> RoundToDouble(Extended value);
Extended FromDouble(double value);
// 10^n computed as an exact integer and then rounded once to 64 bits.
Extended PowerOfTen(int n);
}  // namespace mpfr

#if defined(__x86_64__)
#define KW_HAVE_X87_ORACLE 1
namespace x87 {
Extended FromUint64(uint64_t value);
uint64_t ToUint64(Extended integral);
int BinaryExponent(Extended value);
int CompareMagnitudes(Extended a, Extended b);
Extended LargestFinite();
Extended Infinity(bool negative);
Extended Add(Extended a, Extended b);
Extended Multiply(Extended a, Extended b);
Extended Divide(Extended a, Extended b);
Extended RoundToInteger(Extended value);
std::optional<double> RoundToDouble(Extended value);
Extended FromDouble(double value);
}  // namespace x87
#endif

}  // namespace oracle
