// The software extended arithmetic against MPFR and the x87 unit: random operations of each
// kind the number rules perform, and the boundary values of the format. A mismatch prints
// the operation, its operands as bit patterns and the seed (rerun with KW_ORACLE_SEED=...).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "conversion/extended.h"
#include "conversion/powers_of_ten.h"
#include "tests/oracle/operands.h"
#include "tests/oracle/oracles.h"

namespace {

using conversion::Extended;
using oracle::Hex;
using oracle::Operands;
using oracle::Range;

// The count comes from the build as a macro. Secondary loops run a quarter or a twentieth of it,
// and one iteration may make several comparisons, so the counts printed at the end of a test
// differ from this number.
constexpr int64_t kIterations = KW_ORACLE_ITERATIONS;
constexpr size_t kMismatchesShown = 10;

using Binary = Extended (*)(Extended, Extended);
using Unary = Extended (*)(Extended);
using ToDouble = std::optional<double> (*)(Extended);
using FromDouble = Extended (*)(double);
using FromInteger = Extended (*)(uint64_t);
using ToInteger = uint64_t (*)(Extended);
using Exponent = int (*)(Extended);
using Comparison = int (*)(Extended, Extended);

// One operation in the model and in each reference.
template <typename Function>
struct Operation {
    const char* name;
    Function model;
    Function mpfr;
    Function x87;  // nullptr where there is no x87
};

#if defined(KW_HAVE_X87_ORACLE)
// Without an x87 unit the namespace oracle::x87 is not declared at all, so the other form of the
// macro drops the function name instead of referring to it.
#define KW_X87(function) oracle::x87::function
#else
#define KW_X87(function) nullptr
#endif

const Operation<Binary> kAdd{"Add", conversion::Add, oracle::mpfr::Add, KW_X87(Add)};
const Operation<Binary> kMultiply{"Multiply", conversion::Multiply, oracle::mpfr::Multiply, KW_X87(Multiply)};
const Operation<Binary> kDivide{"Divide", conversion::Divide, oracle::mpfr::Divide, KW_X87(Divide)};
const Operation<Unary> kRoundToInteger{"RoundToInteger", conversion::RoundToInteger, oracle::mpfr::RoundToInteger,
                                       KW_X87(RoundToInteger)};
const Operation<ToDouble> kRoundToDouble{"RoundToDouble", conversion::RoundToDouble, oracle::mpfr::RoundToDouble,
                                         KW_X87(RoundToDouble)};
const Operation<FromDouble> kFromDouble{"FromDouble", conversion::FromDouble, oracle::mpfr::FromDouble,
                                        KW_X87(FromDouble)};
const Operation<FromInteger> kFromUint64{"FromUint64", conversion::FromUint64, oracle::mpfr::FromUint64,
                                         KW_X87(FromUint64)};
const Operation<ToInteger> kToUint64{"ToUint64", conversion::ToUint64, oracle::mpfr::ToUint64, KW_X87(ToUint64)};
const Operation<Exponent> kBinaryExponent{"BinaryExponent", conversion::BinaryExponent, oracle::mpfr::BinaryExponent,
                                          KW_X87(BinaryExponent)};
const Operation<Comparison> kCompareMagnitudes{"CompareMagnitudes", conversion::CompareMagnitudes,
                                               oracle::mpfr::CompareMagnitudes, KW_X87(CompareMagnitudes)};

// Results are compared as bit patterns; an infinity too, with its integer bit set.
template <typename Result>
bool Same(const Result& a, const Result& b) {
    // For int results this demands the same number, not just the same sign: a comparison that
    // returned 2 where the reference returns 1 would count as a mismatch.
    return a == b;
}
bool Same(std::optional<double> a, std::optional<double> b) {
    // Two overflows agree, and an overflow never agrees with a number. Past this line both values
    // are present, so they can be dereferenced.
    if (!a || !b) return a.has_value() == b.has_value();
    // The bit patterns tell -0.0 from 0.0, which == would take as equal, so a lost sign of zero is
    // caught.
    return std::bit_cast<uint64_t>(*a) == std::bit_cast<uint64_t>(*b);
}
std::string Show(Extended x) { return Hex(x); }
std::string Show(std::optional<double> x) { return x ? Hex(*x) : "overflow"; }
std::string Show(double x) { return Hex(x); }
std::string Show(uint64_t x) { return std::to_string(x); }
std::string Show(int x) { return std::to_string(x); }

// Collects the mismatches of one test: the first few in full, then the count. Prints how many
// results were compared with each reference.
class Mismatches {
public:
    // Runs when the test body ends, while the test can still record a failure. With 25 mismatches
    // the log holds ten full reports and then one line with the total; with ten or fewer the
    // reports already say everything.
    ~Mismatches() {
        for (const auto& [operation, references] : compared_) {
            std::cout << "  " << operation << " compared:";
            const char* separator = " ";
            for (const auto& [reference, count] : references) {
                std::cout << separator << count << " with " << reference;
                separator = ", ";
            }
            std::cout << "\n";
        }
        if (count_ > kMismatchesShown) {
            ADD_FAILURE() << count_ << " mismatches in all (seed " << oracle::OracleSeed() << ")";
        }
    }

    template <typename Result>
    void Check(const char* operation, const std::string& operands, const Result& model, const char* reference_name,
               const Result& reference) {
        // Counted before the comparison, so the printed totals include the mismatches.
        ++compared_[operation][reference_name];
        if (Same(model, reference)) return;
        // The counter goes on past the limit although nothing more is printed, because the
        // destructor needs the full total.
        if (++count_ <= kMismatchesShown) {
            ADD_FAILURE() << operation << "(" << operands << "): model " << Show(model) << ", " << reference_name
                          << " " << Show(reference) << " (seed " << oracle::OracleSeed() << ")";
        }
    }

private:
    size_t count_ = 0;
    // Operation name, then reference name, to the number of results compared. The maps are
    // ordered, so the summary lists both alphabetically.
    std::map<std::string, std::map<std::string, int64_t>> compared_;
};

// Runs the model once, compares its result with each available reference and returns it. Callers
// chain operations through the returned value, so the next step's references start from the
// model's operands and a mismatch points at the very step that went wrong, not at an error carried
// along.
template <typename Function, typename... Arguments>
auto CheckOperation(Mismatches& mismatches, const Operation<Function>& operation, Arguments... arguments) {
    const auto model = operation.model(arguments...);
    std::string operands;
    // Joins the operands with commas in argument order. The list is built in full before the loop,
    // so each argument is shown once, by the overload for its type.
    for (const std::string& shown : {Show(arguments)...}) operands += (operands.empty() ? "" : ", ") + shown;
    mismatches.Check(operation.name, operands, model, "MPFR", operation.mpfr(arguments...));
    if (operation.x87 != nullptr) mismatches.Check(operation.name, operands, model, "x87", operation.x87(arguments...));
    return model;
}

// Builds a value from its raw encoding: the top bit of sign_exponent is the sign, the other 15
// bits the exponent biased by 0x3FFF, and the significand carries its integer bit explicitly.
// 0x3FFF with 0x8000000000000000 is thus 2^63 * 2^-63 = 1. Nothing is normalised or checked, so
// the caller must pass a valid encoding.
Extended Pattern(uint16_t sign_exponent, uint64_t significand) {
    Extended x;
    x.sign_exponent = sign_exponent;
    x.significand = significand;
    return x;
}

// The exponents whose powers of ten the scaling uses.
std::vector<int> TablePowers() {
    // Any m up to 5119 is a sum of at most one entry from each group: 0 to 31, a multiple of 32 up
    // to 480, and a multiple of 512 up to 4608. 5119 itself is 31 + 480 + 4608. The order of the
    // list has no meaning, as its users pick at random or visit every entry.
    std::vector<int> powers;
    for (int n = 0; n < 32; ++n) powers.push_back(n);
    for (int n = 64; n <= 480; n += 32) powers.push_back(n);
    for (int n = 512; n <= 4608; n += 512) powers.push_back(n);
    powers.push_back(32);
    return powers;
}

const Extended kZero = Pattern(0x0000, 0);
const Extended kOne = Pattern(0x3FFF, 0x8000000000000000);
const Extended kLargestFinite = Pattern(0x7FFE, 0xFFFFFFFFFFFFFFFF);
const Extended kSmallestSubnormal = Pattern(0x0000, 0x0000000000000001);
// With a zero exponent field the integer bit is clear; one unit more gives the smallest normal
// number, which has exponent field 1 and the integer bit set.
const Extended kLargestSubnormal = Pattern(0x0000, 0x7FFFFFFFFFFFFFFF);
const Extended kSmallestNormal = Pattern(0x0001, 0x8000000000000000);

TEST(ExtendedOracle, FromDoubleIsExact) {
    // Each random test adds its own offset to the seed, so the tests do not repeat one another's
    // operands. Failures print the seed without the offset, which is the value to set for a rerun.
    Operands operands(oracle::OracleSeed());
    Mismatches mismatches;
    // Both zeros, the limits of the normal range and the smallest and largest subnormal doubles.
    // The subnormal ones have no implicit leading bit and must be normalised, since the wider
    // exponent range of the format holds them as normal numbers.
    for (double d : {0.0, -0.0, 1.0, 0.78, DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, DBL_TRUE_MIN, -DBL_TRUE_MIN,
                     std::nextafter(DBL_MIN, 0.0)}) {
        CheckOperation(mismatches, kFromDouble, d);
    }
    for (int64_t i = 0; i < kIterations; ++i) CheckOperation(mismatches, kFromDouble, operands.Double());
}

TEST(ExtendedOracle, FromUint64IsExact) {
    Operands operands(oracle::OracleSeed() + 8);
    Mismatches mismatches;
    // Zero has no leading bit to shift into place, 2^63 already has it in place, and the largest
    // integer fills all 64 bits of the significand.
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{10}, uint64_t{1} << 63, ~uint64_t{0}}) {
        CheckOperation(mismatches, kFromUint64, n);
    }
    for (int64_t i = 0; i < kIterations; ++i) CheckOperation(mismatches, kFromUint64, operands.Integer());
}

// What writing a number needs besides arithmetic: the binary exponent for the first estimate
// of the decimal one, the comparison with 10^18 and the 18-digit integer.
TEST(ExtendedOracle, ExponentComparisonAndIntegerForWriting) {
    Operands operands(oracle::OracleSeed() + 9);
    Mismatches mismatches;
    const Extended ten_to_the_18 = conversion::FromUint64(1'000'000'000'000'000'000);
    for (int64_t i = 0; i < kIterations; ++i) {
        const Extended value = operands.Value(operands.AnyRange());
        // Zero has no binary exponent, so it is left out.
        if (!value.IsZero()) CheckOperation(mismatches, kBinaryExponent, value);
        Extended neighbour = value;  // one unit up or down, as long as it stays a valid encoding
        // A draw of 0 takes one unit off, since the addition works modulo 2^64; 1 leaves the value
        // alone and 2 adds a unit.
        neighbour.significand += operands.Below(3) - 1;
        // A changed top bit means that the step left the exponent's range: 0x8000000000000000
        // minus one would lose its integer bit, and all ones plus one would wrap to zero. Such a
        // neighbour falls back to the value itself, which only makes the comparison one of equals.
        if ((neighbour.significand >> 63) != (value.significand >> 63)) neighbour = value;
        switch (operands.Below(4)) {
            case 0: CheckOperation(mismatches, kCompareMagnitudes, value, value); break;
            case 1: CheckOperation(mismatches, kCompareMagnitudes, value, neighbour); break;
            case 2: CheckOperation(mismatches, kCompareMagnitudes, value, operands.Value(operands.AnyRange())); break;
            default: {
                Extended near_limit = ten_to_the_18;
                // 10^18 lies between 2^59 and 2^60, so a unit in its last place is 2^-4. The five
                // draws compare from 1/8 below to 1/8 above the limit, including equality.
                near_limit.significand += operands.Below(5) - 2;
                CheckOperation(mismatches, kCompareMagnitudes, near_limit, ten_to_the_18);
            }
        }
        const Extended integral = conversion::RoundToInteger(operands.Value(Range::kIntegerEdges));
        // Only magnitudes below 2^64 fit the result type. A biased exponent of bias + 63 still
        // covers 2^63 up to 2^64 - 1; one more is out of range and is skipped.
        if (integral.BiasedExponent() < Extended::kExponentBias + 64) CheckOperation(mismatches, kToUint64, integral);
    }
}

TEST(ExtendedOracle, FormatConstants) {
    Mismatches mismatches;
    mismatches.Check("LargestFinite", "", conversion::LargestFinite(), "MPFR", oracle::mpfr::LargestFinite());
    for (bool negative : {false, true}) {
        const std::string sign = negative ? "negative" : "positive";
        mismatches.Check("Infinity", sign, conversion::Infinity(negative), "MPFR", oracle::mpfr::Infinity(negative));
#if defined(KW_HAVE_X87_ORACLE)
        mismatches.Check("Infinity", sign, conversion::Infinity(negative), "x87", oracle::x87::Infinity(negative));
#endif
    }
#if defined(KW_HAVE_X87_ORACLE)
    mismatches.Check("LargestFinite", "", conversion::LargestFinite(), "x87", oracle::x87::LargestFinite());
#endif
}

TEST(ExtendedOracle, TimesTenPlusADigit) {
    Operands operands(oracle::OracleSeed() + 1);
    Mismatches mismatches;
    const Extended ten = conversion::FromUint64(10);
    for (int64_t i = 0; i < kIterations; ++i) {
        const Extended times_ten = CheckOperation(mismatches, kMultiply, operands.PositiveValue(operands.AnyRange()), ten);
        // The digit is added only to a finite product, as in reading a number digit by digit.
        if (!times_ten.IsInfinite()) {
            CheckOperation(mismatches, kAdd, times_ten, conversion::FromUint64(operands.Below(10)));
        }
    }
    // Whole digit strings as reading meets them, past the 19 digits that stay exact.
    for (int64_t i = 0; i < kIterations / 20; ++i) {
        Extended v = kZero;
        for (int64_t digits = operands.Between(1, 60); digits > 0; --digits) {
            // The model's rounded result goes into the next step, so after about twenty digits the
            // operands are the inexact ones that reading a long text really produces. Sixty digits
            // stay far below the overflow limit.
            v = CheckOperation(mismatches, kMultiply, v, ten);
            v = CheckOperation(mismatches, kAdd, v, conversion::FromUint64(operands.Below(10)));
        }
    }
}

TEST(ExtendedOracle, AddOfTheSameSign) {
    Operands operands(oracle::OracleSeed() + 2);
    Mismatches mismatches;
    for (int64_t i = 0; i < kIterations; ++i) {
        Extended a = operands.PositiveValue(operands.AnyRange());
        Extended b = operands.PositiveValue(operands.Below(2) ? operands.AnyRange() : Range::kModerate);
        // Both operands change sign together, so the addition never turns into a subtraction of
        // magnitudes. BoundaryValues keeps to the same rule.
        if (operands.Below(2)) {
            a = conversion::Negate(a);
            b = conversion::Negate(b);
        }
        CheckOperation(mismatches, kAdd, a, b);
    }
}

TEST(ExtendedOracle, MultiplyAndDivideByEachTablePower) {
    Operands operands(oracle::OracleSeed() + 3);
    Mismatches mismatches;
    const std::vector<int> powers = TablePowers();
    for (int64_t i = 0; i < kIterations; ++i) {
        // The power is the model's own table entry, given alike to model and references. A wrong
        // entry would therefore go unnoticed here; EveryTablePowerOfTenIsCorrectlyRounded is the
        // test that checks the table.
        const Extended power = conversion::PowerOfTen(powers[operands.Below(powers.size())]);
        const Extended value = operands.Value(operands.AnyRange());
        CheckOperation(mismatches, kMultiply, value, power);
        CheckOperation(mismatches, kDivide, value, power);
    }
}

TEST(ExtendedOracle, MultiplyTwoDoublesAndRoundTheProduct) {
    Operands operands(oracle::OracleSeed() + 4);
    Mismatches mismatches;
    const double rate = 0.78;
    for (int64_t i = 0; i < kIterations; ++i) {
        const double a = operands.Below(2) ? operands.AmountLike() : operands.Double();
        // Half the factors are the fixed rate, a quarter look like amounts and a quarter are
        // arbitrary doubles.
        const double b = operands.Below(2) ? rate : operands.Below(2) ? operands.AmountLike() : operands.Double();
        // Two 53-bit significands can give a product of 106 bits, so this rounds once to 64 bits
        // and the next line a second time to 53. The two roundings are checked separately, because
        // together they can differ from a single rounding of the exact product.
        const Extended product = CheckOperation(mismatches, kMultiply, conversion::FromDouble(a), conversion::FromDouble(b));
        CheckOperation(mismatches, kRoundToDouble, product);
    }
}

TEST(ExtendedOracle, RoundToIntegerTiesToEven) {
    Operands operands(oracle::OracleSeed() + 5);
    Mismatches mismatches;
    for (int64_t i = 0; i < kIterations; ++i) {
        // Three draws in four stay near the integer edges, where rounding decides something; the
        // rest cover the whole format.
        const Range range = operands.Below(4) ? Range::kIntegerEdges : operands.AnyRange();
        CheckOperation(mismatches, kRoundToInteger, operands.Value(range));
    }
    // n + 1/2 for n below 2^62, and just either side of it.
    for (int64_t i = 0; i < kIterations / 4; ++i) {
        // Drawing the number of bits first spreads n over all magnitudes; a plain draw below 2^62
        // would almost never be small.
        const uint64_t n = operands.Below(uint64_t{1} << operands.Between(1, 62));
        // 2n + 1 is below 2^63 and fits the significand, so both the sum and the halving are exact
        // and the result is a true tie. For n = 2 it is 5 / 2 = 2.5, which goes to 2; for n = 3 it
        // is 3.5, which goes to 4.
        const Extended half = conversion::Divide(conversion::Add(conversion::FromUint64(2 * n), kOne),
                                                 conversion::FromUint64(2));
        Extended nudged = half;
        // The bound keeps an addition of up to two units from wrapping the significand to zero.
        if (nudged.significand < ~uint64_t{0} - 2) nudged.significand += operands.Below(3);
        // A unit comes off only above 2^63, so that the integer bit survives. Together with the
        // line before, the value ends between one unit below the tie and two above it, and
        // sometimes on it.
        nudged.significand -= operands.Below(2) && nudged.significand > (uint64_t{1} << 63) ? 1 : 0;
        CheckOperation(mismatches, kRoundToInteger, operands.Below(2) ? conversion::Negate(half) : half);
        CheckOperation(mismatches, kRoundToInteger, nudged);
    }
}

TEST(ExtendedOracle, RoundToDoubleWithOverflow) {
    Operands operands(oracle::OracleSeed() + 6);
    Mismatches mismatches;
    for (int64_t i = 0; i < kIterations; ++i) {
        const Range range = operands.Below(2) ? Range::kDoubleEdges : operands.AnyRange();
        CheckOperation(mismatches, kRoundToDouble, operands.Value(range));
    }
    // A double with bits below its last place: under, at and above the half.
    constexpr uint64_t kHalfUlp = uint64_t{1} << 10;
    for (int64_t i = 0; i < kIterations / 4; ++i) {
        Extended x = conversion::FromDouble(operands.Double());
        // Of the doubles only zero has a zero exponent field here. Setting low bits in it would
        // make a tiny subnormal instead of a double with extra bits.
        if (x.BiasedExponent() == 0) continue;
        // The significand of a double leaves the lowest 11 of the 64 bits clear, so its last place
        // is 2^11 and the half is 2^10. Bits 1 to 1023 alone are under the half, and together with
        // 2^10 above it. A subnormal double has its last place higher up, so there all three cases
        // stay under the half.
        switch (operands.Below(3)) {
            case 0: x.significand |= kHalfUlp; break;
            case 1: x.significand |= kHalfUlp | (1 + operands.Below(kHalfUlp - 1)); break;
            default: x.significand |= 1 + operands.Below(kHalfUlp - 1); break;
        }
        CheckOperation(mismatches, kRoundToDouble, x);
    }
}

TEST(ExtendedOracle, EveryTablePowerOfTenIsCorrectlyRounded) {
    for (int n : TablePowers()) {
        const Extended model = conversion::PowerOfTen(n);
        // Only MPFR is asked, as the x87 reference offers no powers of ten.
        const Extended exact = oracle::mpfr::PowerOfTen(n);
        EXPECT_EQ(model, exact) << "10^" << n << ": model " << Hex(model) << ", MPFR " << Hex(exact);
    }
}

// The scaling of the number rules, rebuilt from one reference's multiply and divide and the
// exactly computed powers.
conversion::ScaledValue ReferenceScale(Extended value, int64_t k, Binary multiply, Binary divide) {
    // The cut applies whatever the value, even where the quotient could be represented. At -5119
    // the three divisions, by 10^31, 10^480 and 10^4608, are still carried out.
    if (k <= -5120) return {Extended{}, false};  // the values scaled here are positive: +0
    const int64_t m = k < 0 ? -k : k;
    // A negative k divides by 10^m instead of multiplying by 10^-m, which would bring in a rounded
    // reciprocal.
    const Binary step = k < 0 ? divide : multiply;
    conversion::ScaledValue scaled{value, false};
    // The smallest factor comes first and each step rounds, so the order is part of the expected
    // result. For k = -45, m is 45: divide by 10^13, then by 10^32, and skip the third factor.
    for (int64_t n : {m % 32, 32 * (m / 32 % 16), 512 * (m / 512)}) {
        if (n == 0) continue;  // a factor of 10^0 changes nothing
        scaled.value = step(scaled.value, oracle::mpfr::PowerOfTen(static_cast<int>(n)));
        // The flag stays set once any step has given an infinity.
        scaled.overflow = scaled.overflow || scaled.value.IsInfinite();
    }
    return scaled;
}

void CheckScale(Mismatches& mismatches, Extended value, int64_t k) {
    const conversion::ScaledValue model = conversion::ScaleByPowerOfTen(value, k);
    const std::string operands = Hex(value) + ", " + std::to_string(k);
    auto check = [&](const char* name, const conversion::ScaledValue& reference) {
        mismatches.Check("ScaleByPowerOfTen", operands, model.value, name, reference.value);
        // The flag is passed to Check only when it differs, so the summary shows a line for it
        // only after a mismatch. The values 1.0 and 0.0 stand for set and not set.
        if (model.overflow != reference.overflow) {
            mismatches.Check("ScaleByPowerOfTen (overflow flag)", operands, model.overflow ? 1.0 : 0.0, name,
                             reference.overflow ? 1.0 : 0.0);
        }
    };
    check("MPFR", ReferenceScale(value, k, oracle::mpfr::Multiply, oracle::mpfr::Divide));
#if defined(KW_HAVE_X87_ORACLE)
    check("x87", ReferenceScale(value, k, oracle::x87::Multiply, oracle::x87::Divide));
#endif
}

TEST(ExtendedOracle, ScaleByPowerOfTenStepByStep) {
    Operands operands(oracle::OracleSeed() + 7);
    Mismatches mismatches;
    for (int64_t i = 0; i < kIterations; ++i) {
        const Extended value = operands.PositiveValue(operands.AnyRange());
        // Half the exponents are small, as in everyday numbers; the other half run past the cut at
        // -5120 and past the overflow limit near 4932.
        const int64_t k = operands.Below(2) ? operands.Between(-40, 40) : operands.Between(-5300, 4999);
        CheckScale(mismatches, value, k);
    }
    // These exponents sit where the path changes. 31 and 32 use different factors, 511 needs two
    // and 512 only one. For the value 1, 4932 stays finite and 4933 overflows, while -4951 gives
    // less than half of the smallest subnormal, about 3.6 * 10^-4951, and so zero.
    for (int64_t k : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{31}, int64_t{32}, int64_t{511}, int64_t{512},
                      int64_t{4932}, int64_t{4933}, int64_t{4999}, int64_t{-4951}, int64_t{-5119}, int64_t{-5120},
                      int64_t{-6000}}) {
        for (Extended value : {kOne, kLargestFinite, kSmallestSubnormal, kSmallestNormal, conversion::FromUint64(9)}) {
            CheckScale(mismatches, value, k);
        }
    }
}

// The edges of the format and exact ties, for each operation against both references.
TEST(ExtendedOracle, BoundaryValues) {
    Mismatches mismatches;
    // The pairs matter more than the single values. The largest value plus half its last place is
    // a tie whose even neighbour is 2^16384, so it overflows; with the entry just below that half
    // the sum stays at the largest value.
    const std::vector<Extended> edges = {
        kZero, Pattern(0x8000, 0), kOne, kLargestFinite, kSmallestSubnormal, kLargestSubnormal, kSmallestNormal,
        Pattern(0x0001, 0xFFFFFFFFFFFFFFFF), Pattern(0x7FFE, 0x8000000000000000),
        Pattern(0x3FFF, 0x8000000000000001),  // 1 + 2^-63
        Pattern(0x3FFF, 0xC000000000000000),  // 1.5
        Pattern(0x403E, 0xFFFFFFFFFFFFFFFF),  // 2^64 - 1
        Pattern(0x7FBE, 0x8000000000000000),  // half a unit in the last place of the largest value
        Pattern(0x7FBD, 0xFFFFFFFFFFFFFFFF),  // just below that half
        Pattern(0x3FFE, 0x8000000000000000),  // 1/2
        conversion::FromUint64(10), conversion::PowerOfTen(4608), conversion::PowerOfTen(27),
    };
    for (Extended a : edges) {
        for (Extended b : edges) {
            // Among these values only -0 is negative, so it is added to itself alone, which must
            // give -0.
            if (a.Negative() == b.Negative()) CheckOperation(mismatches, kAdd, a, b);
            CheckOperation(mismatches, kMultiply, a, b);
            // Zero divisors of either sign are left out; zero as the dividend is tested.
            if (!b.IsZero()) CheckOperation(mismatches, kDivide, a, b);
        }
    }
    const std::vector<Extended> unary_edges = {
        Pattern(0x3FFE, 0x8000000000000000),  // 0.5 -> 0
        Pattern(0xBFFE, 0x8000000000000000),  // -0.5 -> -0
        Pattern(0x3FFF, 0xC000000000000000),  // 1.5 -> 2
        Pattern(0x4000, 0xA000000000000000),  // 2.5 -> 2
        Pattern(0x403D, 0xFFFFFFFFFFFFFFFF),  // 2^63 - 1/2 -> 2^63
        Pattern(0x403E, 0xFFFFFFFFFFFFFFFF),  // 2^64 - 1, already integral
        Pattern(0x3FFD, 0xFFFFFFFFFFFFFFFF),  // just below 1/2
        Pattern(0x43FE, 0xFFFFFFFFFFFFF800),  // the largest double
        Pattern(0x43FE, 0xFFFFFFFFFFFFFBFF),  // just below 2^1024 - 2^970: still the largest double
        Pattern(0x43FE, 0xFFFFFFFFFFFFFC00),  // 2^1024 - 2^970: the first double overflow
        Pattern(0xC3FE, 0xFFFFFFFFFFFFFC00),
        Pattern(0x43FF, 0x8000000000000000),  // 2^1024
        Pattern(0x3BCC, 0x8000000000000000),  // 2^-1075: a tie, down to zero
        Pattern(0x3BCC, 0x8000000000000001),  // just above: the smallest subnormal double
        Pattern(0x3BCD, 0xC000000000000000),  // 3 * 2^-1075: a tie, up to two units
        Pattern(0x3C00, 0xFFFFFFFFFFFFF800),  // 2^-1022 - 2^-1075: a tie, up to the smallest normal double
        kLargestFinite, kSmallestSubnormal, kLargestSubnormal, kSmallestNormal, kZero, Pattern(0x8000, 0),
    };
    // Every value goes through both roundings, so the integer ties also serve as ordinary doubles
    // and the double ties as very small or very large integers.
    for (Extended x : unary_edges) {
        CheckOperation(mismatches, kRoundToInteger, x);
        CheckOperation(mismatches, kRoundToDouble, x);
    }
}

}  // namespace
