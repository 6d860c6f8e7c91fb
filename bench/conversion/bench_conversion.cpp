// The conversion's speed in process on realistic amounts (bench/conversion/realistic_amounts.h)
// and, for the rate read once, on amounts of every shape,
// next to two inexact equivalents on the same amounts: glibc (strtod, multiply, snprintf "%.2f"
// in the "C" locale, the amounts written with a period) and fast_float (the decimal comma)
// with std::to_chars (fixed, 2 decimals). Prints the ratios of the medians at the end; below
// 1.0 means faster than the baseline.
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/conversion/realistic_amounts.h"
#include "conversion/dollar_in_euro.h"
#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/format_settings.h"
#include "conversion/str_to_float.h"

namespace {

constexpr size_t kAmounts = 10000;  // more than a branch predictor can learn by heart

std::vector<std::string> CommaAmounts() { return bench::RealisticAmounts(kAmounts, 78); }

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
const std::vector<std::string>& EveryShape() {
    static const std::vector<std::string> amounts = bench::EveryShapeAmounts(kAmounts, 78);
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

// The direct entry: no exception, no copy of the texts.
void TryDollarInEuro(benchmark::State& state) {
    const std::vector<std::string>& amounts = Amounts();
    std::string result;
    for (auto _ : state) {
        for (const std::string& amount : amounts) {
            benchmark::DoNotOptimize(conversion::TryDollarInEuro(amount, "0,78", result));
            benchmark::DoNotOptimize(result.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}

// What the batch converter calls for each line: the rate read once, the result written into
// the caller's buffer.
void FixedRateConversionOf(benchmark::State& state, const std::vector<std::string>& amounts) {
    const conversion::FixedRateConversion conversion("0,78");
    char result[conversion::kResultCapacity];
    size_t length = 0;
    for (auto _ : state) {
        for (const std::string& amount : amounts) {
            benchmark::DoNotOptimize(conversion.Convert(amount, result, length));
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}
void FixedRateConversion(benchmark::State& state) { FixedRateConversionOf(state, Amounts()); }
void FixedRateConversionEveryShape(benchmark::State& state) { FixedRateConversionOf(state, EveryShape()); }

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

double FastFloatRead(std::string_view text) {
    double value = 0;
    const fast_float::parse_options options{fast_float::chars_format::general, ','};
    fast_float::from_chars_advanced(text.data(), text.data() + text.size(), value, options);
    return value;
}

// fast_float and std::to_chars for the same steps: read the rate and the amount, multiply,
// write with two decimals and the comma.
void BaselineFastFloatConversionOf(benchmark::State& state, const std::vector<std::string>& amounts) {
    char result[400];
    for (auto _ : state) {
        for (const std::string& amount : amounts) {
            const double rate_value = FastFloatRead("0,78");
            const double euro = FastFloatRead(amount) * rate_value;
            char* const end = std::to_chars(result, result + sizeof result, euro, std::chars_format::fixed, 2).ptr;
            std::replace(result, end, '.', ',');
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kAmounts));
}
void BaselineFastFloatConversion(benchmark::State& state) { BaselineFastFloatConversionOf(state, Amounts()); }
void BaselineFastFloatEveryShape(benchmark::State& state) { BaselineFastFloatConversionOf(state, EveryShape()); }

BENCHMARK(StrToFloat);
BENCHMARK(BaselineStrtod);
BENCHMARK(FloatToStrF);
BENCHMARK(BaselineSnprintf);
BENCHMARK(DollarInEuro);
BENCHMARK(TryDollarInEuro);
BENCHMARK(FixedRateConversion);
BENCHMARK(BaselineConversion);
BENCHMARK(BaselineFastFloatConversion);
BENCHMARK(FixedRateConversionEveryShape);
BENCHMARK(BaselineFastFloatEveryShape);

// Prints as usual and keeps each benchmark's median CPU time per iteration for the ratios:
// the median of its repetitions, or the "median" aggregate when only aggregates are reported.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved log stays plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Times& times = times_[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) {
                times.repetitions.push_back(run.GetAdjustedCPUTime());
            } else if (run.aggregate_name == "median") {
                times.median_aggregate = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const std::string& name, const std::string& baseline) const {
        const auto found = times_.find(name);
        const auto found_baseline = times_.find(baseline);
        if (found == times_.end() || found_baseline == times_.end()) return;
        const double time = found->second.Median();
        const double baseline_time = found_baseline->second.Median();
        std::cout << std::left << std::setw(62) << (name + " / " + baseline) << std::fixed << std::setprecision(2)
                  << time / baseline_time << "  (" << time / kAmounts << " vs " << baseline_time / kAmounts
                  << " ns per amount)\n";
    }

private:
    struct Times {
        std::vector<double> repetitions;
        double median_aggregate = 0;
        double Median() const {
            if (repetitions.empty()) return median_aggregate;
            std::vector<double> sorted = repetitions;
            std::sort(sorted.begin(), sorted.end());
            const size_t middle = sorted.size() / 2;
            return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        }
    };
    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
    conversion::SetDecimalSeparator(',');
    // Repetitions in random order, so that a busy machine slows each side alike; options
    // given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions);
    arguments.push_back(interleaving);
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\nRatios of medians (CPU time, same amounts; glibc in the \"C\" locale, fast_float with the comma):\n";
    reporter.PrintRatio("StrToFloat", "BaselineStrtod");
    reporter.PrintRatio("FloatToStrF", "BaselineSnprintf");
    for (const char* conversion : {"DollarInEuro", "TryDollarInEuro", "FixedRateConversion"}) {
        reporter.PrintRatio(conversion, "BaselineConversion");
        reporter.PrintRatio(conversion, "BaselineFastFloatConversion");
    }
    std::cout << "Amounts of every shape:\n";
    reporter.PrintRatio("FixedRateConversionEveryShape", "BaselineFastFloatEveryShape");
    benchmark::Shutdown();
    return 0;
}
