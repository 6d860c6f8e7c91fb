// Scaling by a power of ten as the number rules do it: 10^|k| is applied as up to three
// factors, 10^(|k| mod 32), then 10^(32 * (|k| / 32 mod 16)) and 10^(512 * (|k| / 512)),
// each the power of ten rounded to 64 bits, each multiplication (k > 0) or division (k < 0)
// rounded on its own. For k <= -5120 the result is zero.
//
//   ScaleByPowerOfTen(FromUint64(125), -2)  -> 1.25 (64-bit rounded)
#pragma once

#include <array>
#include <cstdint>

#include "conversion/extended.h"
#include "conversion/wide_integer.h"

namespace conversion {

// The table behind PowerOfTen: 10^n rounded to 64 bits, to nearest with ties to even, as
// significand and the exponent of its leading bit; 10^0 .. 10^31 first, in order. Made by
// exact integer arithmetic; the tests check every entry against an independent exact
// computation.
struct PowerEntry {
    int n;
    uint64_t significand;
    int exponent;
};

inline constexpr std::array<PowerEntry, 56> kPowerTable = {{
    {   0, 0x8000000000000000ULL,     0},
    {   1, 0xA000000000000000ULL,     3},
    {   2, 0xC800000000000000ULL,     6},
    {   3, 0xFA00000000000000ULL,     9},
    {   4, 0x9C40000000000000ULL,    13},
    {   5, 0xC350000000000000ULL,    16},
    {   6, 0xF424000000000000ULL,    19},
    {   7, 0x9896800000000000ULL,    23},
    {   8, 0xBEBC200000000000ULL,    26},
    {   9, 0xEE6B280000000000ULL,    29},
    {  10, 0x9502F90000000000ULL,    33},
    {  11, 0xBA43B74000000000ULL,    36},
    {  12, 0xE8D4A51000000000ULL,    39},
    {  13, 0x9184E72A00000000ULL,    43},
    {  14, 0xB5E620F480000000ULL,    46},
    {  15, 0xE35FA931A0000000ULL,    49},
    {  16, 0x8E1BC9BF04000000ULL,    53},
    {  17, 0xB1A2BC2EC5000000ULL,    56},
    {  18, 0xDE0B6B3A76400000ULL,    59},
    {  19, 0x8AC7230489E80000ULL,    63},
    {  20, 0xAD78EBC5AC620000ULL,    66},
    {  21, 0xD8D726B7177A8000ULL,    69},
    {  22, 0x878678326EAC9000ULL,    73},
    {  23, 0xA968163F0A57B400ULL,    76},
    {  24, 0xD3C21BCECCEDA100ULL,    79},
    {  25, 0x84595161401484A0ULL,    83},
    {  26, 0xA56FA5B99019A5C8ULL,    86},
    {  27, 0xCECB8F27F4200F3AULL,    89},
    {  28, 0x813F3978F8940984ULL,    93},
    {  29, 0xA18F07D736B90BE5ULL,    96},
    {  30, 0xC9F2C9CD04674EDFULL,    99},
    {  31, 0xFC6F7C4045812296ULL,   102},
    {  32, 0x9DC5ADA82B70B59EULL,   106},
    {  64, 0xC2781F49FFCFA6D5ULL,   212},
    {  96, 0xEFB3AB16C59B14A3ULL,   318},
    { 128, 0x93BA47C980E98CE0ULL,   425},
    { 160, 0xB616A12B7FE617AAULL,   531},
    { 192, 0xE070F78D3927556BULL,   637},
    { 224, 0x8A5296FFE33CC930ULL,   744},
    { 256, 0xAA7EEBFB9DF9DE8EULL,   850},
    { 288, 0xD226FC195C6A2F8CULL,   956},
    { 320, 0x81842F29F2CCE376ULL,  1063},
    { 352, 0x9FA42700DB900AD2ULL,  1169},
    { 384, 0xC4C5E310AEF8AA17ULL,  1275},
    { 416, 0xF28A9C07E9B09C59ULL,  1381},
    { 448, 0x957A4AE1EBF7F3D4ULL,  1488},
    { 480, 0xB83ED8DC0795A262ULL,  1594},
    { 512, 0xE319A0AEA60E91C7ULL,  1700},
    {1024, 0xC976758681750C17ULL,  3401},
    {1536, 0xB2B8353B3993A7E4ULL,  5102},
    {2048, 0x9E8B3B5DC53D5DE5ULL,  6803},
    {2560, 0x8CA554C020A1F0A6ULL,  8504},
    {3072, 0xF9895D25D88B5A8BULL, 10204},
    {3584, 0xDD5DC8A2BF27F3F8ULL, 11905},
    {4096, 0xC46052028A20979BULL, 13606},
    {4608, 0xAE3511626ED559F0ULL, 15307},
}};

// The reciprocal (ReciprocalOf) of each entry's significand, in the table's order: dividing by
// a power of ten takes two multiplications.
inline constexpr std::array<uint64_t, kPowerTable.size()> kPowerReciprocals = [] {
    std::array<uint64_t, kPowerTable.size()> reciprocals{};
    for (size_t i = 0; i < kPowerTable.size(); ++i) reciprocals[i] = ReciprocalOf(kPowerTable[i].significand);
    return reciprocals;
}();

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
