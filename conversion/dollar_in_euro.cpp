#include "conversion/dollar_in_euro.h"

#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/str_to_float.h"

namespace conversion {
namespace {

const char kZeroAmount[] = "0,00";

// A number text read and stored as double, carried as its extended value.
Extended ReadDouble(const std::string& text) {
    const std::optional<uint64_t> bits = RoundToDoubleBits(StrToFloat(text));
    if (!bits) throw EOverflow();
    return FromDoubleBits(*bits);
}

// The product rounded to 64 bits by the multiplication, then stored as double.
Extended EuroValue(Extended amount, Extended rate) {
    const std::optional<uint64_t> bits = RoundToDoubleBits(Multiply(amount, rate));
    if (!bits) throw EOverflow();
    return FromDoubleBits(*bits);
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

void DollarInEuro(ConversionTexts& texts) {
    if (texts.Amount().empty()) texts.SetAmount(kZeroAmount);
    const Extended rate = ReadDouble(texts.Rate());
    const Extended amount = ReadDouble(texts.Amount());
    const Extended euro = EuroValue(amount, rate);
    texts.SetResult(FloatToStrF(euro, TFloatFormat::ffFixed, 8, 2));
}

void DollarInEuro(std::string& amount, const std::string& rate, std::string& result) {
    PlainTexts texts(amount, rate, result);
    DollarInEuro(texts);
}

}  // namespace conversion
