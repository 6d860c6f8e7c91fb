// kurswandler-batch on Linux and other POSIX systems: answers through pipes while the input
// is still open, the separator from the locale environment, a full disk and an unreadable input.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/batch_expectations.h"
#include "tests/tools/batch_process.h"

namespace {

using namespace batch_test;
using namespace std::string_literals;

// Talks to the program line by line: the second line is written only after the first has been
// answered. A program that held back its answers until the end of the input would time out in
// poll.
TEST(BatchProgram, AnswersEachLineBeforeTheInputEnds) {
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    // The actions run in the child in the order they were added. Were the child to keep the write
    // end of its own input, it would never see the end of that input.
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> argv_texts{KW_BATCH_PROGRAM, kComma};
    // argv and envp point into the strings of argv_texts and env_texts, so both vectors must stay
    // alive and unchanged until posix_spawn has returned.
    std::vector<char*> argv{argv_texts[0].data(), argv_texts[1].data(), nullptr};
    std::vector<std::string> env_texts = batch_test::LocaleEnvironment({});
    std::vector<char*> envp;
    for (std::string& entry : env_texts) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KW_BATCH_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. With from_child[1] still open here, read would block after the
    // child's death instead of returning 0.
    close(to_child[0]);
    close(from_child[1]);

    for (const auto& [line, answer] : {std::pair{"12,50\n", "9,75\n"}, std::pair{"1.5\n", "EConvertError"}}) {
        ASSERT_EQ(write(to_child[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
        std::string received;
        // An answer may arrive in several pieces, so reading goes on until a "\n" is there.
        while (received.find('\n') == std::string::npos) {
            pollfd readable{from_child[0], POLLIN, 0};
            // Generous: only a program that waits for the end of its input never answers.
            ASSERT_EQ(poll(&readable, 1, 30000), 1) << "no answer to " << line << " while the input is open";
            char chunk[256];
            ssize_t count = read(from_child[0], chunk, sizeof chunk);
            ASSERT_GT(count, 0);
            received.append(chunk, static_cast<size_t>(count));
        }
        // Only the start is compared, which is why "EConvertError" is enough for the second line.
        EXPECT_EQ(received.rfind(answer, 0), 0u) << received;
    }
    // Ends the input and must come before waitpid, or both processes would wait for each other.
    // The expected status is 1 because of "1.5".
    close(to_child[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    close(from_child[0]);
}

bool LocaleIsInstalled(const char* name) {
    // Asks for the numeric category alone, the one that holds the decimal separator.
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
    // A missing locale gives '.', the same as en_US, so without this check the en_US rows would
    // pass even if that locale were not installed.
    for (const char* name : {"de_DE.UTF-8", "en_US.UTF-8"}) {
        ASSERT_TRUE(LocaleIsInstalled(name)) << name << " is not generated; scripts/install-deps does that";
    }
    const std::string rate_error = ConvertError("0,78") + "\n";
    // With '.' as separator the rate cannot be read, so this error line shows that '.' was chosen,
    // and "9,75" that the comma was. The rows follow the POSIX order: LC_ALL before LC_NUMERIC
    // before LANG, with the command line ahead of them all.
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
        // The status follows from the output: 1 for the rate error, 0 for a result.
        EXPECT_EQ(result.exit_status, c.output == rate_error ? 1 : 0) << shown;
    }
}

TEST(BatchProgram, ReportsWriteAndReadErrors) {
    const std::string long_line(1 << 20, '1');
    // "12,50" gives an output of a few bytes. The long line is made invalid by its "X", so more
    // than 1 MiB of error text has to be written and the error can show up long before the end.
    for (const std::string& input : {"12,50\n"s, long_line + ",5X\n"}) {
        const ProcessResult full = RunBatchProgram({.arguments = {kComma}, .input = input, .stdout_path = "/dev/full"});
        ExpectUsageOrIoError(full, "stdout /dev/full, input of " + std::to_string(input.size()) + " bytes");
    }
    // The usage text goes to stdout too, and its loss must be reported just like that of a result.
    const ProcessResult help_to_full = RunBatchProgram({.arguments = {"--help"}, .stdout_path = "/dev/full"});
    ExpectUsageOrIoError(help_to_full, "--help to /dev/full");
    const ProcessResult directory = RunBatchProgram({.arguments = {kComma}, .stdin_path = "/"});
    ExpectUsageOrIoError(directory, "stdin a directory");
}

}  // namespace
