// Seeded random amount texts for the comparison tests: the same seed gives the same texts on
// every machine. A mix of short amounts, long digit strings, exponents at the edges of the
// extended range (+-4932, +-5120) and of the subnormals, amounts whose euro value is near a
// rounding tie or near 10^8, texts at the edges of the formats, and invalid forms. Texts hold
// no line break, so they can be fed to a program one per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace amount_texts {

std::vector<std::string> RandomAmountTexts(uint64_t seed, size_t count);

}  // namespace amount_texts
