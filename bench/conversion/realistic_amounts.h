// Realistic amount texts with the decimal comma, the same on every machine for a seed:
// 70 % "dddd,dd" (one to four integer digits), 20 % integers, 7 % long decimals (up to 19
// significant digits), 3 % with an exponent; one in twenty negative.
//   RealisticAmounts(3, 78) -> {"4711,05", "250", "-12,5E3"} (for example)
//
// Amounts of every shape: 1 to 19 significant digits, the separator anywhere among them or
// not there, a third negative, 60 % with an exponent from -60 to 60 in all its spellings, so
// that a third of the results are written in the exponent layout and some round to zero.
//   EveryShapeAmounts(3, 78) -> {"-0,0041E-7", "731559042,2E+38", "18"} (for example)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

std::vector<std::string> RealisticAmounts(size_t count, uint64_t seed);

// The same amounts, one a line, written to path; returns the number of bytes.
size_t WriteRealisticAmounts(const std::string& path, size_t count, uint64_t seed);

std::vector<std::string> EveryShapeAmounts(size_t count, uint64_t seed);
size_t WriteEveryShapeAmounts(const std::string& path, size_t count, uint64_t seed);

}  // namespace bench
