// The pieces of kurswandler-batch: reading amount lines, writing result lines, the options,
// and the loop that converts one line after the other.
//
//   "12,50\r\n\n-1,5" -> lines "12,50", "", "-1,5" -> output "9,75\n0,00\n-1,17\n", status 0
//   "1.5\n"           -> "EConvertError: '1.5' ist kein gültiger Gleitkommawert\n", status 1
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

enum ExitStatus { kAllConverted = 0, kSomeFailed = 1, kUsageOrIoError = 2 };

// A failed read or write; what() is the one line for standard error.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits a file descriptor's bytes into lines. A line ends at "\n"; a "\r" right before it is
// dropped as well; nothing else is touched. A last line without "\n" is a line too, and an
// empty input has no lines. Memory grows only with the longest line, never with their number.
class LineReader {
public:
    // before_read runs each time the reader is about to block on read(), so that a caller can
    // flush what it has written so far (a co-process gets each answer without waiting).
    explicit LineReader(int fd, std::function<void()> before_read = {});

    // The next line, without its end; false once the input is exhausted. Throws IoError.
    bool Next(std::string& line);

private:
    bool Refill();

    int fd_;
    std::function<void()> before_read_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool at_end_ = false;
};

// Buffered writing to a file descriptor that reports every failed write (a full disk, a closed
// pipe) as IoError. Large pieces go straight to write() without another copy.
class OutputWriter {
public:
    explicit OutputWriter(int fd);
    void Write(std::string_view text);
    void Flush();

private:
    void WriteAll(std::string_view text);

    int fd_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

struct Options {
    bool help = false;
    std::optional<char> decimal_separator;
};

// The options from argv; throws std::invalid_argument with the one-line reason otherwise.
//   --help
//   --decimal-separator C   or   --decimal-separator=C   (C exactly one byte)
Options ParseOptions(int argc, const char* const* argv);

// The usage text that --help prints.
std::string_view UsageText();

// Converts each line of in with DollarInEuro at the rate "0,78" and writes one line to out:
// the result text, or "ClassName: Message" of the conversion error. The decimal separator
// in force is used. Returns kAllConverted or kSomeFailed; throws IoError.
ExitStatus ConvertLines(LineReader& in, OutputWriter& out);

// The whole program on descriptors 0, 1 and 2.
int RunBatch(int argc, const char* const* argv);

}  // namespace batch
