#include "tools/batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"

namespace batch {
namespace {

constexpr size_t kChunkSize = 64 * 1024;
// A line buffer that grew past this for one long line is given back before the next line.
constexpr size_t kKeptLineCapacity = 1024 * 1024;
constexpr const char* kRateText = "0,78";
constexpr const char* kProgramName = "kurswandler-batch";
constexpr std::string_view kSeparatorOption = "--decimal-separator";

[[noreturn]] void ThrowIoError(const char* what) {
    throw IoError(std::string(what) + ": " + std::strerror(errno));
}

void ReportError(std::string_view reason) {
    std::string line = std::string(kProgramName) + ": " + std::string(reason) + "\n";
    // Nothing more can be done when standard error itself fails.
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
}

// After a read error or a line too long for memory, the lines converted before still go out.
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

// "ClassName: Message" of a conversion's error, as the window's error display would word it.
void WriteFailure(OutputWriter& out, const conversion::Exception& error) {
    out.Write(error.ClassName());
    out.Write(": ");
    out.Write(error.Message());
}

}  // namespace

LineReader::LineReader(int fd, std::function<void()> before_read)
    : fd_(fd), before_read_(std::move(before_read)), buffer_(kChunkSize) {}

bool LineReader::Refill() {
    if (at_end_) return false;
    if (before_read_) before_read_();
    for (;;) {
        ssize_t count = read(fd_, buffer_.data(), buffer_.size());
        if (count > 0) {
            begin_ = 0;
            end_ = static_cast<size_t>(count);
            return true;
        }
        if (count == 0) {
            at_end_ = true;
            return false;
        }
        if (errno != EINTR) ThrowIoError("Lesefehler auf der Standardeingabe");
    }
}

bool LineReader::Next(std::string& line) {
    if (line.capacity() > kKeptLineCapacity) std::string().swap(line);
    line.clear();
    bool has_bytes = false;
    for (;;) {
        if (begin_ == end_ && !Refill()) return has_bytes;
        const char* start = buffer_.data() + begin_;
        const size_t available = end_ - begin_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        if (newline == nullptr) {
            line.append(start, available);
            begin_ = end_;
            has_bytes = true;
            continue;
        }
        const size_t length = static_cast<size_t>(newline - start);
        line.append(start, length);
        begin_ += length + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
}

OutputWriter::OutputWriter(int fd) : fd_(fd), buffer_(kChunkSize) {}

void OutputWriter::Write(std::string_view text) {
    if (text.size() > buffer_.size() - used_) Flush();
    if (text.size() >= buffer_.size()) {
        WriteAll(text);
        return;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

void OutputWriter::Flush() {
    if (used_ == 0) return;
    // Emptied first, so that a failed flush is not retried with the same bytes.
    const size_t pending = used_;
    used_ = 0;
    WriteAll(std::string_view(buffer_.data(), pending));
}

void OutputWriter::WriteAll(std::string_view text) {
    while (!text.empty()) {
        ssize_t count = write(fd_, text.data(), text.size());
        if (count >= 0) {
            text.remove_prefix(static_cast<size_t>(count));
        } else if (errno != EINTR) {
            ThrowIoError("Schreibfehler auf der Standardausgabe");
        }
    }
}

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
    return "Aufruf: kurswandler-batch [--decimal-separator Z] [--help] < Beträge\n"
           "\n"
           "Rechnet Dollarbeträge zum Kurs 0,78 in Euro um: je Zeile der Standardeingabe ein\n"
           "Betrag, je Zeile der Standardausgabe das Ergebnis oder der Fehler\n"
           "(\"EConvertError: '1.5' ist kein gültiger Gleitkommawert\", \"EOverflow: Gleitkommaüberlauf\").\n"
           "\n"
           "  --decimal-separator Z  Z (genau ein Byte) als Dezimaltrennzeichen statt des Zeichens\n"
           "                         der Regionaleinstellungen (LC_ALL, LC_NUMERIC, LANG)\n"
           "  --help                 zeigt diese Hilfe\n"
           "\n"
           "Exit-Status: 0 alle Zeilen umgerechnet, 1 mindestens eine Zeile fehlerhaft,\n"
           "2 Aufruf- oder Ein-/Ausgabefehler.\n";
}

ExitStatus ConvertLines(LineReader& in, OutputWriter& out) {
    std::string amount;
    std::string result;
    ExitStatus status = kAllConverted;
    while (in.Next(amount)) {
        const conversion::ConversionOutcome outcome = conversion::TryDollarInEuro(amount, kRateText, result);
        using Error = conversion::ConversionOutcome::Error;
        if (outcome.error == Error::kNone) {
            result += '\n';  // one piece for the writer: the result and its line end
            out.Write(result);
            continue;
        }
        if (outcome.error == Error::kOverflow) {
            WriteFailure(out, conversion::EOverflow());
        } else {
            WriteFailure(out, conversion::InvalidFloatError(std::string(outcome.invalid_text)));
        }
        out.Write("\n");
        status = kSomeFailed;
    }
    out.Flush();
    return status;
}

int RunBatch(int argc, const char* const* argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        ReportError(error.what());
        return kUsageOrIoError;
    }
    OutputWriter out(STDOUT_FILENO);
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
    } catch (const std::bad_alloc&) {
        FlushWhatWasConverted(out);
        ReportError("zu wenig Speicher für diese Zeile");
    }
    return kUsageOrIoError;
}

}  // namespace batch
