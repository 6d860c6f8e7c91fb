// kurswandler-batch as a streaming filter, whole process, in four parts.
//
// Speed: 2 000 000 amounts, realistic ones (bench/conversion/realistic_amounts.h) and then
// amounts of every shape, through the batch converter, two inexact filters built next to it (a
// C filter: strtod, multiply, snprintf "%.2f"; a fast one: fast_float with the decimal comma,
// multiply, std::to_chars fixed 2), a floor filter with no number rule at all (digits to an
// integer, times 78, written by hand) and /bin/cat. The commands take turns, the medians of the
// runs and their ratios are printed, and how many lines each inexact filter writes otherwise
// than the exact rules.
//
// Long lines: 1 000 lines of 1 MB each, zeros and then an amount, and "0," and then a million
// digits, next to fast_float and cat: the time stays linear in the bytes.
//
// Start-up: the batch converter on an empty input next to /bin/true.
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
// meets each of them alike; returns the median seconds of each.
std::vector<double> MedianSeconds(std::vector<Contender>& contenders, const std::string& input, int runs) {
    for (int round = 0; round <= runs; ++round) {
        for (Contender& contender : contenders) {
            const double seconds = Run(contender.command, input).seconds;
            if (round > 0) contender.seconds.push_back(seconds);
        }
    }
    std::vector<double> medians;
    for (const Contender& contender : contenders) medians.push_back(Median(contender.seconds));
    return medians;
}

const std::vector<std::string> kBatch = {KW_BATCH_PROGRAM, "--decimal-separator", ","};

void PrintRatio(const char* name, double batch, double other) {
    std::printf("  ratio of medians kurswandler-batch / %-30s %5.2f\n", name, batch / other);
}

// Medians, ratios and the lines each inexact filter writes otherwise than the exact rules.
void CompareFilters(const char* what, const std::string& input, size_t lines, int runs) {
    std::vector<Contender> contenders = {
        {"kurswandler-batch", kBatch, {}},
        {"strtod + snprintf filter", {KW_STRTOD_FILTER}, {}},
        {"fast_float + to_chars filter", {KW_FAST_FLOAT_FILTER}, {}},
        {"floor filter", {KW_FLOOR_FILTER}, {}},
        {"cat", {"/bin/cat"}, {}},
    };
    const std::vector<double> medians = MedianSeconds(contenders, input, runs);
    std::printf("%zu %s, median of %d runs each:\n", lines, what, runs);
    for (size_t i = 0; i < contenders.size(); ++i) {
        std::printf("  %-30s %8.3f s  %7.1f ns a line\n", contenders[i].name, medians[i],
                    medians[i] / static_cast<double>(lines) * 1e9);
    }
    for (size_t i = 1; i <= 3; ++i) PrintRatio(contenders[i].name, medians[0], medians[i]);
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

// count lines of about a megabyte each: line() gives one, without its line end.
template <class Line>
size_t WriteLines(const std::string& path, size_t count, Line line) {
    std::ofstream file(path, std::ios::binary);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string text = line(i);
        file << text << '\n';
        bytes += text.size() + 1;
    }
    return bytes;
}

void CompareLongLines(const char* what, const std::string& input, size_t bytes, int runs) {
    std::vector<Contender> contenders = {
        {"kurswandler-batch", kBatch, {}},
        {"fast_float + to_chars filter", {KW_FAST_FLOAT_FILTER}, {}},
        {"cat", {"/bin/cat"}, {}},
    };
    const std::vector<double> medians = MedianSeconds(contenders, input, runs);
    std::printf("1000 lines of 1 MB, %s (%.0f MB), median of %d runs:\n", what, static_cast<double>(bytes) / 1e6, runs);
    for (size_t i = 0; i < contenders.size(); ++i) {
        std::printf("  %-30s %8.3f s  %7.2f ns a byte\n", contenders[i].name, medians[i],
                    medians[i] / static_cast<double>(bytes) * 1e9);
    }
    for (size_t i = 1; i < contenders.size(); ++i) PrintRatio(contenders[i].name, medians[0], medians[i]);
    std::printf("\n");
}

void LongLines(const std::string& path, int runs) {
    constexpr size_t kLines = 1000;
    constexpr size_t kLength = 1'000'000;
    std::mt19937_64 random(1000);
    const size_t zeros = WriteLines(path, kLines, [&](size_t i) {
        const std::string amount = std::to_string(i) + ",50";
        return std::string(kLength - amount.size(), '0') + amount;
    });
    CompareLongLines("zeros and then an amount", path, zeros, runs);
    std::string digits(kLength, '0');
    const size_t many_digits = WriteLines(path, kLines, [&](size_t) {
        for (char& c : digits) c = static_cast<char>('0' + random() % 10);
        return "0," + digits;
    });
    CompareLongLines("\"0,\" and then a million digits", path, many_digits, runs);
}

void StartUp(const std::string& path, int runs) {
    WriteLines(path, 0, [](size_t) { return std::string(); });
    std::vector<Contender> contenders = {{"kurswandler-batch", kBatch, {}}, {"/bin/true", {"/bin/true"}, {}}};
    const std::vector<double> medians = MedianSeconds(contenders, path, runs);
    std::printf("start-up on an empty input, median of %d runs: kurswandler-batch %.2f ms, /bin/true %.2f ms, "
                "ratio %.2f\n\n",
                runs, medians[0] * 1e3, medians[1] * 1e3, medians[0] / medians[1]);
}

// The machine's load, which the figures are to be read with: other work slows every command.
void PrintLoad(const char* when) {
    double load[3] = {};
    if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n\n", when, load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::vector<std::string> cat = {"/bin/cat"};
    const std::string path = InputPath("input");
    PrintLoad("at the start");
    constexpr size_t kLines = 2'000'000;
    bench::WriteRealisticAmounts(path, kLines, 13);
    CompareFilters("realistic amounts", path, kLines, runs);
    bench::WriteEveryShapeAmounts(path, kLines, 13);
    CompareFilters("amounts of every shape", path, kLines, runs);
    LongLines(path, std::max(1, runs / 3));
    StartUp(path, 20 * runs + 1);
    for (size_t lines : {size_t{100'000}, size_t{2'000'000}}) {
        const size_t bytes = WriteMixedLines(path, lines);
        Report(std::to_string(lines) + " mixed lines", bytes, Run(kBatch, path), Run(cat, path));
    }
    for (size_t mebibytes : {size_t{1}, size_t{64}}) {
        const size_t bytes = WriteLongLine(path, mebibytes << 20);
        Report("a line of " + std::to_string(mebibytes) + " MiB of digits", bytes, Run(kBatch, path), Run(cat, path));
    }
    std::remove(path.c_str());
    PrintLoad("at the end");
    return 0;
}
