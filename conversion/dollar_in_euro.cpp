#include "conversion/dollar_in_euro.h"

#include <cstring>
#include <optional>

#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"

namespace conversion {
namespace {

constexpr std::string_view kZeroAmount = "0,00";

using Error = ConversionOutcome::Error;

// A number text read and stored as double, as its bit pattern.
Error ReadDoubleBits(std::string_view text, uint64_t& bits) {
    const ParsedNumber parsed = ParseNumber(text, DecimalSeparator());
    if (!parsed.valid) return Error::kNotANumber;
    const std::optional<uint64_t> rounded = RoundToDoubleBits(parsed.value);
    if (!rounded) return Error::kOverflow;
    bits = *rounded;
    return Error::kNone;
}

// The rate's double, kept with the text and the separator it was read with. A failed reading
// is not kept, so it fails again, with its error, on the next conversion.
class RateMemo {
public:
    Error Bits(std::string_view text, char separator, uint64_t& bits) {
        if (known_ && separator == separator_ && Same(text)) {
            bits = bits_;
            return Error::kNone;
        }
        const Error error = ReadDoubleBits(text, bits);
        known_ = error == Error::kNone && text.size() <= sizeof text_;
        if (known_) {
            std::memcpy(text_, text.data(), text.size());
            length_ = text.size();
            separator_ = separator;
            bits_ = bits;
        }
        return error;
    }

private:
    // Rate texts are a few bytes: from 4 to 8 bytes two overlapping 4-byte words say it, with
    // no loop and no call to memcmp.
    bool Same(std::string_view text) const {
        if (text.size() != length_) return false;
        if (length_ >= 4 && length_ <= 8) {
            return Word(text.data()) == Word(text_) && Word(text.data() + length_ - 4) == Word(text_ + length_ - 4);
        }
        return std::memcmp(text.data(), text_, length_) == 0;
    }

    static uint32_t Word(const char* bytes) {
        uint32_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    bool known_ = false;
    char separator_ = 0;
    size_t length_ = 0;
    uint64_t bits_ = 0;
    char text_[32] = {};
};

ConversionOutcome RateBits(std::string_view rate, char separator, uint64_t& bits) {
    thread_local RateMemo memo;
    return {memo.Bits(rate, separator, bits), rate};
}

// The amount (not empty) at the rate read already: the fast path, or the general one.
ConversionOutcome ConvertAmount(std::string_view amount, uint64_t rate_bits, const FastRate& fast_rate, char separator,
                                char* result, size_t& length) {
    length = FastDollarInEuro(amount, fast_rate, separator, result);
    if (length != 0) return {};
    return GeneralDollarInEuro(amount, rate_bits, result, length);
}

void ThrowIfFailed(const ConversionOutcome& outcome) {
    switch (outcome.error) {
    case Error::kNone: return;
    case Error::kNotANumber: throw InvalidFloatError(std::string(outcome.invalid_text));
    case Error::kOverflow: throw EOverflow();
    }
}

}  // namespace

// The window's fields are read in the order of the rules: the rate is read (and must be a
// number) before the amount field is read again.
void DollarInEuro(ConversionTexts& texts) {
    if (texts.Amount().empty()) texts.SetAmount(std::string(kZeroAmount));
    const char separator = DecimalSeparator();
    const std::string rate = texts.Rate();
    uint64_t rate_bits = 0;
    ThrowIfFailed(RateBits(rate, separator, rate_bits));
    const std::string amount = texts.Amount();
    char result[kResultCapacity];
    size_t length = 0;
    ThrowIfFailed(ConvertAmount(amount, rate_bits, FastRate(rate_bits), separator, result, length));
    texts.SetResult(std::string(result, length));
}

void DollarInEuro(std::string& amount, const std::string& rate, std::string& result) {
    if (amount.empty()) amount = kZeroAmount;
    ThrowIfFailed(TryDollarInEuro(amount, rate, result));
}

ConversionOutcome TryDollarInEuro(std::string_view amount, std::string_view rate, std::string& result) {
    if (amount.empty()) amount = kZeroAmount;
    const char separator = DecimalSeparator();
    uint64_t rate_bits = 0;
    if (const ConversionOutcome outcome = RateBits(rate, separator, rate_bits); outcome.error != Error::kNone) {
        return outcome;
    }
    char text[kResultCapacity];
    size_t length = 0;
    const ConversionOutcome outcome = ConvertAmount(amount, rate_bits, FastRate(rate_bits), separator, text, length);
    if (outcome.error == Error::kNone) result.assign(text, length);
    return outcome;
}

FixedRateConversion::FixedRateConversion(std::string_view rate) : separator_(DecimalSeparator()) {
    rate_outcome_ = {ReadDoubleBits(rate, rate_bits_), rate};
    fast_rate_ = FastRate(rate_bits_);
}

ConversionOutcome FixedRateConversion::Convert(std::string_view amount, char* result, size_t& length) const {
    if (rate_outcome_.error != Error::kNone) return rate_outcome_;
    return ConvertAmount(amount.empty() ? kZeroAmount : amount, rate_bits_, fast_rate_, separator_, result, length);
}

ConversionOutcome GeneralDollarInEuro(std::string_view amount, uint64_t rate_bits, char* result, size_t& length) {
    uint64_t amount_bits = 0;
    if (const Error error = ReadDoubleBits(amount, amount_bits); error != Error::kNone) return {error, amount};
    const std::optional<uint64_t> euro_bits =
        RoundToDoubleBits(Multiply(FromDoubleBits(amount_bits), FromDoubleBits(rate_bits)));
    if (!euro_bits) return {Error::kOverflow};
    length = FloatToStrFInto(FromDoubleBits(*euro_bits), DecimalSeparator(), result);
    return {};
}

}  // namespace conversion
