#include "rate_divisors.h"

namespace {

// Multiplies every divisor found so far by prime^1 ... prime^power.
bool add_prime_power(divisor_list& list, uint32_t prime, int power) {
    const int base_count = list.count;
    if (static_cast<int64_t>(base_count) * (power + 1) > max_rate_divisors) return false;
    for (int i = 0; i < base_count; ++i) {
        uint64_t multiple = list.value[i];
        for (int e = 1; e <= power; ++e) {
            multiple *= prime;
            list.value[list.count++] = static_cast<uint32_t>(multiple);
        }
    }
    return true;
}

}  // namespace

bool positive_divisors(uint32_t magnitude, divisor_list& list) {
    list.value[0] = 1;
    list.count = 1;
    uint32_t rest = magnitude;
    // Trial division up to the square root: at most some 23,000 odd
    // candidates for a 31-bit prime.
    for (uint32_t p = 2; static_cast<uint64_t>(p) * p <= rest; p += (p == 2 ? 1 : 2)) {
        int power = 0;
        while (rest % p == 0) {
            rest /= p;
            ++power;
        }
        if (power > 0 && !add_prime_power(list, p, power)) return false;
    }
    return rest <= 1 || add_prime_power(list, rest, 1);
}
