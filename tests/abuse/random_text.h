// The seeded randomness of the abuse run: a generator whose sequence is the same on every
// machine and standard library (mt19937_64 is fixed by the language; the draws below use
// only its raw output), and the texts it makes up for typing and pasting.
//
//   Random random(42);
//   random.Below(6)                   -> 0..5
//   RandomText(random, 20)            -> e.g. "12,5ä\u0007０"
//   RandomText(random, 1 << 20)       -> a megabyte-long mixture of all the kinds below
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <QString>

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t Next() { return engine_(); }
    // 0 <= result < bound (bound > 0).
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    // low <= result <= high.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Percent(int percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937_64 engine_;
};

// The kinds of character the made-up texts are drawn from. Everything beyond ASCII is here
// because it looks like a digit, a sign, a separator or a blank to someone, or because it is
// hard on text handling (control characters, surrogates, right-to-left, combining marks).
enum class CharacterKind {
    NumberAscii,     // 0-9 , . + - e E and blanks: the characters of number texts
    PrintableAscii,  // ' ' to '~'
    German,          // ä ö ü Ä Ö Ü ß € § °
    LookAlike,       // full-width digits and comma, Arabic-Indic digits, superscripts,
                     // no-break space, minus sign, fraction slash, one dot leader
    Control,         // U+0000-U+001F, U+007F, U+0080-U+009F, CR and LF among them
    Hard,            // emoji (surrogate pairs), a lone surrogate, BOM, zero-width space,
                     // combining marks, Hebrew and Arabic letters, U+FFFD, U+FFFF
};

QString RandomCharacter(Random& random, CharacterKind kind);
CharacterKind RandomCharacterKind(Random& random);

// A text of `length` UTF-16 units or a few more. Long texts are made of runs, each run of one
// kind: a number text, a repeated character, digits only, blanks and line breaks, or a
// mixture; short texts are mostly one number-like run.
QString RandomText(Random& random, int length);

// A text shaped like an amount, most of them readable with ',' as separator:
// "12,50", "-0,5e3", "  7", "1,7976931348623157e308", "0,005".
QString RandomNumberText(Random& random);
