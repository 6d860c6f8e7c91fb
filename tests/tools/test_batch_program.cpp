// kurswandler-batch as a script sees it: bytes in, lines and an exit status out.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "tests/tools/batch_process.h"

namespace {

using batch_test::ProcessResult;
using batch_test::ProcessSetup;
using batch_test::RunBatchProgram;
using namespace std::string_literals;

const std::string kComma = "--decimal-separator=,";

std::string ConvertError(const std::string& text) {
    return "EConvertError: '" + text + "' ist kein gültiger Gleitkommawert";
}
const std::string kOverflow = "EOverflow: Gleitkommaüberlauf";

ProcessResult RunWithComma(const std::string& input) {
    return RunBatchProgram({.arguments = {kComma}, .input = input});
}

bool IsOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

void ExpectUsageOrIoError(const ProcessResult& result, const std::string& context) {
    EXPECT_EQ(result.exit_status, 2) << context;
    EXPECT_TRUE(IsOneLine(result.err)) << context << ": stderr " << testing::PrintToString(result.err);
    EXPECT_EQ(result.err.rfind("kurswandler-batch: ", 0), 0u) << context;
}

struct LineCase {
    std::string input;
    std::string output;
};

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
        {"12,50 \xE2\x82\xAC", ConvertError("12,50 \xE2\x82\xAC")},
        {"\xE4\xF6\xFC\xDF\x80\xFF", ConvertError("\xE4\xF6\xFC\xDF\x80\xFF")},
    };
    std::string input;
    std::string expected;
    for (const LineCase& c : cases) {
        input += c.input + "\n";
        expected += c.output + "\n";
        // Each line on its own too, so that a wrong line is named.
        const ProcessResult single = RunWithComma(c.input + "\n");
        EXPECT_EQ(single.out, c.output + "\n") << "input: " << testing::PrintToString(c.input);
    }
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
    };
    for (const StatusCase& c : cases) {
        const ProcessResult result = RunWithComma(c.input);
        EXPECT_EQ(result.out, c.output) << "input: " << testing::PrintToString(c.input);
        EXPECT_EQ(result.exit_status, c.exit_status) << "input: " << testing::PrintToString(c.input);
    }
}

TEST(BatchProgram, KeepsGoingAfterAnOverflow) {
    const ProcessResult result = RunWithComma("1E309\n12,50\n-1E4000\n12,50\n");
    EXPECT_EQ(result.out, kOverflow + "\n9,75\n" + kOverflow + "\n9,75\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(BatchProgram, ConvertsOrRejectsAVeryLongLineWhole) {
    const size_t length = 20u << 20;
    const std::string digits = "1" + std::string(length, '0');           // beyond the extended range
    const std::string zeros_first = std::string(length, '0') + "12,50";  // leading zeros are free
    const std::string blanks_first = std::string(length, ' ') + "100";
    const ProcessResult result = RunWithComma(digits + "\n" + zeros_first + "\r\n" + blanks_first + "\n" + "12,50\n");
    const std::string expected = ConvertError(digits) + "\n9,75\n78,00\n9,75\n";
    EXPECT_EQ(result.out.size(), expected.size());
    EXPECT_TRUE(result.out == expected) << "the first 200 bytes: " << result.out.substr(0, 200);
    EXPECT_EQ(result.exit_status, 1);
}

TEST(BatchProgram, AnswersEachLineBeforeTheInputEnds) {
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> argv_texts{KW_BATCH_PROGRAM, kComma};
    std::vector<char*> argv{argv_texts[0].data(), argv_texts[1].data(), nullptr};
    std::vector<std::string> env_texts = batch_test::LocaleEnvironment({});
    std::vector<char*> envp;
    for (std::string& entry : env_texts) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KW_BATCH_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);

    for (const auto& [line, answer] : {std::pair{"12,50\n", "9,75\n"}, std::pair{"1.5\n", "EConvertError"}}) {
        ASSERT_EQ(write(to_child[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
        std::string received;
        while (received.find('\n') == std::string::npos) {
            pollfd readable{from_child[0], POLLIN, 0};
            // Generous: only a program that waits for the end of its input never answers.
            ASSERT_EQ(poll(&readable, 1, 30000), 1) << "no answer to " << line << " while the input is open";
            char chunk[256];
            ssize_t count = read(from_child[0], chunk, sizeof chunk);
            ASSERT_GT(count, 0);
            received.append(chunk, static_cast<size_t>(count));
        }
        EXPECT_EQ(received.rfind(answer, 0), 0u) << received;
    }
    close(to_child[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    close(from_child[0]);
}

bool LocaleIsInstalled(const char* name) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    freelocale(locale);
    return true;
}

struct LocaleCase {
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments;
    std::string output;
};

TEST(BatchProgram, TakesTheSeparatorFromTheLocaleUnlessGiven) {
    for (const char* name : {"de_DE.UTF-8", "en_US.UTF-8"}) {
        ASSERT_TRUE(LocaleIsInstalled(name)) << name << " is not generated; scripts/install-deps does that";
    }
    const std::string rate_error = ConvertError("0,78") + "\n";
    const std::vector<LocaleCase> cases = {
        {{{"LC_ALL", "de_DE.UTF-8"}}, {}, "9,75\n"},
        {{{"LC_ALL", "en_US.UTF-8"}}, {}, rate_error},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, {}, rate_error},
        {{{"LC_NUMERIC", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, {}, "9,75\n"},
        {{{"LANG", "de_DE.UTF-8"}}, {}, "9,75\n"},
        {{{"LC_ALL", "xx_XX.UTF-8"}}, {}, rate_error},    // a locale that is not there gives '.'
        {{}, {}, rate_error},                             // no locale at all: "C"
        {{{"LC_ALL", "en_US.UTF-8"}}, {"--decimal-separator", ","}, "9,75\n"},
        {{{"LC_ALL", "de_DE.UTF-8"}}, {"--decimal-separator", "."}, rate_error},
    };
    for (const LocaleCase& c : cases) {
        const ProcessResult result =
            RunBatchProgram({.arguments = c.arguments, .input = "12,50\n", .locale_environment = c.environment});
        const std::string shown = testing::PrintToString(c.environment) + " " + testing::PrintToString(c.arguments);
        EXPECT_EQ(result.out, c.output) << shown;
        EXPECT_EQ(result.exit_status, c.output == rate_error ? 1 : 0) << shown;
    }
}

TEST(BatchProgram, ReadsThePeriodWhenTheSeparatorIsAPeriod) {
    // The rate text keeps its comma, so with '.' every line fails on it, an empty one included.
    const ProcessResult result = RunBatchProgram({.arguments = {"--decimal-separator", "."}, .input = "12.50\n\n"});
    EXPECT_EQ(result.out, ConvertError("0,78") + "\n" + ConvertError("0,78") + "\n");
    EXPECT_EQ(result.exit_status, 1);
}

TEST(BatchProgram, HelpPrintsTheUsageAndConvertsNothing) {
    const ProcessResult result = RunBatchProgram({.arguments = {"--help"}, .input = "12,50\n"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out.rfind("Aufruf: kurswandler-batch", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--decimal-separator"), std::string::npos);
    EXPECT_EQ(result.out.find("9,75"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

TEST(BatchProgram, RejectsBadArgumentsWithOneLineAndNoOutput) {
    const std::vector<std::vector<std::string>> cases = {
        {"--decimal-separator"},
        {"--decimal-separator", ""},
        {"--decimal-separator", ",,"},
        {"--decimal-separator", "\xE2\x82\xAC"},
        {"--decimal-separator="},
        {"--verbose"},
        {"betraege.txt"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const ProcessResult result = RunBatchProgram({.arguments = arguments, .input = "12,50\n"});
        ExpectUsageOrIoError(result, testing::PrintToString(arguments));
        EXPECT_EQ(result.out, "") << testing::PrintToString(arguments);
    }
}

TEST(BatchProgram, ReportsWriteAndReadErrors) {
    const std::string long_line(1 << 20, '1');
    for (const std::string& input : {"12,50\n"s, long_line + ",5X\n"}) {
        const ProcessResult full = RunBatchProgram({.arguments = {kComma}, .input = input, .stdout_path = "/dev/full"});
        ExpectUsageOrIoError(full, "stdout /dev/full, input of " + std::to_string(input.size()) + " bytes");
    }
    const ProcessResult help_to_full = RunBatchProgram({.arguments = {"--help"}, .stdout_path = "/dev/full"});
    ExpectUsageOrIoError(help_to_full, "--help to /dev/full");
    const ProcessResult directory = RunBatchProgram({.arguments = {kComma}, .stdin_path = "/"});
    ExpectUsageOrIoError(directory, "stdin a directory");
}

}  // namespace
