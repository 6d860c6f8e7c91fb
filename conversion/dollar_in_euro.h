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

// The direct path for a caller that converts one amount after the other (the batch converter):
// the same conversion, with an empty amount read as "0,00" and the amount text left alone. The
// result text goes to result (room for kResultCapacity bytes) and its length is returned; an
// error throws as above and leaves result untouched. No allocation for the common amounts.
//   DollarInEuroInto("18,75", "0,78", buffer) -> 5, buffer holds "14,63"
size_t DollarInEuroInto(std::string_view amount, std::string_view rate, char* result);

// The general path alone, on an amount text that is not empty and the rate's double bits:
// every amount, by the extended arithmetic step by step. The fast path's proofs compare with it.
size_t GeneralDollarInEuro(std::string_view amount, uint64_t rate_bits, char* result);

}  // namespace conversion
