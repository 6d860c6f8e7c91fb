// kurswandler-batch as a streaming filter: time and peak memory for growing numbers of lines
// and growing line lengths, next to /bin/cat on the same input as the baseline of plain I/O.
// Steady memory shows as the same peak at 100 000 and 2 000 000 lines; a long line costs a
// small multiple of its length (the line, the amount text and the message that holds it).
//   Run: build/bench/conversion/kw_bench_batch
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Measurement {
    double seconds = 0;
    long peak_kilobytes = 0;
};

// Runs the command with standard input from input_path and standard output to /dev/null.
// fork, not posix_spawn: a child that shares the parent's memory until exec would count the
// parent's peak as its own.
Measurement Run(const std::vector<std::string>& command, const std::string& input_path) {
    std::vector<std::string> texts = command;
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open(input_path.c_str(), O_RDONLY);
        const int output = open("/dev/null", O_WRONLY);
        if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        std::fprintf(stderr, "could not run %s\n", argv[0]);
        std::exit(2);
    }
    Measurement measurement;
    measurement.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measurement.peak_kilobytes = usage.ru_maxrss;
    return measurement;
}

std::string InputPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/kw-bench-batch-" + name;
}

// Written piece by piece, so that this process stays small.
size_t WriteMixedLines(const std::string& path, size_t count) {
    static const char* const kAmounts[] = {"12,50", "3,99", "250", "1875,25", "-18,75", "1,5E3", "",
                                           "0,0065", "128205127,57", "1.5", "1E309", "7"};
    std::mt19937 random(78);
    std::ofstream file(path, std::ios::binary);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view amount = kAmounts[random() % std::size(kAmounts)];
        file << amount << '\n';
        bytes += amount.size() + 1;
    }
    return bytes;
}

size_t WriteLongLine(const std::string& path, size_t digits) {
    std::ofstream file(path, std::ios::binary);
    const std::string zeros(1 << 16, '0');
    file << '1';
    for (size_t written = 0; written < digits; written += zeros.size()) file << zeros;
    file << "\n12,50\n";
    return 1 + (digits + zeros.size() - 1) / zeros.size() * zeros.size() + 7;
}

void Report(const std::string& what, size_t bytes, const Measurement& batch, const Measurement& cat) {
    std::printf("%-30s %7.1f MB   batch %7.3f s %8ld KB peak   cat %6.3f s %8ld KB peak   time ratio %6.1f\n",
                what.c_str(), static_cast<double>(bytes) / 1e6, batch.seconds, batch.peak_kilobytes, cat.seconds,
                cat.peak_kilobytes, batch.seconds / cat.seconds);
}

}  // namespace

int main() {
    const std::vector<std::string> batch = {KW_BATCH_PROGRAM, "--decimal-separator", ","};
    const std::vector<std::string> cat = {"/bin/cat"};
    const std::string path = InputPath("input");
    for (size_t lines : {size_t{100'000}, size_t{2'000'000}}) {
        const size_t bytes = WriteMixedLines(path, lines);
        Report(std::to_string(lines) + " mixed lines", bytes, Run(batch, path), Run(cat, path));
    }
    for (size_t mebibytes : {size_t{1}, size_t{64}}) {
        const size_t bytes = WriteLongLine(path, mebibytes << 20);
        Report("a line of " + std::to_string(mebibytes) + " MiB of digits", bytes, Run(batch, path), Run(cat, path));
    }
    std::remove(path.c_str());
    return 0;
}
