// The command line of kurswandler-batch and its usage text.
#pragma once

#include <optional>
#include <string_view>

namespace batch {

struct Options {
    bool help = false;
    bool version = false;
    std::optional<char> decimal_separator;
};

// The options from argv; throws std::invalid_argument with the one-line reason otherwise.
//   --help   --version
//   --decimal-separator C   or   --decimal-separator=C   (C exactly one byte)
Options ParseOptions(int argc, const char* const* argv);

// The usage text that --help prints.
std::string_view UsageText();

// The line that --version prints: "kurswandler-batch 1.0\n".
std::string_view VersionText();

}  // namespace batch
