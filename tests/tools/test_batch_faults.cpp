// kurswandler-batch under hostile conditions: no memory, a failing locale look-up, huge lines,
// a terminal as its output, and the common I/O errors.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/batch_process.h"
#include "tools/batch.h"
#include "tools/escape_controls.h"
#include "tools/io_error.h"

namespace {

using batch_test::ProcessResult;
using batch_test::RunBatchProgram;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro under AddressSanitizer, while Clang answers __has_feature. The inner #if
// stays separate because a preprocessor without __has_feature could not parse the call in the same
// condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

const std::string kComma = "--decimal-separator=,";
const std::string kOutOfMemory = "kurswandler-batch: zu wenig Speicher\n";

// The error line expected for a text, without its newline. The text goes in unchanged, control
// bytes included, so terminal tests pass it already escaped.
std::string ConvertError(const std::string& text) {
    return "EConvertError: '" + text + "' ist kein gültiger Gleitkommawert";
}

// PrintToString quotes the error output and escapes its control bytes, so a failure message cannot
// disturb the terminal it is shown on.
std::string Shown(const ProcessResult& result) {
    return "exit " + std::to_string(result.exit_status) + ", signal " + std::to_string(result.signal) +
           ", stderr " + testing::PrintToString(result.err);
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would leave only the helper while the test went on.
#define SKIP_UNDER_ADDRESS_SANITIZER(why)                                  \
    if (kAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer: " << why

struct ShortageCase {
    std::string what;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> locale_environment;
};

// Each allocation of a run fails in turn, once alone and once with every one after it: the run
// either ends with the out-of-memory line and whole lines of the normal output before it, or
// gives the normal output. A shortage while the locale is loaded is no missing locale.
TEST(BatchFaults, RunningOutOfMemoryAnywhereEndsWithTheMessageAndStatusTwo) {
    SKIP_UNDER_ADDRESS_SANITIZER("the malloc shim cannot be preloaded before the sanitizer's runtime");
    // One MiB on a single line makes the program's buffers grow, so that large allocations are
    // among those that fail.
    const std::string long_line(1 << 20, '7');
    const std::string input = "12,50\n1.5\n" + long_line + "\n100\n";
    const std::vector<ShortageCase> cases = {
        {"separator given", {kComma}, {}},
        {"separator from the locale", {}, {{"LC_ALL", "de_DE.UTF-8"}}},
    };
    for (const ShortageCase& c : cases) {
        // The run without a shortage is the yardstick for all others. Its status is 1 because
        // "1.5" is no number with a comma as separator.
        const ProcessResult normal = RunBatchProgram(
            {.arguments = c.arguments, .input = input, .locale_environment = c.locale_environment});
        ASSERT_EQ(normal.exit_status, 1) << c.what << ": " << Shown(normal);
        // rfind with position 0 tests for a prefix. In the second case "9,75" with a comma can
        // come only from the German locale, so a system without it stops here instead of failing
        // later for an unclear reason.
        ASSERT_EQ(normal.out.rfind("9,75\n", 0), 0u) << c.what << ": the locale is not installed";
        // With FROM nothing can be allocated after the N-th call, not even for the error message;
        // with AT only one call fails, and the code that follows has memory again.
        for (const char* mode : {"KW_FAIL_MALLOC_FROM", "KW_FAIL_MALLOC_AT"}) {
            int ran_out = 0;
            // Calls are counted from 1. Once the number exceeds the allocations a run makes,
            // nothing fails and the normal output is expected.
            for (int call = 1; call <= 60; ++call) {
                const ProcessResult result = RunBatchProgram(
                    {.arguments = c.arguments,
                     .input = input,
                     .locale_environment = c.locale_environment,
                     .environment = {{"LD_PRELOAD", KW_FAILING_ALLOC_SHIM}, {mode, std::to_string(call)}}});
                const std::string context =
                    c.what + ", " + mode + "=" + std::to_string(call) + ": " + Shown(result);
                // A crash or an abort after an uncaught exception ends the process by a signal,
                // which is never an acceptable answer to a shortage.
                ASSERT_EQ(result.signal, 0) << context;
                if (result.exit_status == 2) {
                    ++ran_out;
                    // The error output must be this one line exactly, so a second message or a
                    // partial one fails too.
                    EXPECT_EQ(result.err, kOutOfMemory) << context;
                    // What went out before are whole lines, the same as without the shortage.
                    EXPECT_EQ(normal.out.rfind(result.out, 0), 0u) << context;
                    EXPECT_TRUE(result.out.empty() || result.out.back() == '\n') << context;
                } else {
                    // The run got by without the failed allocation, so it must be complete: the
                    // same status and every byte of the output.
                    EXPECT_EQ(result.exit_status, 1) << context;
                    EXPECT_TRUE(result.out == normal.out) << context << ", output begins "
                                                          << testing::PrintToString(result.out.substr(0, 80));
                }
            }
            // If the shim were not loaded, every run would be normal and all checks above would
            // pass without having tested anything.
            EXPECT_GT(ran_out, 0) << c.what << ", " << mode << ": no run was short of memory; is the shim preloaded?";
        }
    }
}

TEST(BatchFaults, ALocaleThatCannotBeLoadedForLackOfMemoryIsNoMissingLocale) {
    SKIP_UNDER_ADDRESS_SANITIZER("the shim cannot be preloaded before the sanitizer's runtime");
    // The shim is already preloaded here but told to fail nothing. This shows that the locale is
    // installed and that the preload itself changes nothing, so the second run differs by one
    // variable only.
    const ProcessResult normal = RunBatchProgram(
        {.input = "12,50\n", .locale_environment = {{"LC_ALL", "de_DE.UTF-8"}},
         .environment = {{"LD_PRELOAD", KW_FAILING_ALLOC_SHIM}}});
    ASSERT_EQ(normal.out, "9,75\n") << Shown(normal);
    const ProcessResult failing = RunBatchProgram(
        {.input = "12,50\n", .locale_environment = {{"LC_ALL", "de_DE.UTF-8"}},
         .environment = {{"LD_PRELOAD", KW_FAILING_ALLOC_SHIM}, {"KW_FAIL_NEWLOCALE", "1"}}});
    EXPECT_EQ(failing.exit_status, 2) << Shown(failing);
    EXPECT_EQ(failing.err, kOutOfMemory);
    EXPECT_EQ(failing.out, "") << "no line may be converted with a separator that was guessed";
}

// Peak memory of the whole process for one line of the given bytes.
long PeakMebibytesFor(const std::string& line, const std::string& expected_output) {
    const ProcessResult result =
        RunBatchProgram({.arguments = {kComma}, .input = line + "\n", .measure_peak_memory = true});
    // The sizes are compared first and the texts inside EXPECT_TRUE, because EXPECT_EQ on the
    // strings would print lines of over a hundred MiB.
    EXPECT_EQ(result.out.size(), expected_output.size()) << Shown(result);
    EXPECT_TRUE(result.out == expected_output) << "the first 100 bytes: " << result.out.substr(0, 100);
    return result.peak_rss_kib / 1024;
}

// The limits are 128 * 3 / 2 + 40 = 232 MiB for the failing line and 128 * 11 / 10 + 40 = 180 MiB
// for the converting one. Two full copies would take 256 MiB and exceed both.
TEST(BatchFaults, AHugeLineIsHeldOnce) {
    SKIP_UNDER_ADDRESS_SANITIZER("the sanitizer's allocator and shadow memory change every figure");
    const long size_mib = 128;
    const size_t size = static_cast<size_t>(size_mib) << 20;
    // The "x" at the very end makes the line invalid, and the error has to repeat it whole, so the
    // program cannot drop any of it. The other line is only leading zeros before a short amount.
    const std::string failing = std::string(size, '7') + "x";
    const long failing_peak = PeakMebibytesFor(failing, ConvertError(failing) + "\n");
    std::string converting(size, '0');
    converting += "12,50";
    const long converting_peak = PeakMebibytesFor(converting, "9,75\n");
    std::printf("peak memory for a line of %ld MiB: %ld MiB failing, %ld MiB converting\n", size_mib, failing_peak,
                converting_peak);
    // A peak that was not measured stays 0 and would pass both upper limits; this lower one
    // catches it.
    EXPECT_GE(failing_peak, size_mib) << "the line itself is held once";
    EXPECT_LT(failing_peak, size_mib * 3 / 2 + 40);
    EXPECT_LT(converting_peak, size_mib * 11 / 10 + 40);
}

// A pseudo-terminal in raw mode (no "\n" to "\r\n"): the program writes to its other end.
class Terminal {
public:
    Terminal() {
        // The order is fixed: the device can be opened only after grantpt and unlockpt. O_NOCTTY
        // keeps it from becoming the controlling terminal of the test.
        controller_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(controller_, 0);
        EXPECT_EQ(grantpt(controller_), 0);
        EXPECT_EQ(unlockpt(controller_), 0);
        path_ = ptsname(controller_);
        // Held open until the program is done, so that what it wrote stays readable.
        device_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(device_, 0);
        // The current settings are read, changed and written back at once, before the program
        // starts. Otherwise each "\n" would arrive as "\r\n" and no expected text would match.
        termios mode{};
        tcgetattr(device_, &mode);
        cfmakeraw(&mode);
        tcsetattr(device_, TCSANOW, &mode);
    }
    ~Terminal() {
        // Shown may have closed the device already and set it to -1; closing the old number again
        // could hit a descriptor opened since.
        if (device_ >= 0) close(device_);
        close(controller_);
    }
    // A copy would close the same two descriptors a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const std::string& Path() const { return path_; }

    // Everything written to the terminal; call once the program has ended.
    std::string Shown() {
        // While this end stays open, read would wait for more after the last byte instead of
        // ending. Nothing is read before the program has ended, so its output has to fit into the
        // terminal's buffer.
        close(device_);
        device_ = -1;
        std::string shown;
        char chunk[4096];
        for (;;) {
            ssize_t count = read(controller_, chunk, sizeof chunk);
            if (count <= 0) break;  // EIO once the last writer is gone and all is read
            shown.append(chunk, static_cast<size_t>(count));
        }
        return shown;
    }

private:
    int controller_ = -1;
    int device_ = -1;
    std::string path_;
};

TEST(BatchFaults, ControlBytesReachATerminalOnlyEscaped) {
    // Escape sequences for the window title and for clearing the screen, then DEL, U+009B as UTF-8
    // and a backslash. The literal is split after "\x9b" because the digits 31 would otherwise
    // count as part of the hexadecimal escape.
    const std::string hostile = "\x1b]0;owned\a\x1b[2J\x7f\xc2\x9b" "31m\\";
    const std::string input = hostile + "\n12,50 \xE2\x82\xAC\n12,50\n";
    const std::string escaped = "\\x1b]0;owned\\x07\\x1b[2J\\x7f\\xc2\\x9b31m\\\\";
    // The euro sign is no control character, so this line is the same on the terminal and in the
    // file.
    const std::string lines_after = ConvertError("12,50 \xE2\x82\xAC") + "\n9,75\n";

    Terminal output;
    const ProcessResult to_terminal = RunBatchProgram({.arguments = {kComma}, .input = input, .stdout_path = output.Path()});
    EXPECT_EQ(to_terminal.exit_status, 1) << Shown(to_terminal);
    EXPECT_EQ(output.Shown(), ConvertError(escaped) + "\n" + lines_after);

    const ProcessResult to_file = RunBatchProgram({.arguments = {kComma}, .input = input});
    EXPECT_EQ(to_file.out, ConvertError(hostile) + "\n" + lines_after) << "into a file the bytes go out unchanged";

    Terminal errors;
    // The rejected separator is quoted in the error message, so standard error needs the same
    // escaping as standard output.
    const ProcessResult usage = RunBatchProgram({.arguments = {"--decimal-separator", "\x1b[2J"}, .stderr_path = errors.Path()});
    EXPECT_EQ(usage.exit_status, 2);
    const std::string shown_error = errors.Shown();
    EXPECT_NE(shown_error.find("'\\x1b[2J'"), std::string::npos) << testing::PrintToString(shown_error);
    EXPECT_EQ(shown_error.find('\x1b'), std::string::npos) << testing::PrintToString(shown_error);
}

struct EscapeCase {
    std::string bytes;
    std::string shown;
};

// The backslash is doubled so that the output stays unambiguous: a real escape byte shows as \x1b,
// while the typed text \x1b shows as \\x1b.
TEST(EscapeControls, EscapesControlBytesAndTheBackslashOnly) {
    const std::vector<EscapeCase> cases = {
        {"", ""},
        {"12,50", "12,50"},
        {"\t5", "\\x095"},
        {std::string("1\0" "2", 3), "1\\x002"},
        {"\r", "\\x0d"},
        {"a\\b", "a\\\\b"},
        {"\x1f\x20\x7e\x7f", "\\x1f ~\\x7f"},
        {"\xE2\x82\xAC \xC3\xA4", "\xE2\x82\xAC \xC3\xA4"},  // "€ ä": UTF-8 text stays
        {"\xC2\x9B" "2J", "\\xc2\\x9b2J"},                   // CSI as a UTF-8 C1 control
        {"\xC2\xA0", "\xC2\xA0"},                            // no-break space is no control
        {"\xC2", "\xC2"},                                    // a lone lead byte at the end
        {"\x9b", "\x9b"},                                    // a lone byte is no UTF-8 C1 control
    };
    for (const EscapeCase& c : cases) {
        std::string shown;
        // The function hands its result over in pieces. Only the joined text is checked, so where
        // it divides the pieces is left open.
        batch::EscapeControls(c.bytes, [&shown](std::string_view piece) { shown += piece; });
        EXPECT_EQ(shown, c.shown) << "bytes: " << testing::PrintToString(c.bytes);
    }
}

struct IoErrorCase {
    std::string what;
    batch_test::ProcessSetup setup;
    std::string message;
};

// /dev/full refuses every write for lack of space, and "/" can be opened but not read, so both
// errors arise without preparing anything. Status 2 sets them apart from the 1 of a line that does
// not convert.
TEST(BatchFaults, IoErrorsSpeakGerman) {
    const std::vector<IoErrorCase> cases = {
        {"stdout /dev/full", {.arguments = {kComma}, .input = "12,50\n", .stdout_path = "/dev/full"},
         "Schreibfehler auf der Standardausgabe: kein Platz mehr auf dem Gerät"},
        {"stdin a directory", {.arguments = {kComma}, .stdin_path = "/"},
         "Lesefehler auf der Standardeingabe: ist ein Verzeichnis"},
    };
    for (const IoErrorCase& c : cases) {
        const ProcessResult result = RunBatchProgram(c.setup);
        EXPECT_EQ(result.exit_status, 2) << c.what;
        EXPECT_EQ(result.err, "kurswandler-batch: " + c.message + "\n") << c.what;
    }
}

}  // namespace
