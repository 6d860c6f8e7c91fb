// libFuzzer target: the production number rules against the slow reference model on every
// input. The first byte chooses the decimal separator (',', '.', ';' or '\'' as itself, any
// other byte gives ','); the rest is the amount text. Any difference in the bits read, the
// text written or the conversion's outcome aborts with a description of the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/reference/differential.h"

namespace {

char SeparatorOf(uint8_t byte) {
    switch (byte) {
    case '.':
    case ';':
    case '\'':
        return static_cast<char>(byte);
    default:
        return ',';
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string amount(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string difference = reference::Disagreement(amount, SeparatorOf(data[0]));
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
