// The divisor of a combination, the rate's quotient by it, and the
// positive divisors of a rate, which the integer solutions are found from.
#pragma once

#include <cstdint>

// The divisor of one combination, Cntr x Presc x Postscaler in 32-bit
// two's-complement arithmetic: unsigned multiplication wraps modulo 2^32,
// and the conversion back to int32_t is two's complement.
inline int32_t combination_divisor(int32_t Cntr, int32_t Presc, int32_t Postscaler) {
    return static_cast<int32_t>(static_cast<uint32_t>(Cntr) * static_cast<uint32_t>(Presc) *
                                static_cast<uint32_t>(Postscaler));
}

// Rate divided by a nonzero divisor, truncating toward zero; INT32_MIN / -1
// wraps to INT32_MIN (the division itself would overflow).
inline int32_t toggle_frequency(int32_t rate, int32_t divisor) {
    if (divisor == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(rate));
    return rate / divisor;
}

// No magnitude up to 2^31 has more positive divisors: the most, 1600,
// belong to 2095133040 = 2^4 * 3^4 * 5 * 7 * 11 * 13 * 17 * 19.
constexpr int max_rate_divisors = 1600;

struct divisor_list {
    uint32_t value[max_rate_divisors];
    int count;
};

// Fills the list with every positive divisor of magnitude (1 to 2^31), in
// no particular order. They always fit: no magnitude has more than
// max_rate_divisors.
void positive_divisors(uint32_t magnitude, divisor_list& list);
