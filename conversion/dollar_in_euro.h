// DollarInEuro: the conversion of a dollar amount text at the rate text into the euro text.
//
// In this order: an empty amount becomes "0,00"; the rate is read, then the amount; their
// product is rounded to 64 bits and then to double and written with FloatToStrF (fixed, 8, 2);
// only then is the result text set. An error (EConvertError, EOverflow) leaves the result
// text as it was.
//   amount "12,50", rate "0,78" -> result "9,75"      amount "" -> amount "0,00", result "0,00"
//
// The common amounts take an integer fast path (conversion/fast_path.h), everything else the
// general one; both give the same texts. The rate's value is read once and kept for as long as
// the rate text and the decimal separator stay the same, which gives what reading it anew would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/fast_path.h"

namespace conversion {

// The three texts the conversion reads and writes: the window's fields, or plain strings.
class ConversionTexts {
public:
    virtual ~ConversionTexts() = default;
    virtual std::string Amount() const = 0;
    virtual void SetAmount(const std::string& text) = 0;
    virtual std::string Rate() const = 0;
    virtual void SetResult(const std::string& text) = 0;
};

void DollarInEuro(ConversionTexts& texts);
void DollarInEuro(std::string& amount, const std::string& rate, std::string& result);

// The same conversion for callers that convert many texts and report errors themselves:
// no exception and no copy of the texts. The result is set only when nothing failed;
// invalid_text is the text that is not a number (the rate, the amount, or "0,00" for an
// empty amount), which the caller writes inside the EConvertError message.
struct ConversionOutcome {
    enum class Error { kNone, kNotANumber, kOverflow };
    Error error = Error::kNone;
    std::string_view invalid_text{};
};
ConversionOutcome TryDollarInEuro(std::string_view amount, std::string_view rate, std::string& result);

// TryDollarInEuro for a caller that converts amount after amount at one rate text, with the
// decimal separator that holds when it is made (the batch converter): the rate is read once,
// and each result goes straight into the caller's buffer (room for kResultCapacity bytes),
// its length to length. Each amount gives what TryDollarInEuro gives, the rate's error
// included; the rate text must outlive the object, as the outcome may name it.
class FixedRateConversion {
public:
    explicit FixedRateConversion(std::string_view rate);
    ConversionOutcome Convert(std::string_view amount, char* result, size_t& length) const;

private:
    char separator_;
    uint64_t rate_bits_ = 0;
    FastRate fast_rate_{0};
    ConversionOutcome rate_outcome_;
};

// The general path alone, on an amount text that is not empty and the rate's double bits:
// every amount, by the extended arithmetic step by step. The result text goes to result
// (room for kResultCapacity bytes) and its length to length; nothing is written on an error.
// The fast path's proofs compare with it.
ConversionOutcome GeneralDollarInEuro(std::string_view amount, uint64_t rate_bits, char* result, size_t& length);

}  // namespace conversion
