#include "tools/batch.h"

#include <unistd.h>

#include <new>
#include <stdexcept>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "tools/io_error.h"
#include "tools/options.h"
#include "tools/out_of_memory_exit.h"

namespace batch {
namespace {

constexpr std::string_view kRateText = "0,78";
constexpr std::string_view kProgramName = "kurswandler-batch";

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

// What --help and --version print.
int WriteText(OutputWriter& out, std::string_view text) {
    out.Write(text);
    out.Flush();
    return kAllConverted;
}

}  // namespace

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
        const Options options = ParseOptions(argc, argv);
        OutputWriter out(STDOUT_FILENO);
        const ConvertedOutput converted(out);
        try {
            if (options.help) return WriteText(out, UsageText());
            if (options.version) return WriteText(out, VersionText());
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
