// kurswandler-batch as a streaming filter, whole process, in two parts.
//
// Speed: 2 000 000 realistic amounts (bench/conversion/realistic_amounts.h) through the batch
// converter and two inexact filters built next to it, a C filter (strtod, multiply,
// snprintf "%.2f") and a fast one (fast_float with the decimal comma, multiply, std::to_chars
// fixed 2), and /bin/cat; the commands take turns, the medians of the runs and their ratios
// are printed, and how many lines each filter writes otherwise than the exact rules.
//
// Memory: time and peak memory for growing numbers of lines and growing line lengths, next to
// /bin/cat. Steady memory shows as the same peak at 100 000 and 2 000 000 lines; a long line
// costs a small multiple of its length (the line, the amount text and the message that holds it).
//   Run: build/bench/conversion/kw_bench_batch [runs]     (runs of each command, default 9)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/conversion/realistic_amounts.h"

namespace {

struct Measurement {
    double seconds = 0;
    long peak_kilobytes = 0;
};

// Runs the command with standard input from input_path and standard output to output_path.
// fork, not posix_spawn: a child that shares the parent's memory until exec would count the
// parent's peak as its own.
Measurement Run(const std::vector<std::string>& command, const std::string& input_path,
                const std::string& output_path = "/dev/null") {
    std::vector<std::string> texts = command;
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open(input_path.c_str(), O_RDONLY);
        const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

struct Contender {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> seconds;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

size_t DifferentLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

// The commands in turns (one warm-up round first), so that a drift of the machine's speed
// meets each of them alike; then medians, ratios and the lines each filter writes otherwise.
void CompareFilters(const std::string& input, size_t lines, int runs) {
    std::vector<Contender> contenders = {
        {"kurswandler-batch", {KW_BATCH_PROGRAM, "--decimal-separator", ","}, {}},
        {"strtod + snprintf filter", {KW_STRTOD_FILTER}, {}},
        {"fast_float + to_chars filter", {KW_FAST_FLOAT_FILTER}, {}},
        {"cat", {"/bin/cat"}, {}},
    };
    for (int round = 0; round <= runs; ++round) {
        for (Contender& contender : contenders) {
            const double seconds = Run(contender.command, input).seconds;
            if (round > 0) contender.seconds.push_back(seconds);
        }
    }
    std::printf("%zu realistic amounts, median of %d runs each:\n", lines, runs);
    for (const Contender& contender : contenders) {
        std::printf("  %-30s %8.3f s  %7.1f ns a line\n", contender.name, Median(contender.seconds),
                    Median(contender.seconds) / static_cast<double>(lines) * 1e9);
    }
    const double batch = Median(contenders[0].seconds);
    std::printf("  ratio of medians kurswandler-batch / strtod + snprintf filter:     %5.2f\n",
                batch / Median(contenders[1].seconds));
    std::printf("  ratio of medians kurswandler-batch / fast_float + to_chars filter: %5.2f\n",
                batch / Median(contenders[2].seconds));
    const std::string exact_path = InputPath("exact"), other_path = InputPath("other");
    Run(contenders[0].command, input, exact_path);
    const std::vector<std::string> exact = LinesOf(exact_path);
    for (size_t i = 1; i <= 2; ++i) {
        Run(contenders[i].command, input, other_path);
        std::printf("  lines the %s writes otherwise than the exact rules: %zu\n", contenders[i].name,
                    DifferentLines(exact, LinesOf(other_path)));
    }
    std::remove(exact_path.c_str());
    std::remove(other_path.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::vector<std::string> batch = {KW_BATCH_PROGRAM, "--decimal-separator", ","};
    const std::vector<std::string> cat = {"/bin/cat"};
    const std::string path = InputPath("input");
    constexpr size_t kRealisticLines = 2'000'000;
    bench::WriteRealisticAmounts(path, kRealisticLines, 13);
    CompareFilters(path, kRealisticLines, runs);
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
