#include "conversion/dollar_in_euro.h"

#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"

namespace conversion {
namespace {

constexpr std::string_view kZeroAmount = "0,00";

using Error = ConversionOutcome::Error;

// A number text read and stored as double, carried as its extended value.
Error ReadDouble(std::string_view text, Extended& value) {
    const ParsedNumber parsed = ParseNumber(text, DecimalSeparator());
    if (!parsed.valid) return Error::kNotANumber;
    const std::optional<uint64_t> bits = RoundToDoubleBits(parsed.value);
    if (!bits) return Error::kOverflow;
    value = FromDoubleBits(*bits);
    return Error::kNone;
}

// The product rounded to 64 bits by the multiplication, then stored as double.
Error EuroValue(Extended amount, Extended rate, Extended& euro) {
    const std::optional<uint64_t> bits = RoundToDoubleBits(Multiply(amount, rate));
    if (!bits) return Error::kOverflow;
    euro = FromDoubleBits(*bits);
    return Error::kNone;
}

std::string ResultText(Extended euro) { return FloatToStrF(euro, TFloatFormat::ffFixed, 8, 2); }

void ThrowIfFailed(const ConversionOutcome& outcome) {
    switch (outcome.error) {
        case Error::kNone: return;
        case Error::kNotANumber: throw InvalidFloatError(std::string(outcome.invalid_text));
        case Error::kOverflow: throw EOverflow();
    }
}

Extended ReadDoubleOrThrow(const std::string& text) {
    Extended value;
    ThrowIfFailed({ReadDouble(text, value), text});
    return value;
}

class PlainTexts : public ConversionTexts {
public:
    PlainTexts(std::string& amount, const std::string& rate, std::string& result)
        : amount_(amount), rate_(rate), result_(result) {}
    std::string Amount() const override { return amount_; }
    void SetAmount(const std::string& text) override { amount_ = text; }
    std::string Rate() const override { return rate_; }
    void SetResult(const std::string& text) override { result_ = text; }

private:
    std::string& amount_;
    const std::string& rate_;
    std::string& result_;
};

}  // namespace

ConversionOutcome TryDollarInEuro(std::string_view amount, std::string_view rate, std::string& result) {
    if (amount.empty()) amount = kZeroAmount;
    Extended rate_value;
    if (const Error error = ReadDouble(rate, rate_value); error != Error::kNone) return {error, rate};
    Extended amount_value;
    if (const Error error = ReadDouble(amount, amount_value); error != Error::kNone) return {error, amount};
    Extended euro;
    if (const Error error = EuroValue(amount_value, rate_value, euro); error != Error::kNone) return {error};
    result = ResultText(euro);
    return {};
}

// The window's fields are read in the order of the rules: the rate is read (and must be a
// number) before the amount field is read again.
void DollarInEuro(ConversionTexts& texts) {
    if (texts.Amount().empty()) texts.SetAmount(std::string(kZeroAmount));
    const Extended rate = ReadDoubleOrThrow(texts.Rate());
    const Extended amount = ReadDoubleOrThrow(texts.Amount());
    Extended euro;
    ThrowIfFailed({EuroValue(amount, rate, euro)});
    texts.SetResult(ResultText(euro));
}

void DollarInEuro(std::string& amount, const std::string& rate, std::string& result) {
    PlainTexts texts(amount, rate, result);
    DollarInEuro(texts);
}

}  // namespace conversion
