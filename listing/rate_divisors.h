// The divisors of an instruction rate, for the integer-solution listing.
#pragma once

#include <cstdint>

// No magnitude up to 2^31 has more positive divisors: the most, 1600,
// belong to 2095133040 = 2^4 * 3^4 * 5 * 7 * 11 * 13 * 17 * 19.
constexpr int max_rate_divisors = 1600;

struct divisor_list {
    uint32_t value[max_rate_divisors];
    int count;
};

// Fills the list with every positive divisor of magnitude (1 to 2^31), in
// no particular order. Returns false if they do not fit the list.
bool positive_divisors(uint32_t magnitude, divisor_list& list);
