/*
 * Builds the random texts that the abuse run types and pastes, from single characters up to
 * megabyte-long mixtures. RandomText either returns one number-like text or joins runs until the
 * wanted length is reached, and each run draws on RandomNumberText, RandomCharacter or both blanks
 * and digits directly. The only state is the caller's Random, which is passed through by
 * reference: each draw advances it, so adding, removing or reordering a draw changes the texts
 * that follow for the same seed.
 */
#include "random_text.h"

#include <QChar>

namespace {

// A code point as UTF-16; a surrogate code point stays a lone surrogate unit (fromUcs4 would
// drop it).
QString FromCode(char32_t code) {
    if (code <= 0xFFFF) return QString(QChar(static_cast<char16_t>(code)));
    // Above 0xFFFF the result is two units, so one character can lengthen a text by 2: 0x1F4B6
    // becomes D83D DCB6.
    return QString::fromUcs4(&code, 1);
}

QString OneOf(Random& random, const std::vector<char32_t>& codes) { return FromCode(random.Pick(codes)); }

// The comma is listed twice and so comes up in 2 of 19 draws.
const std::vector<char32_t> kNumberAscii = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ',', ',', '.',
                                            '+', '-', 'e', 'E', ' ', '\t'};
const std::vector<char32_t> kGerman = {U'ä', U'ö', U'ü', U'Ä', U'Ö', U'Ü', U'ß', U'€', U'§', U'°'};
const std::vector<char32_t> kLookAlike = {
    0xFF10, 0xFF11, 0xFF12, 0xFF15, 0xFF19,  // full-width digits
    0xFF0C, 0xFF0E, 0xFF0B, 0xFF0D,          // full-width comma, full stop, plus, minus
    0x0660, 0x0661, 0x06F5, 0x0966,          // Arabic-Indic, extended Arabic-Indic, Devanagari digits
    0x00B2, 0x00B9, 0x2070, 0x2083,          // superscript and subscript digits
    0x00A0, 0x2007, 0x202F, 0x3000,          // no-break, figure, narrow and ideographic spaces
    0x2212, 0x2044, 0x2024, 0x066B, 0x066C,  // minus sign, fraction slash, dot leader, Arabic separators
    0x00BD, 0x2155,                          // vulgar fractions
};
const std::vector<char32_t> kHard = {
    0x1F4B6, 0x1F600, 0x20AC,  // banknote and smiley (surrogate pairs), euro sign
    0xD800, 0xDFFF,            // surrogates standing alone
    0xFEFF, 0x200B, 0x200D,    // BOM, zero-width space and joiner
    0x0301, 0x0308, 0x20DD,    // combining acute, diaeresis, enclosing circle
    0x05D0, 0x05E9, 0x0627,    // Hebrew alef, shin; Arabic alef
    0x202E, 0x2066,            // right-to-left override, left-to-right isolate
    0xFFFD, 0xFFFF, 0xE000,    // replacement character, a non-character, private use
};

QString RandomControl(Random& random) {
    switch (random.Below(4)) {
    case 0: return FromCode(static_cast<char32_t>(random.Below(0x20)));
    case 1: return FromCode(0x7F);
    case 2: return FromCode(static_cast<char32_t>(0x80 + random.Below(0x20)));
    default: return FromCode(random.Percent(50) ? U'\r' : U'\n');
    }
}

// One run of `length` units (or a few more), all of one kind.
QString RandomRun(Random& random, int length) {
    QString run;
    run.reserve(length + 2);
    // Cases 0 to 3 have one chance in six each; the mixture under default takes the other two (4
    // and 5).
    switch (random.Below(6)) {
    case 0:
        while (run.size() < length) run += RandomNumberText(random);
        break;
    case 1: {
        // Drawn once, before the loop, so that the whole run repeats the same character.
        const QString repeated = RandomCharacter(random, RandomCharacterKind(random));
        while (run.size() < length) run += repeated;
        break;
    }
    case 2:
        while (run.size() < length) run += QChar(u'0' + random.Below(10));
        break;
    case 3:
        while (run.size() < length) run += random.Pick(std::vector<QString>{" ", " ", "\t", "\r", "\n", "\r\n"});
        break;
    default:
        while (run.size() < length) run += RandomCharacter(random, RandomCharacterKind(random));
        break;
    }
    return run;
}

}  // namespace

QString RandomCharacter(Random& random, CharacterKind kind) {
    switch (kind) {
    case CharacterKind::NumberAscii: return OneOf(random, kNumberAscii);
    case CharacterKind::PrintableAscii: return QChar(static_cast<char16_t>(random.Between(' ', '~')));
    case CharacterKind::German: return OneOf(random, kGerman);
    case CharacterKind::LookAlike: return OneOf(random, kLookAlike);
    case CharacterKind::Control: return RandomControl(random);
    case CharacterKind::Hard: return OneOf(random, kHard);
    }
    // Reached only for a value outside the enumerators; each named kind yields at least one unit,
    // which TypeCharacter relies on when it reads at(0).
    return {};
}

// The repeats are the weights: of ten draws on average three are NumberAscii, two PrintableAscii,
// two LookAlike and one each of the rest.
CharacterKind RandomCharacterKind(Random& random) {
    static const std::vector<CharacterKind> weighted = {
        CharacterKind::NumberAscii, CharacterKind::NumberAscii, CharacterKind::NumberAscii,
        CharacterKind::PrintableAscii, CharacterKind::PrintableAscii, CharacterKind::German,
        CharacterKind::LookAlike, CharacterKind::LookAlike, CharacterKind::Control, CharacterKind::Hard,
    };
    return random.Pick(weighted);
}

QString RandomNumberText(Random& random) {
    QString text;
    for (int blanks = random.Percent(10) ? random.Between(1, 3) : 0; blanks > 0; --blanks) text += ' ';
    if (random.Percent(20)) text += random.Percent(50) ? '-' : '+';
    // One in twenty has 15 to 400 digits, more than a double can hold exactly and, past about 309,
    // beyond its range.
    const int integerDigits = random.Percent(5) ? random.Between(15, 400) : random.Between(0, 6);
    for (int i = 0; i < integerDigits; ++i) text += QChar(u'0' + random.Below(10));
    // Without integer digits the comma and at least one decimal are forced, as in ",5", so the
    // text always has a digit and loops that append it make progress. With integer digits the
    // decimals may be missing, as in "12,".
    if (integerDigits == 0 || random.Percent(70)) {
        text += ',';
        for (int i = random.Between(integerDigits == 0 ? 1 : 0, random.Percent(5) ? 30 : 3); i > 0; --i)
            text += QChar(u'0' + random.Below(10));
    }
    if (random.Percent(15)) {
        text += random.Percent(50) ? 'e' : 'E';
        if (random.Percent(40)) text += random.Percent(50) ? '-' : '+';
        text += QString::number(random.Percent(30) ? random.Between(300, 5000) : random.Between(0, 40));
    }
    for (int blanks = random.Percent(10) ? random.Between(1, 3) : 0; blanks > 0; --blanks) text += ' ';
    return text;
}

// The number text of the short branch is neither cut nor padded, so a length of 1 may give
// "-0,5e3" and a length of 40 may give "7".
QString RandomText(Random& random, int length) {
    if (length <= 0) return {};
    if (length <= 40 && random.Percent(60)) {
        QString text = RandomNumberText(random);
        // The + 1 lets the character also land behind the last one: for "12,5" the positions are 0
        // to 4.
        if (random.Percent(30)) text.insert(random.Below(static_cast<int>(text.size()) + 1), RandomCharacter(random, RandomCharacterKind(random)));
        return text;
    }
    QString text;
    text.reserve(length + 8);
    while (text.size() < length) {
        const int left = length - static_cast<int>(text.size());
        // Half the time one run fills all that is left, so even a megabyte usually consists of few
        // runs. The loop condition keeps left at 1 or more, as Between(1, left) needs.
        text += RandomRun(random, random.Percent(50) ? left : random.Between(1, left));
    }
    return text;
}
