/*
 * Turns the argument vector into an Options value and holds the texts for --help and --version.
 * ParseOptions reads the arguments once from left to right and sends both spellings of the
 * separator option through SeparatorFromValue, so they obey the same one-byte rule. The first bad
 * argument ends the parse with an exception, so the caller never gets partly filled options.
 */
#include "tools/options.h"

#include <stdexcept>
#include <string>

#include "tools/batch_platform.h"

namespace batch {
namespace {

constexpr std::string_view kSeparatorOption = "--decimal-separator";

char SeparatorFromValue(std::string_view value) {
    // Bytes are counted, not characters: "," passes, while an empty value or a UTF-8 "€" with its
    // three bytes is refused.
    if (value.size() != 1) {
        throw std::invalid_argument(std::string(kSeparatorOption) +
                                    " braucht genau ein Zeichen (ein Byte), nicht '" +
                                    std::string(value) + "'");
    }
    return value[0];
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == kSeparatorOption) {
            if (i + 1 >= argc) {
                throw std::invalid_argument(std::string(kSeparatorOption) + " ohne Zeichen");
            }
            // The increment consumes the value, so the loop does not read it again as an option.
            // After "--decimal-separator --help" the value is "--help", refused for its six bytes.
            options.decimal_separator = SeparatorFromValue(argv[++i]);
        } else if (argument.starts_with(std::string(kSeparatorOption) + "=")) {
            // The + 1 skips the "="; with nothing after it the value is empty and is refused.
            options.decimal_separator = SeparatorFromValue(argument.substr(kSeparatorOption.size() + 1));
        } else {
            throw std::invalid_argument("unbekanntes Argument '" + std::string(argument) +
                                        "' (--help zeigt die Aufrufform)");
        }
    }
    return options;
}

std::string_view UsageText() {
    // Static, because the returned view points into this string and has to outlive the call.
    static const std::string text =
        std::string("Aufruf: kurswandler-batch [--decimal-separator Z] [--help] [--version] < Beträge\n"
                    "\n"
                    "Rechnet Dollarbeträge zum Kurs 0,78 in Euro um: je Zeile der Standardeingabe ein\n"
                    "Betrag, je Zeile der Standardausgabe das Ergebnis oder der Fehler\n"
                    "(\"EConvertError: '1.5' ist kein gültiger Gleitkommawert\", \"EOverflow: Gleitkommaüberlauf\").\n") +
        platform::kOutputEncodingNote +
        "\n"
        "  --decimal-separator Z  Z (genau ein Byte) als Dezimaltrennzeichen statt des Zeichens\n"
        "                         " +
        platform::kSeparatorSource +
        "\n"
        "  --help                 zeigt diese Hilfe\n"
        "  --version              zeigt die Version\n"
        "\n"
        "Exit-Status: 0 alle Zeilen umgerechnet, 1 mindestens eine Zeile fehlerhaft,\n"
        "2 Aufruf- oder Ein-/Ausgabefehler oder zu wenig Speicher.\n";
    return text;
}

std::string_view VersionText() { return "kurswandler-batch " KW_VERSION "\n"; }

}  // namespace batch
