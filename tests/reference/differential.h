// Production against the reference on one amount text, read and converted with a separator:
// the bits StrToFloat reads (or the same error), the text FloatToStrF writes for that value,
// and the whole conversion at the rate "0,78".
//   Disagreement("18,75", ',') -> ""  (they agree)
#pragma once

#include <cstdint>
#include <string>

namespace reference {

// A description of the first difference, naming the input; empty when both agree.
std::string Disagreement(const std::string& amount, char separator);

// FloatToStrF of any finite extended value, given by its encoding (an unnormal encoding is
// taken with its integer bit set, a subnormal one with it clear).
std::string WritingDisagreement(uint16_t sign_exponent, uint64_t significand, char separator);

}  // namespace reference
