/*
 * Compares production with the reference on one input and describes the first mismatch in a text
 * that names the input. An amount text goes through reading, writing and the whole conversion in
 * turn; a value given by its encoding goes through writing alone. Production takes its decimal
 * separator from a setting and the reference takes it as an argument, so both entry points change
 * the setting before the checks and put the old value back afterwards. An empty string stands for
 * agreement.
 */
#include "tests/reference/differential.h"

#include <cstdio>
#include <sstream>

#include "conversion/exceptions.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"
#include "tests/reference/outcome.h"
#include "tests/reference/reference.h"

namespace reference {
namespace {

std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and count as a control
        // character. As an unsigned value it passes unchanged, so the umlauts of the error
        // messages stay readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '"') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    // The limit applies to the escaped form, the count to the original: 100 control bytes become
    // 400 characters and are shown as 300 followed by "...(100 bytes)".
    if (shown.size() > 300) {
        shown = shown.substr(0, 300) + "...(" + std::to_string(text.size()) + " bytes)";
    }
    return shown;
}

std::string Bits(const ExtendedBits& bits) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", bits.sign_exponent,
                  static_cast<unsigned long long>(bits.significand));
    return text;
}

std::string Heading(const std::string& amount, char separator, const char* what) {
    return std::string(what) + " differs for amount \"" + Printable(amount) + "\" with separator \"" +
           Printable(std::string(1, separator)) + "\": ";
}

// The reading; fills value with the production result and readable with whether the text is
// a number.
std::string ReadingDisagreement(const std::string& amount, char separator, conversion::Extended& value,
                                bool& readable) {
    const std::optional<Value> expected = ReferenceStrToFloat(amount, separator);
    readable = expected.has_value();
    std::string error;
    try {
        // Takes no separator, so the caller must have set it. When this throws, value keeps what
        // it held before.
        value = conversion::StrToFloat(amount);
    } catch (const conversion::Exception& exception) {
        error = std::string(exception.ClassName()) + " \"" + exception.Message() + "\"";
    }
    // Class and message are joined in the same form as above, with "" for success, so one
    // comparison finds a wrong class, a wrong message and a failure on one side only.
    const std::string expected_error =
        expected ? "" : std::string("EConvertError \"") + InvalidNumberMessage(amount) + "\"";
    if (error != expected_error) {
        return Heading(amount, separator, "StrToFloat") + "production " +
               (error.empty() ? Bits({value.sign_exponent, value.significand}) : Printable(error)) + ", reference " +
               (expected ? Bits(ReferenceExtendedBits(*expected)) : Printable(expected_error));
    }
    // Compares encodings rather than numbers, so a zero with the wrong sign is a difference too.
    if (expected && !(ReferenceExtendedBits(*expected) == ExtendedBits{value.sign_exponent, value.significand})) {
        return Heading(amount, separator, "StrToFloat") + "production " + Bits({value.sign_exponent, value.significand}) +
               ", reference " + Bits(ReferenceExtendedBits(*expected));
    }
    return "";
}

std::string WrittenTextDisagreement(const std::string& amount, char separator, const conversion::Extended& value) {
    // The reference starts from the bits production read, so this check judges the writing alone.
    const std::string expected = ReferenceFloatToStrF(ValueOfExtendedBits({value.sign_exponent, value.significand}), separator);
    const std::string written = conversion::FloatToStrF(value, conversion::TFloatFormat::ffFixed, 8, 2);
    if (written == expected) {
        return "";
    }
    return Heading(amount, separator, "FloatToStrF of the value read") + "production \"" + Printable(written) +
           "\", reference \"" + Printable(expected) + "\"";
}

std::string ConversionDisagreement(const std::string& amount, char separator) {
    // The rate keeps its comma whatever the separator is. With '.' it is unreadable, and both
    // sides must then fail alike.
    const Outcome expected = ReferenceDollarInEuro(amount, "0,78", separator);
    const Outcome actual = ProductionDollarInEuro(amount, "0,78", separator);
    if (actual == expected) {
        return "";
    }
    std::ostringstream text;
    text << "production " << actual << "; reference " << expected;
    return Heading(amount, separator, "DollarInEuro") + Printable(text.str());
}

}  // namespace

std::string WritingDisagreement(uint16_t sign_exponent, uint64_t significand, char separator) {
    // This exponent field holds infinities and NaNs, for which ValueOfExtendedBits throws.
    if ((sign_exponent & 0x7FFF) == 0x7FFF) {
        return "";
    }
    const uint64_t integer_bit = uint64_t{1} << 63;
    significand = (sign_exponent & 0x7FFF) == 0 ? significand & ~integer_bit : significand | integer_bit;
    conversion::Extended value;
    value.sign_exponent = sign_exponent;
    value.significand = significand;
    const char previous = conversion::DecimalSeparator();
    conversion::SetDecimalSeparator(separator);
    const std::string difference =
        WrittenTextDisagreement("value " + Bits({sign_exponent, significand}), separator, value);
    conversion::SetDecimalSeparator(previous);
    return difference;
}

std::string Disagreement(const std::string& amount, char separator) {
    const char previous = conversion::DecimalSeparator();
    conversion::SetDecimalSeparator(separator);
    conversion::Extended value;
    bool readable = false;
    std::string difference = ReadingDisagreement(amount, separator, value, readable);
    // An unreadable text has no value to write, but the whole conversion below is still compared,
    // since it must fail in the same way.
    if (difference.empty() && readable) {
        difference = WrittenTextDisagreement(amount, separator, value);
    }
    if (difference.empty()) {
        difference = ConversionDisagreement(amount, separator);
    }
    // ProductionDollarInEuro also sets the separator and leaves it set, so the restoring has to
    // come after the last check.
    conversion::SetDecimalSeparator(previous);
    return difference;
}

}  // namespace reference
