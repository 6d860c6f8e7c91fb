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
    int signal = 0;        // the signal that ended it, if one did
    long peak_rss_kib = 0;  // measured with ProcessSetup::measure_peak_memory
    std::string out;
    std::string err;
};

struct ProcessSetup {
    std::vector<std::string> arguments{};
    std::string input{};
    // Replaces LC_ALL, LC_NUMERIC and LANG of the test's environment (all removed first);
    // POSIX only, Windows takes the separator from the user's regional settings.
    std::map<std::string, std::string> locale_environment{};
    // Further variables for the program (LD_PRELOAD and the like); POSIX only.
    std::map<std::string, std::string> environment{};
    // Standard input, output and error from these paths instead of the input text and
    // capture files; POSIX only.
    std::string stdin_path{};
    std::string stdout_path{};
    std::string stderr_path{};
    // Runs the program under GNU time for its peak resident memory. (The child's own
    // rusage would count this test's memory too: a spawned child shares it until exec.)
    // POSIX only.
    bool measure_peak_memory = false;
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
