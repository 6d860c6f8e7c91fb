/*
 * Compares the fast path with the general path and describes the first difference as text; an
 * empty string means that they agree or that the fast path declined the input. AmountDifference
 * follows one amount through reading, multiplying and writing, so a message names the earliest
 * step that went wrong. ProductDifference and WritingDifference check a single step from raw
 * double bits. The fast functions take the separator as an argument, while the general ones use
 * the one in force, which therefore has to be set before they run.
 */
#include "tests/conversion/paths_difference.h"

#include <cstdio>
#include <optional>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/fast_path.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"

namespace conversion {
namespace {

std::string Hex(uint64_t bits) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

std::string Shown(const std::optional<uint64_t>& bits) { return bits ? Hex(*bits) : "nothing"; }

// Makes control bytes, non-ASCII bytes and stray blanks' neighbours readable in a message: the
// byte E2 becomes \xe2. The backslash is escaped too, so that a literal one cannot be mistaken for
// an escape.
std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a byte such as E2 would be negative and print as ffffffe2, too
        // long for the buffer.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown.size() > 200 ? shown.substr(0, 200) + "..." : shown;
}

// Gives nothing both when the text is no number and when RoundToDoubleBits has no value. The
// caller must have put the separator in force, as StrToFloat is not given one.
std::optional<uint64_t> GeneralAmountBits(const std::string& amount) {
    try {
        return RoundToDoubleBits(StrToFloat(amount));
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// Runs with the separator in force and puts the previous one back.
class SeparatorInForce {
public:
    // previous_ is initialised before the body runs, so it holds the old separator and not the new
    // one.
    explicit SeparatorInForce(char separator) : previous_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorInForce() { SetDecimalSeparator(previous_); }
    // A copy would put the previous separator back a second time, possibly in the middle of
    // another comparison.
    SeparatorInForce(const SeparatorInForce&) = delete;
    SeparatorInForce& operator=(const SeparatorInForce&) = delete;

private:
    char previous_;
};

}  // namespace

std::string AmountDifference(const std::string& amount, uint64_t rate_bits, char separator) {
    const SeparatorInForce in_force(separator);
    const std::string input = "amount '" + Printable(amount) + "', separator '" + Printable(std::string(1, separator)) +
                              "', rate " + Hex(rate_bits) + ": ";
    const std::optional<uint64_t> amount_bits = FastAmountBits(amount, separator);
    if (amount_bits) {
        const std::optional<uint64_t> general = GeneralAmountBits(amount);
        // Bits are compared, not doubles, so 0 and -0 count as different; a general path that
        // gives nothing differs as well.
        if (general != amount_bits) return input + "amount bits fast " + Shown(amount_bits) + ", general " + Shown(general);
        const std::string product = ProductDifference(*amount_bits, rate_bits);
        if (!product.empty()) return input + product;
    }
    if (amount.empty()) return "";
    char text[kResultCapacity];
    const size_t length = FastDollarInEuro(amount, rate_bits, separator, text);
    // Length 0 means that the fast path leaves this amount to the general one, so there is no text
    // to compare.
    if (length == 0) return "";
    const std::string fast(text, length);
    const std::string general = GeneralText(amount, rate_bits);
    if (fast != general) return input + "text fast '" + fast + "', general '" + general + "'";
    return "";
}

// An error comes back as its class name, a colon and the message. If the fast path writes a result
// for an amount the general path rejects, the two texts therefore differ. Callers cut at the first
// colon to get the class alone, so the prefix has to stay.
std::string GeneralText(const std::string& amount, uint64_t rate_bits) {
    char text[kResultCapacity];
    size_t length = 0;
    const ConversionOutcome outcome = GeneralDollarInEuro(amount, rate_bits, text, length);
    switch (outcome.error) {
    case ConversionOutcome::Error::kNone: return std::string(text, length);
    case ConversionOutcome::Error::kOverflow: return std::string("EOverflow: ") + EOverflow().Message();
    case ConversionOutcome::Error::kNotANumber: break;
    }
    return std::string("EConvertError: ") + InvalidFloatError(std::string(outcome.invalid_text)).Message();
}

std::string ProductDifference(uint64_t amount_bits, uint64_t rate_bits) {
    const std::optional<uint64_t> fast = FastEuroBits(amount_bits, rate_bits);
    // No value means that the fast path declines this product, which is not a difference.
    if (!fast) return "";
    const std::optional<uint64_t> general =
        RoundToDoubleBits(Multiply(FromDoubleBits(amount_bits), FromDoubleBits(rate_bits)));
    if (general == fast) return "";
    return "product of " + Hex(amount_bits) + " and " + Hex(rate_bits) + ": fast " + Shown(fast) + ", general " +
           Shown(general);
}

std::string WritingDifference(uint64_t euro_bits, char separator) {
    char text[kResultCapacity];
    const std::optional<size_t> length = FastEuroText(euro_bits, separator, text);
    if (!length) return "";
    // Needed only from here on: FloatToStrF writes the separator in force, while FastEuroText was
    // handed its own.
    const SeparatorInForce in_force(separator);
    const std::string general = FloatToStrF(FromDoubleBits(euro_bits), TFloatFormat::ffFixed, 8, 2);
    const std::string fast(text, *length);
    if (fast == general) return "";
    return "text of " + Hex(euro_bits) + ": fast '" + Printable(fast) + "', general '" + Printable(general) + "'";
}

}  // namespace conversion
