// The fast path against the general path on one input, step by step: the amount's double
// bits, the product's double bits and the text written. An empty result means they agree
// wherever the fast path gives a value; otherwise it describes the first difference.
//   AmountDifference("18,75", <bits of 0.78>, ',') -> ""
#pragma once

#include <cstdint>
#include <string>

namespace conversion {

// Reading, multiplying at the rate and the whole conversion's text.
std::string AmountDifference(const std::string& amount, uint64_t rate_bits, char separator);
// The product of two doubles given by their bits.
std::string ProductDifference(uint64_t amount_bits, uint64_t rate_bits);
// The text written for a double given by its bits.
std::string WritingDifference(uint64_t euro_bits, char separator);

// The general path's result text for an amount that is not empty at the rate's bits, with the
// separator in force, or its error as "EConvertError: <message>" or "EOverflow: <message>".
std::string GeneralText(const std::string& amount, uint64_t rate_bits);

}  // namespace conversion
