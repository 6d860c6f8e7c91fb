/*
 * Runs the production conversion on plain texts and gathers what it leaves behind in an Outcome,
 * which can be compared with the reference's and printed. Success shows in a changed result string
 * and failure in an exception, and the two are recorded independently.
 */
#include "tests/reference/outcome.h"

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"

namespace reference {

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    if (outcome.result) {
        out << "result \"" << *outcome.result << "\"";
    }
    if (!outcome.exception_class.empty()) {
        out << (outcome.result ? ", " : "") << outcome.exception_class << " \"" << outcome.message << "\"";
    }
    return out << ", amount afterwards \"" << outcome.amount << "\"";
}

Outcome ProductionDollarInEuro(std::string amount, const std::string& rate, char separator) {
    // No conversion writes control characters, so this marks a result text left alone.
    static const std::string kUntouched = "\x01untouched";
    conversion::SetDecimalSeparator(separator);
    Outcome outcome;
    std::string result = kUntouched;
    try {
        // The amount is this function's own copy, so a change made by the conversion shows in the
        // outcome and not at the caller.
        conversion::DollarInEuro(amount, rate, result);
    } catch (const conversion::Exception& error) {
        outcome.exception_class = error.ClassName();
        outcome.message = error.Message();
    }
    if (result != kUntouched) {
        outcome.result = result;
    }
    outcome.amount = amount;
    return outcome;
}

}  // namespace reference
