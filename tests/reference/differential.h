// Production against the reference on one amount text, read and converted with a separator:
// the bits StrToFloat reads (or the same error), the text FloatToStrF writes for that value,
// and the whole conversion at the rate "0,78".
//   Disagreement("18,75", ',') -> ""  (they agree)
#pragma once

#include <string>

namespace reference {

// A description of the first difference, naming the input; empty when both agree.
std::string Disagreement(const std::string& amount, char separator);

}  // namespace reference
