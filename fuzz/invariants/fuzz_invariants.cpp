// libFuzzer target: DollarInEuro on any amount text must keep its promises.
//
// Input: one control byte, then the amount text. The control byte's low three bits pick the
// decimal separator; its top bit writes the rate with that separator ("0" sep "78") instead
// of the program's "0,78", so that reading with other separators is reached too.
//
// Checked on every input, aborting on the first broken promise:
//  - a success is a result text of the fixed layout (-?D+,DD, value below 10^8) or of the
//    exponent layout (-?D(,D+)?EDD+, exponent 8 or more), with at most 8 significant digits,
//    no trailing zeros in the exponent layout and no minus sign on a zero;
//  - a failure is EConvertError "'<text>' ist kein gültiger Gleitkommawert" naming the rate
//    or the amount text, or EOverflow "Gleitkommaüberlauf"; the result text is unchanged;
//  - the amount text is unchanged, except that an empty one becomes "0,00";
//  - a second run on the same texts gives the same outcome (nothing is left behind).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"

namespace {

constexpr char kSeparators[8] = {',', '.', ';', '\'', '_', '/', 'x', '\xE4'};
const std::string kUnchangedResult = "<unverändert>";

[[noreturn]] void Violation(const char* promise, const std::string& amount, const std::string& detail) {
    std::fprintf(stderr, "broken promise: %s\n  amount (%zu bytes): '%s'\n  %s\n", promise, amount.size(),
                 amount.c_str(), detail.c_str());
    std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t CountDigits(const std::string& text, size_t from, size_t to) {
    size_t count = 0;
    while (from + count < to && IsDigit(text[from + count])) ++count;
    return count;
}

// Significant digits of a digit string: from the first non-zero to the last non-zero.
size_t SignificantDigits(const std::string& digits) {
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    return digits.find_last_not_of('0') - first + 1;
}

bool IsExponentLayout(const std::string& text, size_t start, size_t letter, char separator) {
    if (letter == start || text[start] < '1' || text[start] > '9') return false;
    std::string digits(1, text[start]);
    size_t position = start + 1;
    if (position < letter) {
        if (text[position] != separator) return false;
        const size_t fraction = CountDigits(text, position + 1, letter);
        if (fraction == 0 || position + 1 + fraction != letter || text[letter - 1] == '0') return false;
        digits += text.substr(position + 1, fraction);
    }
    const size_t exponent_digits = CountDigits(text, letter + 1, text.size());
    if (exponent_digits < 2 || letter + 1 + exponent_digits != text.size()) return false;
    if (exponent_digits > 2 && text[letter + 1] == '0') return false;
    const long exponent = std::strtol(text.c_str() + letter + 1, nullptr, 10);
    return exponent >= 8 && exponent <= 308 && digits.size() <= 8;
}

bool IsFixedLayout(const std::string& text, size_t start, char separator, bool negative) {
    const size_t whole = CountDigits(text, start, text.size());
    if (whole == 0 || whole > 8 || (whole > 1 && text[start] == '0')) return false;
    const size_t point = start + whole;
    if (point + 3 != text.size() || text[point] != separator) return false;
    if (!IsDigit(text[point + 1]) || !IsDigit(text[point + 2])) return false;
    const std::string digits = text.substr(start, whole) + text.substr(point + 1, 2);
    const size_t significant = SignificantDigits(digits);
    return significant <= 8 && !(negative && significant == 0);
}

bool IsResultText(const std::string& text, char separator) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t letter = text.find('E');
    if (letter != std::string::npos) return IsExponentLayout(text, start, letter, separator);
    return IsFixedLayout(text, start, separator, negative);
}

struct Outcome {
    std::string amount;
    std::string result;
    std::string error_class;  // empty on success
    std::string message;
    bool operator==(const Outcome&) const = default;
};

Outcome Convert(const std::string& amount, const std::string& rate) {
    Outcome outcome{amount, kUnchangedResult, {}, {}};
    try {
        conversion::DollarInEuro(outcome.amount, rate, outcome.result);
    } catch (const conversion::EConvertError& error) {
        outcome.error_class = error.ClassName();
        outcome.message = error.Message();
    } catch (const conversion::EOverflow& error) {
        outcome.error_class = error.ClassName();
        outcome.message = error.Message();
    }
    return outcome;
}

std::string InvalidMessage(const std::string& text) { return "'" + text + "' ist kein gültiger Gleitkommawert"; }

void CheckOutcome(const Outcome& outcome, const std::string& amount, const std::string& rate, char separator) {
    const std::string expected_amount = amount.empty() ? "0,00" : amount;
    if (outcome.amount != expected_amount) Violation("amount text kept", amount, "now: '" + outcome.amount + "'");
    if (outcome.error_class.empty()) {
        if (!IsResultText(outcome.result, separator)) Violation("result grammar", amount, "result: '" + outcome.result + "'");
        return;
    }
    if (outcome.result != kUnchangedResult) Violation("result unchanged on failure", amount, "result: '" + outcome.result + "'");
    if (outcome.error_class == "EOverflow") {
        if (outcome.message != "Gleitkommaüberlauf") Violation("overflow message", amount, outcome.message);
        return;
    }
    if (outcome.error_class != "EConvertError") Violation("exception class", amount, outcome.error_class);
    // The program's rate "0,78" is always valid with the comma; otherwise it may be the one named.
    const bool rate_can_fail = !(separator == ',' && rate == "0,78");
    if (outcome.message != InvalidMessage(outcome.amount) && !(rate_can_fail && outcome.message == InvalidMessage(rate))) {
        Violation("conversion error message", amount, "message: '" + outcome.message + "'");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t control = size > 0 ? data[0] : 0;
    const char separator = kSeparators[control & 0x07];
    const std::string rate = (control & 0x80) != 0 ? std::string("0") + separator + "78" : "0,78";
    const std::string amount = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";

    conversion::SetDecimalSeparator(separator);
    const Outcome first = Convert(amount, rate);
    CheckOutcome(first, amount, rate, separator);
    const Outcome second = Convert(amount, rate);
    if (!(second == first)) Violation("same outcome twice", amount, "second: '" + second.result + "' / " + second.message);
    return 0;
}
