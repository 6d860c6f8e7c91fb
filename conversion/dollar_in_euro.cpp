#include "conversion/dollar_in_euro.h"

#include <cstdint>
#include <cstring>

#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"

namespace conversion {
namespace {

const char kZeroAmount[] = "0,00";

// A number text read and stored as double, as its bit pattern.
uint64_t ReadDoubleBits(std::string_view text) {
    const std::optional<uint64_t> bits = RoundToDoubleBits(StrToFloat(text));
    if (!bits) throw EOverflow();
    return *bits;
}

// The product rounded to 64 bits by the multiplication, then stored as double.
Extended EuroValue(Extended amount, Extended rate) {
    const std::optional<uint64_t> bits = RoundToDoubleBits(Multiply(amount, rate));
    if (!bits) throw EOverflow();
    return FromDoubleBits(*bits);
}

// The rate's double, kept with the text and the separator it was read with. A failed reading
// is not kept, so it fails again, with its error, on the next conversion.
class RateMemo {
public:
    uint64_t Bits(std::string_view text, char separator) {
        if (known_ && separator == separator_ && Same(text)) return bits_;
        const uint64_t bits = ReadDoubleBits(text);
        known_ = text.size() <= sizeof text_;
        if (known_) {
            std::memcpy(text_, text.data(), text.size());
            length_ = text.size();
            separator_ = separator;
            bits_ = bits;
        }
        return bits;
    }

private:
    // A byte loop: rate texts are a few bytes, shorter than a call to memcmp.
    bool Same(std::string_view text) const {
        if (text.size() != length_) return false;
        for (size_t i = 0; i < length_; ++i) {
            if (text[i] != text_[i]) return false;
        }
        return true;
    }

    bool known_ = false;
    char separator_ = 0;
    size_t length_ = 0;
    uint64_t bits_ = 0;
    char text_[32] = {};
};

uint64_t RateBits(std::string_view rate, char separator) {
    thread_local RateMemo memo;
    return memo.Bits(rate, separator);
}

// The amount (not empty) at the rate read already: the fast path, or the general one.
size_t ConvertAmount(std::string_view amount, uint64_t rate_bits, char separator, char* result) {
    if (const size_t length = FastDollarInEuro(amount, rate_bits, separator, result)) return length;
    return GeneralDollarInEuro(amount, rate_bits, result);
}

}  // namespace

void DollarInEuro(ConversionTexts& texts) {
    if (texts.Amount().empty()) texts.SetAmount(kZeroAmount);
    const char separator = DecimalSeparator();
    const uint64_t rate_bits = RateBits(texts.Rate(), separator);
    char result[kResultCapacity];
    const size_t length = ConvertAmount(texts.Amount(), rate_bits, separator, result);
    texts.SetResult(std::string(result, length));
}

void DollarInEuro(std::string& amount, const std::string& rate, std::string& result) {
    if (amount.empty()) amount = kZeroAmount;
    char text[kResultCapacity];
    result.assign(text, DollarInEuroInto(amount, rate, text));
}

size_t GeneralDollarInEuro(std::string_view amount, uint64_t rate_bits, char* result) {
    const Extended amount_value = FromDoubleBits(ReadDoubleBits(amount));
    const Extended euro = EuroValue(amount_value, FromDoubleBits(rate_bits));
    return FloatToStrFInto(euro, DecimalSeparator(), result);
}

size_t DollarInEuroInto(std::string_view amount, std::string_view rate, char* result) {
    const char separator = DecimalSeparator();
    const uint64_t rate_bits = RateBits(rate, separator);
    return ConvertAmount(amount.empty() ? std::string_view(kZeroAmount) : amount, rate_bits, separator, result);
}

}  // namespace conversion
