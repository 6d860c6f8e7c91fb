// Scaling by a power of ten as the number rules do it: 10^|k| is applied as up to three
// factors, 10^(|k| mod 32), then 10^(32 * (|k| / 32 mod 16)) and 10^(512 * (|k| / 512)),
// each the power of ten rounded to 64 bits, each multiplication (k > 0) or division (k < 0)
// rounded on its own. For k <= -5120 the result is zero.
//
//   ScaleByPowerOfTen(FromUint64(125), -2)  -> 1.25 (64-bit rounded)
#pragma once

#include <cstdint>

#include "conversion/extended.h"

namespace conversion {

// 10^n rounded to the 64-bit significand (ties to even), for the n the scaling uses:
// 0..31, the multiples of 32 up to 480 and the multiples of 512 up to 4608.
Extended PowerOfTen(int n);

// The scaled value. overflow is set when any step's result is beyond the extended range;
// the value returned then is infinity.
struct ScaledValue {
    Extended value;
    bool overflow = false;
};
ScaledValue ScaleByPowerOfTen(Extended value, int64_t k);

}  // namespace conversion
