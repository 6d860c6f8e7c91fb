// MPFR as the extended format: precision 64, exponents from the smallest subnormal 2^-16445
// up to the largest finite value just below 2^16384, results subnormalized like the x87 does.
#include <cstdint>
#include <stdint.h>  // mpfr.h declares its uintmax_t functions only after this

#include <gmp.h>
#include <mpfr.h>

#include <cstring>

#include "tests/oracle/oracles.h"

namespace oracle::mpfr {
namespace {

constexpr int kExtendedPrecision = 64;
constexpr int kDoublePrecision = 53;
// MPFR writes values as m * 2^e with 1/2 <= m < 1, one more than the usual binary exponent.
constexpr mpfr_exp_t kExtendedEmin = -16444;  // 2^-16445, the smallest subnormal
constexpr mpfr_exp_t kExtendedEmax = 16384;
constexpr mpfr_exp_t kDoubleEmin = -1073;     // 2^-1074
constexpr mpfr_exp_t kDoubleEmax = 1024;
constexpr int kBias = conversion::Extended::kExponentBias;
constexpr int kSubnormalScale = 16445;        // subnormal value = significand * 2^-16445

// An mpfr_t that frees itself.
class Number {
public:
    explicit Number(int precision = kExtendedPrecision) { mpfr_init2(value_, precision); }
    ~Number() { mpfr_clear(value_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

// The exponent range of the format being emulated, for the duration of one operation.
class ExponentRange {
public:
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax) : saved_emin_(mpfr_get_emin()), saved_emax_(mpfr_get_emax()) {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~ExponentRange() {
        mpfr_set_emin(saved_emin_);
        mpfr_set_emax(saved_emax_);
    }
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

private:
    mpfr_exp_t saved_emin_;
    mpfr_exp_t saved_emax_;
};

void Load(Extended x, mpfr_ptr out) {
    if (x.IsInfinite()) {
        mpfr_set_inf(out, x.Negative() ? -1 : 1);
        return;
    }
    const int exponent = (x.BiasedExponent() == 0 ? 1 : x.BiasedExponent()) - kBias - 63;
    mpfr_set_uj(out, x.significand, MPFR_RNDN);  // exact: 64 bits into 64
    mpfr_mul_2si(out, out, exponent, MPFR_RNDN);  // exact: a power of two inside the range
    if (x.Negative()) mpfr_neg(out, out, MPFR_RNDN);
}

Extended Store(mpfr_ptr value) {
    Extended x;
    const bool negative = mpfr_signbit(value) != 0;
    if (mpfr_inf_p(value)) {
        x.sign_exponent = conversion::Extended::kInfinityExponent;
        x.significand = uint64_t{1} << 63;
    } else if (!mpfr_zero_p(value)) {
        const mpfr_exp_t binary_exponent = mpfr_get_exp(value) - 1;
        Number scaled;
        if (binary_exponent >= 1 - kBias) {
            x.sign_exponent = static_cast<uint16_t>(binary_exponent + kBias);
            mpfr_mul_2si(scaled.get(), value, 63 - binary_exponent, MPFR_RNDN);
        } else {
            mpfr_mul_2si(scaled.get(), value, kSubnormalScale, MPFR_RNDN);
        }
        mpfr_abs(scaled.get(), scaled.get(), MPFR_RNDN);
        x.significand = mpfr_get_uj(scaled.get(), MPFR_RNDN);  // an exact integer by now
    }
    if (negative) x.sign_exponent |= 0x8000;
    return x;
}

// Applies one MPFR operation as the extended format would: round once to 64 bits inside the
// extended range, then again at the subnormal position without double rounding.
template <typename Operation>
Extended Rounded(Operation operation) {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number result;
    int ternary = operation(result.get());
    ternary = mpfr_check_range(result.get(), ternary, MPFR_RNDN);
    mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
    return Store(result.get());
}

template <typename Operation>
Extended Binary(Extended a, Extended b, Operation operation) {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number x;
    Number y;
    Load(a, x.get());
    Load(b, y.get());
    return Rounded([&](mpfr_ptr result) { return operation(result, x.get(), y.get(), MPFR_RNDN); });
}

}  // namespace

Extended FromUint64(uint64_t value) {
    return Rounded([&](mpfr_ptr result) { return mpfr_set_uj(result, value, MPFR_RNDN); });
}

uint64_t ToUint64(Extended integral) {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number x;
    Load(integral, x.get());
    mpfr_abs(x.get(), x.get(), MPFR_RNDN);
    return mpfr_get_uj(x.get(), MPFR_RNDN);
}

int BinaryExponent(Extended value) {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number x;
    Load(value, x.get());
    return static_cast<int>(mpfr_get_exp(x.get()) - 1);
}

int CompareMagnitudes(Extended a, Extended b) {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number x;
    Number y;
    Load(a, x.get());
    Load(b, y.get());
    const int order = mpfr_cmpabs(x.get(), y.get());
    return (order > 0) - (order < 0);
}

Extended LargestFinite() {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number x;
    mpfr_set_inf(x.get(), 1);
    mpfr_nextbelow(x.get());
    return Store(x.get());
}

Extended Infinity(bool negative) {
    Number x;
    mpfr_set_inf(x.get(), negative ? -1 : 1);
    return Store(x.get());
}

Extended Add(Extended a, Extended b) { return Binary(a, b, mpfr_add); }
Extended Multiply(Extended a, Extended b) { return Binary(a, b, mpfr_mul); }
Extended Divide(Extended a, Extended b) { return Binary(a, b, mpfr_div); }

Extended RoundToInteger(Extended value) {
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    Number x;
    Load(value, x.get());
    return Rounded([&](mpfr_ptr result) { return mpfr_rint(result, x.get(), MPFR_RNDN); });
}

std::optional<double> RoundToDouble(Extended value) {
    Number x;
    {
        ExponentRange range(kExtendedEmin, kExtendedEmax);
        Load(value, x.get());
    }
    ExponentRange range(kDoubleEmin, kDoubleEmax);
    Number rounded(kDoublePrecision);
    int ternary = mpfr_set(rounded.get(), x.get(), MPFR_RNDN);
    ternary = mpfr_check_range(rounded.get(), ternary, MPFR_RNDN);
    mpfr_subnormalize(rounded.get(), ternary, MPFR_RNDN);
    if (mpfr_inf_p(rounded.get())) return std::nullopt;
    return mpfr_get_d(rounded.get(), MPFR_RNDN);  // exact: the value is a double already
}

Extended FromDouble(double value) {
    return Rounded([&](mpfr_ptr result) { return mpfr_set_d(result, value, MPFR_RNDN); });
}

Extended PowerOfTen(int n) {
    mpz_t power;
    mpz_init(power);
    mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(n));
    Extended result = Rounded([&](mpfr_ptr out) { return mpfr_set_z(out, power, MPFR_RNDN); });
    mpz_clear(power);
    return result;
}

}  // namespace oracle::mpfr
