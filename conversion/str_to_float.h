// StrToFloat: reads a number text with the decimal separator in force.
//
//   [blanks] [+|-] digits [sep digits] [(E|e) [+|-] digits] [blanks]
//
// Blanks are spaces (code 32) only; the mantissa needs a digit or the separator; an exponent
// letter without digits is exponent 0; the exponent stops taking digits at 500 or more.
//   StrToFloat("  12,50 ") -> 12.5     StrToFloat(",") -> 0     StrToFloat("1E") -> 1
//   StrToFloat("1.5") with ',' -> EConvertError "'1.5' ist kein gültiger Gleitkommawert"
#pragma once

#include <string_view>

#include "conversion/extended.h"

namespace conversion {

// The value, or EConvertError when the text is not a valid number or a step of reading it
// leaves the extended range.
Extended StrToFloat(std::string_view text);

// The same reading with an explicit separator; nothing when the text is invalid.
struct ParsedNumber {
    bool valid = false;
    Extended value;
};
ParsedNumber ParseNumber(std::string_view text, char decimal_separator);

}  // namespace conversion
