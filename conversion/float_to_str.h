// FloatToStrF in the one setting the conversion uses: fixed-point, precision 8, 2 digits.
// At most eight significant digits and at most two decimals, whichever cuts first; the first
// cut digit of the 18-digit decimal form decides (5 and above away from zero); from 10^8 on
// the exponent layout.
//   14.625 -> "14,63"    1582779.3 * 0.78 -> "1234567,90"    1.56e8 -> "1,56E08"
//   -0.001 -> "0,00"     1e20 * 0.78 -> "7,8E19"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/extended.h"

namespace conversion {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Throws std::invalid_argument for any setting but (ffFixed, 8, 2).
std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);

// The same text (fixed, 8, 2) with the given separator, written into out, which has room for
// 16 bytes ("-1,1897315E4932" is the longest); returns its length.
size_t FloatToStrFInto(Extended value, char decimal_separator, char* out);

// Room for any text LayOut writes.
inline constexpr size_t kMaxFloatText = 48;

// The intermediate of writing: +-0.d1d2... * 10^exponent, digits without trailing zeros;
// no digits stand for zero.
struct DecimalForm {
    int16_t exponent = 0;
    bool negative = false;
    std::string digits;
};

// The estimate of the decimal exponent from the binary one, e2 with 2^e2 <= |x| < 2^(e2+1):
// floor(e2 * 19728 / 2^16) + 1, one too small at times (the 18 digits then correct it).
constexpr int EstimateDecimalExponent(int binary_exponent) { return ((binary_exponent * 19728) >> 16) + 1; }

// The 18-digit decimal form of a finite value (before the cut).
DecimalForm DecimalFormOf(Extended value);
// The form after cutting to at most max_significant digits and max_decimals decimals.
DecimalForm CutAndRound(DecimalForm form, int max_significant, int max_decimals);
// The text of a cut form, with the given decimal separator.
std::string LayOut(const DecimalForm& form, int max_significant, int decimals, char decimal_separator);

}  // namespace conversion
