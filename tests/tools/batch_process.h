// Runs the built kurswandler-batch as a child process with a given input, arguments and
// locale environment, and collects its output, error output and exit status
// (batch_process_posix.cpp, batch_process_win32.cpp).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace batch_test {

struct ProcessResult {
    int exit_status = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

struct ProcessSetup {
    std::vector<std::string> arguments{};
    std::string input{};
    // Replaces LC_ALL, LC_NUMERIC and LANG of the test's environment (all removed first);
    // POSIX only, Windows takes the separator from the user's regional settings.
    std::map<std::string, std::string> locale_environment{};
    // Standard input and output from these paths instead of the input text and a capture
    // file; POSIX only.
    std::string stdin_path{};
    std::string stdout_path{};
};

ProcessResult RunBatchProgram(const ProcessSetup& setup);

#ifdef _WIN32
// Like RunBatchProgram, with standard output a file the child may read but not write.
ProcessResult RunBatchProgramWithUnwritableOutput(const ProcessSetup& setup);
// Starts kurswandler-batch with these inheritable HANDLEs as its standard streams and returns
// its process HANDLE, for the caller to wait for and close.
void* StartBatchProgram(const std::vector<std::string>& arguments, void* in, void* out, void* err);
#else
// The environment of the test minus the locale variables, plus the ones given.
std::vector<std::string> LocaleEnvironment(const std::map<std::string, std::string>& variables);
#endif

}  // namespace batch_test
