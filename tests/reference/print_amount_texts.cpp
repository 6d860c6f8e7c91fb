// Prints seeded random amount texts, one per line, for feeding whole programs:
//   print_amount_texts SEED COUNT
#include <cstdio>
#include <cstdlib>

#include "tests/reference/amount_texts.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: print_amount_texts SEED COUNT\n");
        return 2;
    }
    const auto texts = amount_texts::RandomAmountTexts(std::strtoull(argv[1], nullptr, 10),
                                                       std::strtoull(argv[2], nullptr, 10));
    for (const auto& text : texts) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }
    return std::ferror(stdout) ? 1 : 0;
}
