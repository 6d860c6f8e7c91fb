// A second, deliberately slow model of the number rules, for the tests only.
//
// Every value is an exact rational (GMP); each step of reading, multiplying and writing
// computes the exact result and then rounds it as the 80-bit extended format or the double
// format would, so nothing here depends on the machine's floating-point unit. It shares no
// code with conversion/: the tests compare the two through texts, class names and bits.
//
//   ReferenceDollarInEuro("18,75", "0,78", ',')  -> result "14,63"
//   ReferenceDollarInEuro("1E4933", "0,78", ',') -> EConvertError "'1E4933' ist kein gültiger Gleitkommawert"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

#include "tests/reference/outcome.h"

namespace reference {

// A finite value with its sign kept apart, so that negative zero exists.
struct Value {
    bool negative = false;
    mpq_class magnitude;  // >= 0
};

// The 80-bit encoding of an extended value: bit 15 of sign_exponent is the sign.
struct ExtendedBits {
    uint16_t sign_exponent = 0;
    uint64_t significand = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// Reading a number text; nothing when the text is invalid (syntax or extended overflow).
std::optional<Value> ReferenceStrToFloat(std::string_view text, char separator);

// The value rounded to double; nothing when it overflows the double format.
std::optional<Value> ReferenceRoundToDouble(const Value& value);

// The product of two doubles rounded to 64 bits, then to double.
std::optional<Value> ReferenceMultiplyDoubles(const Value& a, const Value& b);

// Fixed-point, precision 8, 2 digits, for any finite extended value.
std::string ReferenceFloatToStrF(const Value& value, char separator);

// Any exact value rounded to the extended format; nothing when it overflows.
std::optional<Value> ReferenceRoundToExtended(const Value& exact);

// The encodings of an extended value and of a double.
ExtendedBits ReferenceExtendedBits(const Value& value);
uint64_t ReferenceDoubleBits(const Value& value);
// The exact value of a double given by its bits (finite only).
Value ValueOfDoubleBits(uint64_t bits);
Value ValueOfExtendedBits(ExtendedBits bits);

// accesses, when given, receives the conversion's reads and writes of the three texts in
// their order: "Amount", "SetAmount 0,00", "Rate", "Amount", "SetResult 9,75".
Outcome ReferenceDollarInEuro(std::string amount, const std::string& rate, char separator,
                              std::vector<std::string>* accesses = nullptr);

// The two messages, as the run-time library words them.
std::string InvalidNumberMessage(std::string_view text);
inline constexpr const char* kOverflowMessage = "Gleitkommaüberlauf";

}  // namespace reference
