// kurswandler-batch on Windows: answers through pipes while the input is still open, the
// separator from the user's regional settings, and a standard output that cannot be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/batch_expectations.h"
#include "tests/tools/batch_process.h"
#include "tests/windows/regional_settings.h"

namespace {

using namespace batch_test;

// Reads from a pipe until a whole line has come, waiting at most 30 s for the first bytes of
// each piece; what came is returned, a line or not.
std::string ReadLineFrom(HANDLE pipe) {
    // ReadFile blocks while a pipe is open and empty, so the pipe is first polled with
    // PeekNamedPipe, which reports the bytes waiting without taking them. A child that stays
    // silent then fails the test instead of hanging it.
    std::string received;
    while (received.find('\n') == std::string::npos) {
        DWORD available = 0;
        // 3000 polls with 10 ms of sleep make the 30 s, and the count starts afresh for the next
        // piece.
        for (int waited = 0; waited < 3000 && available == 0; ++waited) {
            // The peek fails once the writing ends are closed and the pipe is drained, so a child
            // that ended early does not cost the whole wait.
            if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return received;
            if (available == 0) Sleep(10);
        }
        if (available == 0) return received;
        char chunk[256];
        DWORD count = 0;
        // A piece may reach past the newline. Those bytes are returned too and are not there for
        // the next call, so the test sends its next line only after reading an answer.
        if (!ReadFile(pipe, chunk, sizeof chunk, &count, nullptr) || count == 0) return received;
        received.append(chunk, count);
    }
    return received;
}

TEST(BatchProgram, AnswersEachLineBeforeTheInputEnds) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE child_input = nullptr, to_child = nullptr, from_child = nullptr, child_output = nullptr;
    ASSERT_TRUE(CreatePipe(&child_input, &to_child, &inherit, 0));
    ASSERT_TRUE(CreatePipe(&from_child, &child_output, &inherit, 0));
    // Both pipes were made inheritable as a whole. A child that inherited to_child would hold its
    // own input open, and closing it here would no longer end that input.
    SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);
    HANDLE child = StartBatchProgram({kComma}, child_input, child_output, child_output);
    // The child has its own copies by now. While this process kept child_output open, from_child
    // would not report the end when the child exits.
    CloseHandle(child_input);
    CloseHandle(child_output);

    for (const auto& [line, answer] : {std::pair{"12,50\n", "9,75\n"}, std::pair{"1.5\n", "EConvertError"}}) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(to_child, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr));
        const std::string received = ReadLineFrom(from_child);
        // rfind with position 0 matches at the start only, so the error answer needs just its
        // first word to fit.
        EXPECT_EQ(received.rfind(answer, 0), 0u) << "answer to " << line << " while the input is open: " << received;
    }
    // This closes the last writing end, which is the end of the input for the child. The exit code
    // is 1 although "12,50" was converted, because "1.5" was not.
    CloseHandle(to_child);
    EXPECT_EQ(WaitForSingleObject(child, 30000), WAIT_OBJECT_0);
    DWORD exit_code = 0;
    GetExitCodeProcess(child, &exit_code);
    EXPECT_EQ(exit_code, 1u);
    CloseHandle(child);
    CloseHandle(from_child);
}

using windows_test::RegionalSettings;

// One run: the separator entry to set, the command line, and whether "12,50" is a number under the
// separator that results.
struct SettingCase {
    const wchar_t* entry;
    std::vector<std::string> arguments;
    bool converts;
};

TEST_F(RegionalSettings, TakesTheSeparatorFromTheRegionalSettingsUnlessGiven) {
    const std::vector<SettingCase> cases = {
        {L",", {}, true},
        {L".", {}, false},
        {L",,", {}, false},  // longer than one character counts as "."
        {L".", {"--decimal-separator", ","}, true},
        {L",", {"--decimal-separator", "."}, false},
    };
    for (const SettingCase& c : cases) {
        ASSERT_TRUE(SetDecimalSeparatorEntry(c.entry)) << GetLastError();
        const ProcessResult result = RunBatchProgram({.arguments = c.arguments, .input = "12,50\n"});
        const std::string shown = std::to_string(wcslen(c.entry)) + "-character entry, arguments " +
                                  testing::PrintToString(c.arguments);
        EXPECT_EQ(result.out, c.converts ? "9,75\n" : ConvertError("0,78") + "\n") << shown;
        EXPECT_EQ(result.exit_status, c.converts ? 0 : 1) << shown;
    }
}

TEST(BatchProgram, ReportsAnOutputThatCannotBeWritten) {
    // 1 << 20 digits and ",5X\n" make an input of 1,048,580 bytes, against 6 bytes for the short
    // one. With two argument lists that gives four runs.
    const std::string long_line(1 << 20, '1');
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{kComma}, {"--help"}}) {
        for (const std::string& input : {std::string("12,50\n"), long_line + ",5X\n"}) {
            const ProcessResult result = RunBatchProgramWithUnwritableOutput({.arguments = arguments, .input = input});
            ExpectUsageOrIoError(result, testing::PrintToString(arguments) + ", input of " +
                                             std::to_string(input.size()) + " bytes");
        }
    }
}

// Everything a pipe gives until its writing ends are closed.
std::string ReadAll(HANDLE pipe) {
    // ReadFile blocks until the last writing handle is gone, so a caller must close its own copy
    // of the writing end first.
    std::string received;
    char chunk[4096];
    DWORD count = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &count, nullptr) && count > 0) received.append(chunk, count);
    return received;
}

// An inheritable pipe: its reading and its writing end.
std::pair<HANDLE, HANDLE> InheritablePipe() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    EXPECT_TRUE(CreatePipe(&reading, &writing, &inherit, 0));
    return {reading, writing};
}

// The program's exit code and standard error on the given input and output handles.
std::pair<DWORD, std::string> RunOn(HANDLE in, HANDLE out) {
    // The handles in and out stay the caller's to close; the pipe for standard error is opened and
    // closed here.
    auto [error_reading, error_writing] = InheritablePipe();
    HANDLE child = StartBatchProgram({kComma}, in, out, error_writing);
    CloseHandle(error_writing);
    // Standard error is drained before the wait: a child that filled the pipe would block in its
    // write and not exit.
    const std::string err = ReadAll(error_reading);
    CloseHandle(error_reading);
    WaitForSingleObject(child, 30000);
    // A child still running after the wait would give STILL_ACTIVE, 259, which differs from the 2
    // both callers expect.
    DWORD exit_code = 0;
    GetExitCodeProcess(child, &exit_code);
    CloseHandle(child);
    return {exit_code, err};
}

TEST(BatchProgram, ReportsIoErrorsInGermanFromTheWin32Error) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    wchar_t windows_folder[MAX_PATH + 1];
    ASSERT_GT(GetWindowsDirectoryW(windows_folder, MAX_PATH + 1), 0u);
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. The open succeeds, so
    // the error arises when the child reads from the handle.
    HANDLE folder = CreateFileW(windows_folder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE) << GetLastError();
    // Nothing reads this pipe, but its reading end stays open during the run so that the output is
    // not a broken pipe as well.
    auto [discard_reading, discard_writing] = InheritablePipe();
    const auto [folder_exit, folder_error] = RunOn(folder, discard_writing);
    CloseHandle(folder);
    CloseHandle(discard_writing);
    CloseHandle(discard_reading);
    EXPECT_EQ(folder_exit, 2u);
    EXPECT_EQ(folder_error, "kurswandler-batch: Lesefehler auf der Standardeingabe: ist ein Verzeichnis\n");

    // A standard output whose reader has gone.
    auto [input_reading, input_writing] = InheritablePipe();
    auto [output_reading, output_writing] = InheritablePipe();
    // Closed before the child starts: the end is inheritable, and a copy in the child would keep
    // the pipe from being broken.
    CloseHandle(output_reading);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(input_writing, "12,50\n", 6, &written, nullptr));
    // The 6 bytes wait in the pipe's buffer. The writing end must go before the child starts,
    // since an inherited copy would keep the input from ending.
    CloseHandle(input_writing);
    const auto [pipe_exit, pipe_error] = RunOn(input_reading, output_writing);
    CloseHandle(input_reading);
    CloseHandle(output_writing);
    EXPECT_EQ(pipe_exit, 2u);
    EXPECT_EQ(pipe_error,
              "kurswandler-batch: Schreibfehler auf der Standardausgabe: die Gegenseite hat die Verbindung geschlossen\n");
}

}  // namespace
