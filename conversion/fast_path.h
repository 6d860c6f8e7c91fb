// The conversion of the common amounts in integer arithmetic: at most 19 significant digits,
// a decimal scale below 10^512 in magnitude, an amount and a euro value that are normal doubles.
// It performs the same roundings as the general path, step by step on plain 64- and 128-bit
// integers, without packing extended values and without building strings; a division by a
// power of ten is a multiplication by its reciprocal with an exact remainder:
//
//   amount = double(64-bit(digits * 10^scale))   euro = double(64-bit(amount * rate))
//   s = integer(64-bit(euro * 10^(18 - E)))      the cut of s's digits, laid out in place
//
//   FastDollarInEuro("12,50", <bits of 0.78>, ',', out) -> 4, out holds "9,75"
//   FastDollarInEuro("2E8", ...) -> 7, out holds "1,56E08"
//   FastDollarInEuro("1E400", ...) -> 0: the general path decides
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace conversion {

// Room for every result text of the conversion: "-1,4022006E308" is the longest.
inline constexpr size_t kResultCapacity = 16;

// Writes the result text of amount at the rate given by its double bits into out (room for
// kResultCapacity bytes) and returns its length; 0, and out untouched, when the amount is not
// one of the common ones (an invalid text among them): the general path then gives the result
// or the error.
size_t FastDollarInEuro(std::string_view amount, uint64_t rate_bits, char separator, char* out);

// The rate's double unpacked once, for a caller that converts many amounts at one rate.
class FastRate {
public:
    explicit FastRate(uint64_t rate_bits);

private:
    friend size_t FastDollarInEuro(std::string_view amount, const FastRate& rate, char separator, char* out);
    bool usable_ = false;  // a normal double, not zero
    bool negative_ = false;
    uint64_t significand_ = 0;  // normalised: bit 63 set
    int exponent_ = 0;
};
size_t FastDollarInEuro(std::string_view amount, const FastRate& rate, char separator, char* out);

// Its three steps, each the same as the general path's wherever it gives a value: the bits of
// the amount text read and stored as double; the bits of the product of two doubles rounded to
// 64 bits and then to double; the text FloatToStrF (fixed, 8, 2) writes for a double.
std::optional<uint64_t> FastAmountBits(std::string_view amount, char separator);
std::optional<uint64_t> FastEuroBits(uint64_t amount_bits, uint64_t rate_bits);
std::optional<size_t> FastEuroText(uint64_t euro_bits, char separator, char* out);

}  // namespace conversion
