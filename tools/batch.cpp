#include "tools/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "conversion/out_of_memory.h"
#include "tools/batch_platform.h"

namespace batch {
namespace {

constexpr size_t kChunkSize = 64 * 1024;
// A line buffer that grew past this for one long line is given back before the next line.
constexpr size_t kKeptLineCapacity = 1024 * 1024;
constexpr std::string_view kRateText = "0,78";
constexpr std::string_view kProgramName = "kurswandler-batch";
constexpr std::string_view kSeparatorOption = "--decimal-separator";
constexpr std::string_view kOutOfMemoryLine = "kurswandler-batch: zu wenig Speicher\n";

[[noreturn]] void ThrowIoError(std::string_view what) {
    const int error = errno;
    std::string line(what);
    line += ": ";
    line += ErrnoText(error);
    throw IoError(line);
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

// The writer whose converted lines still go out when memory runs out.
OutputWriter* g_converted_output = nullptr;

// The new-handler of the program: nothing here allocates, so it works with no memory left.
[[noreturn]] void EndOutOfMemory() {
    if (g_converted_output != nullptr) g_converted_output->FlushQuietly();
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, kOutOfMemoryLine.data(), kOutOfMemoryLine.size());
    _exit(kUsageOrIoError);
}

class ConvertedOutput {
public:
    explicit ConvertedOutput(OutputWriter& out) { g_converted_output = &out; }
    ~ConvertedOutput() { g_converted_output = nullptr; }
    ConvertedOutput(const ConvertedOutput&) = delete;
    ConvertedOutput& operator=(const ConvertedOutput&) = delete;
};

// "kurswandler-batch: <reason>" on standard error; a failure to write it is not reported.
void ReportError(std::string_view reason) {
    try {
        OutputWriter err(STDERR_FILENO);
        err.Write(kProgramName);
        err.Write(": ");
        err.WriteInput(reason);  // it may quote an argument
        err.Write("\n");
        err.Flush();
    } catch (const IoError&) {
    }
}

// After a read error, the lines converted before still go out.
// A failed write has emptied the buffer already, so nothing is written twice.
void FlushWhatWasConverted(OutputWriter& out) {
    try {
        out.Flush();
    } catch (const IoError&) {
    }
}

char SeparatorFromValue(std::string_view value) {
    if (value.size() != 1) {
        throw std::invalid_argument(std::string(kSeparatorOption) +
                                    " braucht genau ein Zeichen (ein Byte), nicht '" +
                                    std::string(value) + "'");
    }
    return value[0];
}

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// C1 control characters in UTF-8: 0xC2 0x80 to 0xC2 0x9F.
bool IsEncodedC1(std::string_view bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) == 0xc2 && at + 1 < bytes.size() &&
           static_cast<unsigned char>(bytes[at + 1]) >= 0x80 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9f;
}

void EmitHexEscape(unsigned char byte, const std::function<void(std::string_view)>& emit) {
    constexpr char kHex[] = "0123456789abcdef";
    const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    emit(std::string_view(escape, sizeof escape));
}

// The conversion of one amount line: its result, or its error in the "ClassName: Message"
// form, written around the line without a copy of it, and the line end. A result is written
// straight into the output, with its line end. True when the line converted.
bool ConvertLine(std::string_view amount, const conversion::FixedRateConversion& conversion, OutputWriter& out) {
    using Error = conversion::ConversionOutcome::Error;
    char* result = out.Reserve(conversion::kResultCapacity + 1);
    size_t length = 0;
    const conversion::ConversionOutcome outcome = conversion.Convert(amount, result, length);
    switch (outcome.error) {
        case Error::kNone:
            result[length] = '\n';
            out.Commit(length + 1);
            return true;
        case Error::kNotANumber:
            out.Write(conversion::EConvertError::kClassName);
            out.Write(": ");
            out.Write(conversion::kInvalidFloatBefore);
            out.WriteInput(outcome.invalid_text);
            out.Write(conversion::kInvalidFloatAfter);
            out.Write("\n");
            return false;
        case Error::kOverflow:
            out.Write(conversion::EOverflow::kClassName);
            out.Write(": ");
            out.Write(conversion::EOverflow::kMessage);
            out.Write("\n");
            return false;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading lines

LineReader::LineReader(int fd, std::function<void()> before_read) : fd_(fd), before_read_(std::move(before_read)) {
    Resize(2 * kChunkSize);
}

LineReader::~LineReader() { std::free(data_); }

// realloc, not new and a copy: a buffer of many megabytes grows by remapping its pages, so a
// long line is never held twice, not even while the buffer grows.
void LineReader::Resize(size_t capacity) {
    void* resized = nullptr;
    while ((resized = std::realloc(data_, capacity)) == nullptr) conversion::OnOutOfMemory();
    data_ = static_cast<char*>(resized);
    capacity_ = capacity;
}

// Shrinks the buffer; when that fails, the larger one simply stays.
void LineReader::GiveBack(size_t capacity) {
    if (void* smaller = std::realloc(data_, capacity); smaller != nullptr) {
        data_ = static_cast<char*>(smaller);
        capacity_ = capacity;
    }
}

// Room for one more chunk after end_: the finished lines before begin_ are dropped first, and
// the buffer grows only when the line being read fills it.
void LineReader::MakeRoomToRead() {
    if (capacity_ - end_ >= kChunkSize) return;
    if (begin_ > 0) {
        std::memmove(data_, data_ + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (capacity_ - end_ < kChunkSize) Resize(std::max(2 * capacity_, end_ + kChunkSize));
}

bool LineReader::ReadMore() {
    if (at_end_) return false;
    MakeRoomToRead();
    if (before_read_) before_read_();
    for (;;) {
        // One chunk at a time, so that what is held beyond the current line stays small.
        const auto count = platform::ReadSome(fd_, data_ + end_, kChunkSize);
        if (count > 0) {
            end_ += static_cast<size_t>(count);
            return true;
        }
        if (count == 0) {
            at_end_ = true;
            return false;
        }
        if (errno != EINTR) ThrowIoError("Lesefehler auf der Standardeingabe");
    }
}

// The bytes from begin_ to end without a final "\r"; the next line starts at next.
std::string_view LineReader::TakeLine(size_t end, size_t next) {
    size_t length = end - begin_;
    if (length > 0 && data_[begin_ + length - 1] == '\r') --length;
    const std::string_view line(data_ + begin_, length);
    begin_ = scanned_ = next;
    return line;
}

bool LineReader::Next(std::string_view& line) {
    if (capacity_ > kKeptLineCapacity && end_ - begin_ < kKeptLineCapacity) {
        // Give the memory of a long line back; what follows it moves to a small buffer.
        std::memmove(data_, data_ + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
        GiveBack(std::max(2 * kChunkSize, end_ + kChunkSize));
    }
    for (;;) {
        const auto* newline = static_cast<const char*>(std::memchr(data_ + scanned_, '\n', end_ - scanned_));
        if (newline != nullptr) {
            const auto at = static_cast<size_t>(newline - data_);
            line = TakeLine(at, at + 1);
            return true;
        }
        scanned_ = end_;
        if (!ReadMore()) {
            if (begin_ == end_) return false;
            line = TakeLine(end_, end_);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

OutputWriter::OutputWriter(int fd) : OutputWriter(fd, IsTerminal(fd)) {}

OutputWriter::OutputWriter(int fd, bool escape_controls)
    : fd_(fd), escape_controls_(escape_controls), buffer_(kChunkSize) {}

void OutputWriter::Write(std::string_view text) {
    if (text.size() > buffer_.size() - used_) Flush();
    if (text.size() >= buffer_.size()) {
        WriteAll(text);
        return;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

char* OutputWriter::Reserve(size_t size) {
    if (size > buffer_.size() - used_) Flush();
    return buffer_.data() + used_;
}

void OutputWriter::WriteInput(std::string_view bytes) {
    if (escape_controls_) {
        EscapeControls(bytes, [this](std::string_view piece) { Write(piece); });
    } else {
        Write(bytes);
    }
}

void OutputWriter::Flush() {
    if (used_ == 0) return;
    // Emptied first, so that a failed flush is not retried with the same bytes.
    const size_t pending = used_;
    used_ = 0;
    WriteAll(std::string_view(buffer_.data(), pending));
}

void OutputWriter::FlushQuietly() noexcept {
    const size_t pending = used_;
    used_ = 0;
    TryWriteAll(std::string_view(buffer_.data(), pending));
}

bool OutputWriter::TryWriteAll(std::string_view text) noexcept {
    while (!text.empty()) {
        const auto count = platform::WriteSome(fd_, text.data(), text.size());
        if (count >= 0) {
            text.remove_prefix(static_cast<size_t>(count));
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

void OutputWriter::WriteAll(std::string_view text) {
    if (!TryWriteAll(text)) {
        ThrowIoError(fd_ == STDERR_FILENO ? "Schreibfehler auf der Standardfehlerausgabe"
                                          : "Schreibfehler auf der Standardausgabe");
    }
}

void EscapeControls(std::string_view bytes, const std::function<void(std::string_view)>& emit) {
    size_t plain = 0;  // the start of the bytes not yet emitted
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const bool c1 = IsEncodedC1(bytes, at);
        if (!IsControlByte(byte) && byte != '\\' && !c1) continue;
        if (at > plain) emit(bytes.substr(plain, at - plain));
        if (byte == '\\') {
            emit("\\\\");
        } else {
            EmitHexEscape(byte, emit);
            if (c1) EmitHexEscape(static_cast<unsigned char>(bytes[++at]), emit);
        }
        plain = at + 1;
    }
    if (plain < bytes.size()) emit(bytes.substr(plain));
}

std::string_view ErrnoText(int error) {
    switch (error) {
        case ENOSPC: return "kein Platz mehr auf dem Gerät";
        case EPIPE: return "die Gegenseite hat die Verbindung geschlossen";
        case EBADF: return "der Datenstrom ist nicht geöffnet";
        case EISDIR: return "ist ein Verzeichnis";
        case EIO: return "Ein-/Ausgabefehler des Geräts";
        case EAGAIN: return "der Datenstrom ist nicht blockierend und gerade nicht bereit";
        default: return std::strerror(error);
    }
}

// ---------------------------------------------------------------------------------------------
// Options and the program

Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            options.help = true;
        } else if (argument == kSeparatorOption) {
            if (i + 1 >= argc) {
                throw std::invalid_argument(std::string(kSeparatorOption) + " ohne Zeichen");
            }
            options.decimal_separator = SeparatorFromValue(argv[++i]);
        } else if (argument.starts_with(std::string(kSeparatorOption) + "=")) {
            options.decimal_separator = SeparatorFromValue(argument.substr(kSeparatorOption.size() + 1));
        } else {
            throw std::invalid_argument("unbekanntes Argument '" + std::string(argument) +
                                        "' (--help zeigt die Aufrufform)");
        }
    }
    return options;
}

std::string_view UsageText() {
    static const std::string text =
        std::string("Aufruf: kurswandler-batch [--decimal-separator Z] [--help] < Beträge\n"
                    "\n"
                    "Rechnet Dollarbeträge zum Kurs 0,78 in Euro um: je Zeile der Standardeingabe ein\n"
                    "Betrag, je Zeile der Standardausgabe das Ergebnis oder der Fehler\n"
                    "(\"EConvertError: '1.5' ist kein gültiger Gleitkommawert\", \"EOverflow: Gleitkommaüberlauf\").\n"
                    "\n"
                    "  --decimal-separator Z  Z (genau ein Byte) als Dezimaltrennzeichen statt des Zeichens\n"
                    "                         ") +
        platform::kSeparatorSource +
        "\n"
        "  --help                 zeigt diese Hilfe\n"
        "\n"
        "Exit-Status: 0 alle Zeilen umgerechnet, 1 mindestens eine Zeile fehlerhaft,\n"
        "2 Aufruf- oder Ein-/Ausgabefehler oder zu wenig Speicher.\n";
    return text;
}

ExitStatus ConvertLines(LineReader& in, OutputWriter& out) {
    // The rate is read once, with the separator set for the whole run.
    const conversion::FixedRateConversion conversion(kRateText);
    std::string_view amount;
    ExitStatus status = kAllConverted;
    while (in.Next(amount)) {
        if (!ConvertLine(amount, conversion, out)) status = kSomeFailed;
    }
    out.Flush();
    return status;
}

int RunBatch(int argc, const char* const* argv) {
    platform::PrepareStandardStreams();
    std::set_new_handler(EndOutOfMemory);
    try {
        const std::vector<std::string> arguments = platform::Arguments(argc, argv);
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
        const Options options = ParseOptions(static_cast<int>(pointers.size()), pointers.data());
        OutputWriter out(STDOUT_FILENO);
        const ConvertedOutput converted(out);
        try {
            if (options.help) {
                out.Write(UsageText());
                out.Flush();
                return kAllConverted;
            }
            conversion::GetFormatSettings();
            if (options.decimal_separator) conversion::SetDecimalSeparator(*options.decimal_separator);
            LineReader in(STDIN_FILENO, [&out] { out.Flush(); });
            return ConvertLines(in, out);
        } catch (const IoError& error) {
            FlushWhatWasConverted(out);
            ReportError(error.what());
        }
    } catch (const std::invalid_argument& error) {
        ReportError(error.what());
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    }
    return kUsageOrIoError;
}

}  // namespace batch
