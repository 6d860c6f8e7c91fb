// libFuzzer target: the production number rules against the slow reference model on every
// input. The first byte chooses the decimal separator (',', '.', ';', '\'' and the bytes 0x80
// to 0xFE as themselves, any other byte gives ','); the rest is the amount text. Blanks,
// signs, digits and exponent letters are not tried as separators: with them the syntax of a
// number text would be ambiguous. Any difference in the bits read, the text written or the
// conversion's outcome aborts with a description of the input.
// A first byte of 0xFF instead takes the next ten bytes as an extended value (significand,
// then sign and exponent, little-endian) and compares only the text FloatToStrF writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reference/differential.h"

namespace {

char SeparatorOf(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xFF) {
        return static_cast<char>(byte);
    }
    switch (byte) {
    case '.':
    case ';':
    case '\'':
        return static_cast<char>(byte);
    default:
        return ',';
    }
}

constexpr uint8_t kValueMode = 0xFF;

std::string DifferenceOf(const uint8_t* data, size_t size) {
    if (data[0] == kValueMode) {
        if (size < 11) {
            return "";
        }
        uint64_t significand = 0;
        for (int i = 7; i >= 0; --i) {
            significand = significand << 8 | data[1 + i];
        }
        const auto sign_exponent = static_cast<uint16_t>(data[9] | data[10] << 8);
        return reference::WritingDisagreement(sign_exponent, significand, SeparatorOf(size > 11 ? data[11] : ','));
    }
    const std::string amount(reinterpret_cast<const char*>(data + 1), size - 1);
    return reference::Disagreement(amount, SeparatorOf(data[0]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string difference = DifferenceOf(data, size);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
