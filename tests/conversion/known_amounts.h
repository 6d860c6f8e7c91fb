// Amount texts with what the conversion at the rate "0,78" gives, with the decimal comma: the
// result text, or the error. One table for the conversion itself, for the reference model and
// for the fast path, which also says which path of the conversion gives each amount: the rows
// sit at the places where the rules, or the fast path's range, have an edge.
#pragma once

#include <string>
#include <vector>

namespace known_amounts {

enum class Path { kFast, kGeneral };

struct KnownAmount {
    std::string amount;
    std::string result;  // the result text, or "EConvertError" (naming the amount) or "EOverflow"
    Path path;           // the path that gives it (an empty amount is converted as "0,00")
};

inline const std::vector<KnownAmount>& Table() {
    using enum Path;
    static const std::vector<KnownAmount> rows = {
        {"12,50", "9,75", kFast},
        {"", "0,00", kFast},
        {"100", "78,00", kFast},
        {"1,5", "1,17", kFast},
        {"-12,50", "-9,75", kFast},
        {"1,25", "0,98", kFast},              // 0.97500000000000008882..., above the tie
        {"18,75", "14,63", kFast},            // exactly 14.625: the tie rounds away from zero
        {"-18,75", "-14,63", kFast},
        {"1289,75", "1006,01", kFast},        // 1006.00499999999999545... is 1006.00500000000000 in 18 digits
        {"1875,25", "1462,70", kFast},        // rounded to 64 bits first, then to double
        {"641025,641025641", "500000,00", kFast},   // below 10^6, far from a tie: rounded at once
        {"1282051,28205128", "1000000,00", kFast},  // 10^6 and more: always by the 18 digits
        {"0,01", "0,01", kFast},
        {"0,005", "0,00", kFast},
        {"0,0065", "0,01", kFast},
        {"-0,001", "0,00", kFast},            // no minus sign on a result that rounds to zero
        {"-0,0065", "-0,01", kFast},
        {"0,00641025641", "0,00", kFast},     // euro value just below 0.005
        {"0,00641025642", "0,01", kFast},     // just above
        {"0,000641025641", "0,00", kFast},    // the cut lies before the first digit
        {"-0", "0,00", kFast},
        {",", "0,00", kFast},
        {"1E", "0,78", kFast},
        {"1E+", "0,78", kFast},
        {"1e-", "0,78", kFast},
        {"1E3", "780,00", kFast},
        {"1e-2", "0,01", kFast},
        {"1,5E2", "117,00", kFast},
        {"  7 ", "5,46", kFast},
        {"+5", "3,90", kFast},
        {"000012,5000", "9,75", kFast},
        {"12,8205128", "10,00", kFast},       // 10^k edges: the estimate of E one too small
        {"1,28205128", "1,00", kFast},
        {"1582779,3", "1234567,90", kFast},   // seven integer digits: one real decimal, then "0"
        {"1582780", "1234568,40", kFast},
        {"1282051,28", "1000000,00", kFast},  // 999999.9984 rounds to eight digits
        {"12820513", "10000000,00", kFast},   // eight integer digits: both decimals "0"
        {"128205127", "99999999,00", kFast},
        {"128205127,56", "99999999,00", kFast},  // the largest value in the fixed layout
        {"128205127,57", "1E08", kFast},      // 99999999.5046 rounds to 10^8: the exponent layout
        {"200000000", "1,56E08", kFast},
        {"-200000000", "-1,56E08", kFast},
        {"123456789012", "9,6296295E10", kFast},  // eight significant digits in the exponent layout
        {"1E18", "7,8E17", kFast},            // the 18-digit form needs no scaling
        {"1,282051282051282E18", "1E18", kFast},  // divided by ten once
        {"9999999999999999999", "7,8E18", kFast},  // 19 digits
        {"1E20", "7,8E19", kFast},
        {"1E27", "7,8E26", kFast},
        {"1E31", "7,8E30", kFast},            // the last scale of one factor
        {"1E32", "7,8E31", kFast},            // two factors, the first 10^0
        {"1E99", "7,8E98", kFast},            // the carry leaves no trailing zeros
        {"1E200", "7,8E199", kFast},          // a three-digit exponent
        {"-4,4E300", "-3,432E300", kFast},
        {"1,7976931348623157E308", "1,4022006E308", kFast},  // the largest amounts still work
        {"1E309", "EOverflow", kGeneral},     // above the double range, inside the extended range
        {"1E4932", "EOverflow", kGeneral},
        {"-1E4932", "EOverflow", kGeneral},
        {"1E4933", "EConvertError", kGeneral},  // beyond the extended range
        {"1E5000", "EConvertError", kGeneral},  // the exponent stops after 500, a digit is left over
        {"1E4999", "EConvertError", kGeneral},
        {"1234567,890123456789", "962962,95", kFast},     // 19 significant digits
        {"1234567,8901234567891", "962962,95", kGeneral},  // 20: the general path
        {"99999999999999999999", "7,8E19", kGeneral},
        {"1,000000000000000000", "0,78", kFast},   // trailing zeros are significant digits too
        {"1,0000000000000000000", "0,78", kGeneral},
        {"0,000000000000000000000012345E23", "0,96", kFast},
        {"1234567890123456789E-28", "0,00", kFast},
        {"1E-27", "0,00", kFast},
        {"1E-33", "0,00", kFast},             // two divisions
        {"3E-308", "0,00", kFast},            // near the smallest normal double
        {"2,2250738585072014E-308", "0,00", kGeneral},  // the smallest normal amount: a subnormal euro value
        {"1E-320", "0,00", kGeneral},         // a subnormal amount
        {"1E-4950", "0,00", kGeneral},
        {"1E-4999", "0,00", kGeneral},
        {"1E-6000", "EConvertError", kGeneral},  // the exponent stops at 600, a digit is left over
        {"1.5", "EConvertError", kGeneral},   // invalid texts go to the general path for the error
        {"1.000,50", "EConvertError", kGeneral},
        {"  ", "EConvertError", kGeneral},
        {"-", "EConvertError", kGeneral},
        {"E5", "EConvertError", kGeneral},
        {"-E5", "EConvertError", kGeneral},
        {"1 E5", "EConvertError", kGeneral},
        {"- 5", "EConvertError", kGeneral},
        {"\t5", "EConvertError", kGeneral},
        {"5\t", "EConvertError", kGeneral},
        {"+-5", "EConvertError", kGeneral},
        {"1,2,3", "EConvertError", kGeneral},
        {"1E5E5", "EConvertError", kGeneral},
        {"1E2E3", "EConvertError", kGeneral},
        {"1E+-5", "EConvertError", kGeneral},
        {"12,50 €", "EConvertError", kGeneral},
        {"１２", "EConvertError", kGeneral},   // full-width digits are no digits
        {"12\xC2\xA0", "EConvertError", kGeneral},  // a no-break space is no blank
        {"%s%n%x", "EConvertError", kGeneral},
        // Long texts: every digit goes through the accumulation, trailing zeros too, and
        // enough of them overflow even where fraction digits would scale the value down again.
        {"12,5" + std::string(5000, '0'), "EConvertError", kGeneral},
        {"1," + std::string(5000, '0'), "EConvertError", kGeneral},
        {"1" + std::string(5000, '0'), "EConvertError", kGeneral},
        {"1" + std::string(400, '0'), "EOverflow", kGeneral},
        {"0," + std::string(5000, '0') + "1", "0,00", kGeneral},
        {"0," + std::string(5000, '0') + "1E4999", "0,01", kFast},  // leading zeros cost no digit
        {std::string(100000, '0') + "12,50", "9,75", kFast},
    };
    return rows;
}

}  // namespace known_amounts
