/*
 * Starts the program with CreateProcessW and gives it inheritable file handles as standard
 * streams. Run stores the input in a temporary file, lets StartBatchProgram launch the child,
 * waits for its end and reads the captured files; the two public run functions differ only in the
 * access right of the output handle. Failed system calls checked here are thrown as runtime_error
 * with the Windows error number. StartBatchProgram can also be used alone, with streams and
 * waiting left to the caller.
 */
#include "tests/tools/batch_process.h"

#include "utf16/utf16.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace batch_test {
namespace {

// Call this directly after the failed function, as another system call in between may replace the
// error number.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + " failed, error " + std::to_string(GetLastError()));
}

// An inheritable handle, closed again when the test is done with it.
class Handle {
public:
    // Takes over the handle and closes it once; copying is ruled out because two owners would
    // close it twice.
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { CloseHandle(handle_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

HANDLE Open(const std::wstring& path, DWORD access, DWORD disposition) {
    // The TRUE makes the handle inheritable; without it the child could not use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Sharing for reading and writing lets TempFile::Read open an output file while Run still
    // holds its own handle to it.
    HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail("CreateFileW");
    return handle;
}

// A temporary file that is removed again when the test is done with it.
class TempFile {
public:
    explicit TempFile(const std::string& content = {}) {
        wchar_t folder[MAX_PATH + 1];
        wchar_t path[MAX_PATH + 1];
        // With 0 as its number GetTempFileNameW picks an unused name and creates the file, so
        // CREATE_ALWAYS below opens an existing, empty one.
        if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kwb", 0, path) == 0) {
            Fail("GetTempFileNameW");
        }
        path_ = path;
        Handle file(Open(path_, GENERIC_WRITE, CREATE_ALWAYS));
        DWORD written = 0;
        // A short write counts as a failure too, and empty content needs no write at all.
        if (!content.empty() &&
            (!WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
             written != content.size())) {
            Fail("WriteFile");
        }
    }
    ~TempFile() { DeleteFileW(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& Path() const { return path_; }
    std::string Read() const {
        Handle file(Open(path_, GENERIC_READ, OPEN_EXISTING));
        std::string content;
        char chunk[65536];
        // At the end of the file ReadFile succeeds with a count of 0, which ends the loop.
        // Appending by count keeps zero bytes in the output.
        DWORD count = 0;
        while (ReadFile(file.Get(), chunk, sizeof chunk, &count, nullptr) && count > 0) content.append(chunk, count);
        return content;
    }

private:
    std::wstring path_;
};

// One argument as the C runtime's command-line parser reads it back: in quotes, with every
// quote and the backslashes before a quote (or before the closing one) doubled up.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    // Backslashes are held back until the next character shows whether they stand before a quote.
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 2 * 1 + 1 = 3, which the parser reads as a
        // backslash and a literal quote. Before any other character the number stays as it is, so
        // a\b is unchanged.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

ProcessResult Run(const ProcessSetup& setup, bool unwritable_output) {
    // Refused with an exception, so that a test cannot pass while its settings are ignored.
    if (!setup.locale_environment.empty() || !setup.environment.empty() || !setup.stdin_path.empty() ||
        !setup.stdout_path.empty() || !setup.stderr_path.empty() || setup.measure_peak_memory) {
        throw std::invalid_argument("environment variables, stream paths and peak memory are POSIX only");
    }
    // The files are declared before the handles, so the handles are closed first. The order
    // matters: Open does not share for deletion, and a file still open could not be deleted.
    TempFile input(setup.input);
    TempFile out;
    TempFile err;
    Handle stdin_handle(Open(input.Path(), GENERIC_READ, OPEN_EXISTING));
    // A handle opened only for reading makes each write of the child to its standard output fail.
    Handle stdout_handle(Open(out.Path(), unwritable_output ? GENERIC_READ : GENERIC_WRITE, OPEN_EXISTING));
    Handle stderr_handle(Open(err.Path(), GENERIC_WRITE, OPEN_EXISTING));

    Handle child(StartBatchProgram(setup.arguments, stdin_handle.Get(), stdout_handle.Get(), stderr_handle.Get()));
    // The exit code is final only after the process has ended; before that Windows reports it as
    // still active.
    WaitForSingleObject(child.Get(), INFINITE);
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(child.Get(), &exit_code)) Fail("GetExitCodeProcess");

    ProcessResult result;
    // A crash code above the range of int turns negative: 0xC0000005 becomes -1073741819. The
    // fields signal and peak_rss_kib keep their 0.
    result.exit_status = static_cast<int>(exit_code);
    result.out = out.Read();
    result.err = err.Read();
    return result;
}

}  // namespace

void* StartBatchProgram(const std::vector<std::string>& arguments, void* in, void* out, void* err) {
    const std::wstring program = utf16::Widen(KW_BATCH_PROGRAM);
    // The program is named here as well, because the child takes its argv[0] from the command
    // line.
    std::wstring command_line = Quoted(program);
    for (const std::string& argument : arguments) command_line += L" " + Quoted(utf16::Widen(argument));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below would be ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    // Under load Wine now and then loses a new process before it has started (error 1359,
    // ERROR_INTERNAL_ERROR); a second start succeeds, so that error alone is retried.
    PROCESS_INFORMATION process{};
    for (int attempt = 1;; ++attempt) {
        // The TRUE passes on the inheritable handles. The command line goes in as a writable
        // buffer, since CreateProcessW may modify it.
        if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            break;
        }
        // The third failure is final, so there are at most two pauses of 100 ms; any other error
        // is thrown at once.
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) Fail("CreateProcessW");
        Sleep(100);
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

ProcessResult RunBatchProgram(const ProcessSetup& setup) { return Run(setup, false); }

ProcessResult RunBatchProgramWithUnwritableOutput(const ProcessSetup& setup) { return Run(setup, true); }

}  // namespace batch_test
