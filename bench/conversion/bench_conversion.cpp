// The conversion's speed on a realistic mix of amounts, next to glibc doing the nearest
// equivalent (strtod, multiply, snprintf "%.2f" in the "C" locale) on the same amounts
// written with a period. Prints the ratios at the end; below 1.0 means faster than glibc.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "conversion/dollar_in_euro.h"
#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"

namespace {

constexpr size_t kAmounts = 1000;

std::string Digits(std::mt19937_64& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
    return digits;
}

// Mostly short amounts as people type them ("12,50", "3,99", "250"), some long ones and
// exponent forms, a few negative.
std::vector<std::string> CommaAmounts() {
    std::mt19937_64 random(78);
    std::vector<std::string> amounts;
    while (amounts.size() < kAmounts) {
        const unsigned kind = random() % 100;
        std::string amount = (random() % 20 == 0) ? "-" : "";
        const std::string whole = std::to_string(1 + random() % 9) + Digits(random, static_cast<int>(random() % 4));
        if (kind < 70) {
            amount += whole + "," + Digits(random, 2);
        } else if (kind < 80) {
            amount += whole;
        } else if (kind < 92) {
            amount += Digits(random, 1 + static_cast<int>(random() % 9)) + "," + Digits(random, 4 + static_cast<int>(random() % 10));
        } else {
            static const char* const kExponents[] = {"E3", "E-2", "E20", "e5", "E-7", "E100"};
            amount += whole + "," + Digits(random, 1) + kExponents[random() % 6];
        }
        amounts.push_back(amount);
    }
    return amounts;
}

std::vector<std::string> PeriodAmounts(std::vector<std::string> amounts) {
    for (std::string& amount : amounts) {
        for (char& c : amount) {
            if (c == ',') c = '.';
        }
    }
    return amounts;
}

const std::vector<std::string>& Amounts() {
    static const std::vector<std::string> amounts = CommaAmounts();
    return amounts;
}
const std::vector<std::string>& BaselineAmounts() {
    static const std::vector<std::string> amounts = PeriodAmounts(CommaAmounts());
    return amounts;
}

// The euro values of the amounts, as the writing step receives them.
const std::vector<double>& EuroValues() {
    static const std::vector<double> values = [] {
        std::vector<double> euros;
        for (const std::string& amount : BaselineAmounts()) euros.push_back(std::strtod(amount.c_str(), nullptr) * 0.78);
        return euros;
    }();
    return values;
}

void StrToFloat(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& amount : Amounts()) benchmark::DoNotOptimize(conversion::StrToFloat(amount));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

void FloatToStrF(benchmark::State& state) {
    std::vector<conversion::Extended> values;
    for (double euro : EuroValues()) values.push_back(conversion::FromDouble(euro));
    for (auto _ : state) {
        for (const conversion::Extended& value : values) {
            benchmark::DoNotOptimize(conversion::FloatToStrF(value, conversion::TFloatFormat::ffFixed, 8, 2));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

void DollarInEuro(benchmark::State& state) {
    std::vector<std::string> amounts = Amounts();
    const std::string rate = "0,78";
    std::string result;
    for (auto _ : state) {
        for (std::string& amount : amounts) {
            conversion::DollarInEuro(amount, rate, result);
            benchmark::DoNotOptimize(result.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

void BaselineStrtod(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& amount : BaselineAmounts()) benchmark::DoNotOptimize(std::strtod(amount.c_str(), nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

std::string PrintFixed(double value) {
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(text, static_cast<size_t>(length));
}

void BaselineSnprintf(benchmark::State& state) {
    for (auto _ : state) {
        for (double euro : EuroValues()) benchmark::DoNotOptimize(PrintFixed(euro));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

// The same steps as the conversion: read the rate and the amount, multiply, write.
void BaselineConversion(benchmark::State& state) {
    const std::string rate = "0.78";
    std::string result;
    for (auto _ : state) {
        for (const std::string& amount : BaselineAmounts()) {
            const double rate_value = std::strtod(rate.c_str(), nullptr);
            const double amount_value = std::strtod(amount.c_str(), nullptr);
            result = PrintFixed(amount_value * rate_value);
            benchmark::DoNotOptimize(result.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

BENCHMARK(StrToFloat);
BENCHMARK(BaselineStrtod);
BENCHMARK(FloatToStrF);
BENCHMARK(BaselineSnprintf);
BENCHMARK(DollarInEuro);
BENCHMARK(BaselineConversion);

// Prints as usual and keeps each benchmark's mean CPU time per iteration for the ratios:
// the mean of its repetitions, or the "mean" aggregate when only aggregates are reported.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved log stays plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Times& times = times_[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) {
                times.repetitions_total += run.GetAdjustedCPUTime();
                times.repetitions += 1;
            } else if (run.aggregate_name == "mean") {
                times.mean_aggregate = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const std::string& name, const std::string& baseline) const {
        const auto found = times_.find(name);
        const auto found_baseline = times_.find(baseline);
        if (found == times_.end() || found_baseline == times_.end()) return;
        const double time = found->second.Mean();
        const double baseline_time = found_baseline->second.Mean();
        std::cout << std::left << std::setw(34) << (name + " / " + baseline) << std::fixed << std::setprecision(2)
                  << time / baseline_time << "  (" << time / kAmounts << " vs " << baseline_time / kAmounts
                  << " ns per amount)\n";
    }

private:
    struct Times {
        double repetitions_total = 0;
        int repetitions = 0;
        double mean_aggregate = 0;
        double Mean() const { return repetitions > 0 ? repetitions_total / repetitions : mean_aggregate; }
    };
    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
    conversion::SetDecimalSeparator(',');
    // Repetitions in random order, so that a busy machine slows each side alike; options
    // given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions);
    arguments.push_back(interleaving);
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\nRatios (CPU time, same amounts; the baseline is glibc in the \"C\" locale):\n";
    reporter.PrintRatio("StrToFloat", "BaselineStrtod");
    reporter.PrintRatio("FloatToStrF", "BaselineSnprintf");
    reporter.PrintRatio("DollarInEuro", "BaselineConversion");
    benchmark::Shutdown();
    return 0;
}
