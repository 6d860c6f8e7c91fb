// The pieces of kurswandler-batch: reading amount lines, writing result lines, the options,
// and the loop that converts one line after the other.
//
//   "12,50\r\n\n-1,5" -> lines "12,50", "", "-1,5" -> output "9,75\n0,00\n-1,17\n", status 0
//   "1.5\n"           -> "EConvertError: '1.5' ist kein gültiger Gleitkommawert\n", status 1
//   "7\r"             -> "5,46\n" (a Windows file without a final newline)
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
// dropped as well, and so is a "\r" right before the end of the input; nothing else is
// touched. A last line without "\n" is a line too, and an empty input has no lines. Each line
// is held once, in one buffer that grows with the longest line (never with their number)
// and is given back after a long line.
class LineReader {
public:
    // before_read runs each time the reader is about to block on read(), so that a caller can
    // flush what it has written so far (a co-process gets each answer without waiting).
    explicit LineReader(int fd, std::function<void()> before_read = {});
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, without its end, valid until the next call; false once the input is
    // exhausted. Throws IoError; a line that does not fit into memory goes to the
    // new-handler (or std::bad_alloc).
    bool Next(std::string_view& line);

private:
    bool ReadMore();
    void MakeRoomToRead();
    void Resize(size_t capacity);
    void GiveBack(size_t capacity);
    std::string_view TakeLine(size_t end, size_t next);

    int fd_;
    std::function<void()> before_read_;
    char* data_ = nullptr;
    size_t capacity_ = 0;
    size_t begin_ = 0;    // the first byte of the line being read
    size_t scanned_ = 0;  // bytes before this have no "\n"
    size_t end_ = 0;      // the end of what was read
    bool at_end_ = false;
};

// Buffered writing to a file descriptor that reports every failed write (a full disk, a closed
// pipe) as IoError. Large pieces go straight to write() without another copy. Bytes that
// came from the input go through WriteInput: when the descriptor is a terminal, their
// control bytes are shown escaped ("\x1b"), so that a line cannot retitle or clear the
// user's terminal; into a pipe or a file they go out unchanged.
class OutputWriter {
public:
    explicit OutputWriter(int fd);
    OutputWriter(int fd, bool escape_controls);
    void Write(std::string_view text);
    void WriteInput(std::string_view bytes);
    // Room for up to size bytes (less than 64 KiB) after what was written, flushing first when
    // the buffer has less; Commit(count) then takes the first count bytes written there.
    char* Reserve(size_t size);
    void Commit(size_t count) { used_ += count; }
    void Flush();
    // Flush for the out-of-memory exit: reports nothing and allocates nothing.
    void FlushQuietly() noexcept;

private:
    void WriteEscaped(std::string_view bytes);
    bool TryWriteAll(std::string_view text) noexcept;
    void WriteAll(std::string_view text);

    int fd_;
    bool escape_controls_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

// How a terminal shows an input byte string: control bytes (C0, DEL, UTF-8 encoded C1) and
// the backslash as "\xHH" and "\\", everything else (UTF-8 text included) as it is.
//   "a\x1b[2Jb" -> "a\\x1b[2Jb" (shown as a\x1b[2Jb)      "12,50 €" -> "12,50 €"
// Calls emit for each piece; no copy of the whole text is made.
void EscapeControls(std::string_view bytes, const std::function<void(std::string_view)>& emit);

// The German text for the errno values that reading and writing commonly meet, the
// system's own text otherwise.
//   ENOSPC -> "kein Platz mehr auf dem Gerät"
std::string_view ErrnoText(int error);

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

// The whole program on descriptors 0, 1 and 2. Running out of memory anywhere ends it with
// what was converted so far, the one line "kurswandler-batch: zu wenig Speicher" on standard
// error and status 2, never an abort.
int RunBatch(int argc, const char* const* argv);

}  // namespace batch
