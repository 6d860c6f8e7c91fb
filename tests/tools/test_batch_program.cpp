// kurswandler-batch as a script sees it: bytes in, lines and an exit status out. The same
// tables on every platform; test_batch_program_posix.cpp and _win32.cpp hold the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/batch_expectations.h"
#include "tests/tools/batch_process.h"

namespace {

using namespace batch_test;
using namespace std::string_literals;

struct LineCase {
    std::string input;
    std::string output;
};

// The amounts are multiplied by the rate 0,78: 12,50 gives 9,75, and -18,75 gives -14,625, rounded
// away from zero to -14,63. 1E309 can be read but its result is too large, an overflow; 1E4933 is
// beyond what can be read at all and counts as no number.
TEST(BatchProgram, WritesOneResultOrErrorLinePerInputLine) {
    const std::vector<LineCase> cases = {
        {"12,50", "9,75"},
        {"", "0,00"},
        {"-18,75", "-14,63"},
        {"1875,25", "1462,70"},
        {"  7 ", "5,46"},
        {"128205127,57", "1E08"},
        {"1,7976931348623157E308", "1,4022006E308"},
        {"-0", "0,00"},
        {"1.5", ConvertError("1.5")},
        {"  ", ConvertError("  ")},
        {"\t5", ConvertError("\t5")},
        {"%s%n%x", ConvertError("%s%n%x")},
        {"1E309", kOverflow},
        {"1E4933", ConvertError("1E4933")},
        {"1\0" "2"s, ConvertError("1\0" "2"s)},
        {"1\x1A" "2", ConvertError("1\x1A" "2")},  // Ctrl-Z ends no input
        {"12,50 \xE2\x82\xAC", ConvertError("12,50 \xE2\x82\xAC")},
        {"\xE4\xF6\xFC\xDF\x80\xFF", ConvertError("\xE4\xF6\xFC\xDF\x80\xFF")},
    };
    // Literals such as "1\0" "2" are split so that the following digit does not become part of the
    // escape, and the s suffix keeps the zero byte in the string.
    std::string input;
    std::string expected;
    for (const LineCase& c : cases) {
        input += c.input + "\n";
        expected += c.output + "\n";
        // Each line on its own too, so that a wrong line is named.
        const ProcessResult single = RunWithComma(c.input + "\n");
        EXPECT_EQ(single.out, c.output + "\n") << "input: " << testing::PrintToString(c.input);
    }
    // All lines in one run must give exactly what each gave alone, so no line may affect the next.
    // Error lines belong to the standard output, in their place among the results, and standard
    // error stays empty.
    const ProcessResult all = RunWithComma(input);
    EXPECT_EQ(all.out, expected);
    EXPECT_EQ(all.exit_status, 1);
    EXPECT_EQ(all.err, "");
}

struct StatusCase {
    std::string input;
    std::string output;
    int exit_status;
};

// The status is 0 if no line failed, which includes an empty input, and 1 as soon as one did. A
// single "\r" at the end of a line is dropped, even without "\n" after it; in "7\r\r" one remains
// and makes the text invalid.
TEST(BatchProgram, ExitStatusSaysWhetherEveryLineConverted) {
    const std::vector<StatusCase> cases = {
        {"", "", 0},                                  // no lines at all
        {"12,50\n100\n", "9,75\n78,00\n", 0},
        {"12,50\r\n100\r\n", "9,75\n78,00\n", 0},     // CRLF input, LF output
        {"12,50\n100", "9,75\n78,00\n", 0},           // the last line has no "\n"
        {"\n\r\n", "0,00\n0,00\n", 0},                // empty lines are empty amounts
        {"12,50\n1E5000\n100\n", "9,75\n" + ConvertError("1E5000") + "\n78,00\n", 1},
        {"1E4932", kOverflow + "\n", 1},
        {"7\r", "5,46\n", 0},                        // a Windows file without a final newline
        {"12,50\n7\r\r", "9,75\n" + ConvertError("7\r") + "\n", 1},
        {"12,50\n\x1A\n100\n", "9,75\n" + ConvertError("\x1A") + "\n78,00\n", 1},
    };
    for (const StatusCase& c : cases) {
        const ProcessResult result = RunWithComma(c.input);
        EXPECT_EQ(result.out, c.output) << "input: " << testing::PrintToString(c.input);
        EXPECT_EQ(result.exit_status, c.exit_status) << "input: " << testing::PrintToString(c.input);
    }
}

// The same amount follows each overflow, once positive and once negative, and must give 9,75 both
// times: an overflow may leave nothing behind that changes later results.
TEST(BatchProgram, KeepsGoingAfterAnOverflow) {
    const ProcessResult result = RunWithComma("1E309\n12,50\n-1E4000\n12,50\n");
    EXPECT_EQ(result.out, kOverflow + "\n9,75\n" + kOverflow + "\n9,75\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(BatchProgram, ConvertsOrRejectsAVeryLongLineWhole) {
    // About 20 million filler characters for each of three lines. The first is too large as a
    // number and comes back whole in its error; the other two are short amounts behind zeros or
    // blanks.
    const size_t length = 20u << 20;
    const std::string digits = "1" + std::string(length, '0');           // beyond the extended range
    const std::string zeros_first = std::string(length, '0') + "12,50";  // leading zeros are free
    const std::string blanks_first = std::string(length, ' ') + "100";
    const ProcessResult result = RunWithComma(digits + "\n" + zeros_first + "\r\n" + blanks_first + "\n" + "12,50\n");
    const std::string expected = ConvertError(digits) + "\n9,75\n78,00\n9,75\n";
    // Comparing the sizes first tells a lost or cut line from a wrong one without printing
    // megabytes.
    EXPECT_EQ(result.out.size(), expected.size());
    EXPECT_TRUE(result.out == expected) << "the first 200 bytes: " << result.out.substr(0, 200);
    EXPECT_EQ(result.exit_status, 1);
}

TEST(BatchProgram, ReadsThePeriodWhenTheSeparatorIsAPeriod) {
    // The rate text keeps its comma, so with '.' every line fails on it, an empty one included.
    const ProcessResult result = RunBatchProgram({.arguments = {"--decimal-separator", "."}, .input = "12.50\n\n"});
    // The message quotes the rate 0,78 and not the amount, once for "12.50" and once for the empty
    // line.
    EXPECT_EQ(result.out, ConvertError("0,78") + "\n" + ConvertError("0,78") + "\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(BatchProgram, HelpPrintsTheUsageAndConvertsNothing) {
    const ProcessResult result = RunBatchProgram({.arguments = {"--help"}, .input = "12,50\n"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out.rfind("Aufruf: kurswandler-batch", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--decimal-separator"), std::string::npos);
    // The input holds an amount that would give 9,75, so the absence of that text shows that no
    // line was converted.
    EXPECT_EQ(result.out.find("9,75"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

TEST(BatchProgram, VersionPrintsTheNameAndVersionAndConvertsNothing) {
    // The second list shows that the option also works after a valid separator.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {kComma, "--version"}}) {
        const ProcessResult result = RunBatchProgram({.arguments = arguments, .input = "12,50\n"});
        EXPECT_EQ(result.exit_status, 0) << testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "kurswandler-batch 1.0\n") << testing::PrintToString(arguments);
        EXPECT_EQ(result.err, "");
    }
}

TEST(BatchProgram, RejectsBadArgumentsWithOneLineAndNoOutput) {
    // The separator is missing, empty, two characters long or a character of three bytes. Then
    // come an unknown option, a shortened "--versio", which is not completed to "--version", and a
    // file name, as amounts are read from standard input only.
    const std::vector<std::vector<std::string>> cases = {
        {"--decimal-separator"},
        {"--decimal-separator", ""},
        {"--decimal-separator", ",,"},
        {"--decimal-separator", "\xE2\x82\xAC"},
        {"--decimal-separator="},
        {"--verbose"},
        {"--versio"},
        {"betraege.txt"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const ProcessResult result = RunBatchProgram({.arguments = arguments, .input = "12,50\n"});
        ExpectUsageOrIoError(result, testing::PrintToString(arguments));
        // The input has a valid line, so an empty output shows that the arguments are rejected
        // before any result is written.
        EXPECT_EQ(result.out, "") << testing::PrintToString(arguments);
    }
}

}  // namespace
