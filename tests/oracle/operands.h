// Seeded random operands for the cross-checks, weighted towards the places where rounding
// goes wrong: subnormals, the edges of the range, significands with long runs of zeros or
// ones (exact results and ties), and the magnitudes the number rules meet.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "conversion/extended.h"

namespace oracle {

using conversion::Extended;

enum class Range {
    kAnywhere,       // any finite value, subnormals included
    kModerate,       // within about 2^+-80 of one
    kSubnormal,      // biased exponent 0
    kNearUnderflow,  // the smallest normals
    kNearOverflow,   // the largest finite values
    kDoubleEdges,    // around the double format's overflow and subnormal limits
    kIntegerEdges,   // where rounding to an integer decides (2^-2 .. 2^64)
};

class Operands {
public:
    explicit Operands(uint64_t seed) : random_(seed) {}

    Extended Value(Range range);
    Extended PositiveValue(Range range);
    // A range picked at random, subnormal and near-overflow ones included.
    Range AnyRange();
    // Any finite double, subnormals and both zeros included.
    double Double();
    // An integer of a random bit length, 0 to 64 bits.
    uint64_t Integer() { return Bits() >> Below(65 - 1) >> Below(2); }
    // A double like an amount read from a text: a few decimal digits, scaled.
    double AmountLike();
    uint64_t Below(uint64_t bound) { return std::uniform_int_distribution<uint64_t>(0, bound - 1)(random_); }
    int64_t Between(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random_); }

private:
    uint64_t Significand();
    uint64_t Bits() { return random_(); }

    std::mt19937_64 random_;
};

// "3FFF:8000000000000000", the bit pattern as the x87 stores it.
std::string Hex(Extended value);
// "0x3FF0000000000000 (0x1p+0)".
std::string Hex(double value);

// The seed of this run: KW_ORACLE_SEED from the environment, else a fixed default.
uint64_t OracleSeed();

}  // namespace oracle
