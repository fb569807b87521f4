#include "listing/divisors.h"

#include <array>
#include <cstdint>

namespace {

// Every prime below 46341, the first prime whose square exceeds 2^31:
// trial division by them factors any magnitude up to 2^31.
constexpr uint32_t prime_limit = 46341;
constexpr int prime_count = 4792;

constexpr std::array<uint16_t, prime_count> small_primes() {
    std::array<bool, prime_limit> composite{};
    std::array<uint16_t, prime_count> found{};
    int count = 0;
    for (uint32_t n = 2; n < prime_limit; ++n) {
        if (composite[n]) continue;
        found[count++] = static_cast<uint16_t>(n);
        for (uint32_t k = n * n; k < prime_limit; k += n) composite[k] = true;
    }
    return found;
}

constexpr std::array<uint16_t, prime_count> primes = small_primes();
static_assert(primes[prime_count - 1] == 46337);

// Multiplies every divisor found so far by prime^1 ... prime^power.
void add_prime_power(divisor_list& list, uint32_t prime, int power) {
    const int base_count = list.count;
    for (int i = 0; i < base_count; ++i) {
        uint64_t multiple = list.value[i];
        for (int e = 1; e <= power; ++e) {
            multiple *= prime;
            list.value[list.count++] = static_cast<uint32_t>(multiple);
        }
    }
}

}  // namespace

void positive_divisors(uint32_t magnitude, divisor_list& list) {
    list.value[0] = 1;
    list.count = 1;
    uint32_t rest = magnitude;
    for (const uint32_t p : primes) {
        if (p * p > rest) break;
        int power = 0;
        while (rest % p == 0) {
            rest /= p;
            ++power;
        }
        if (power > 0) add_prime_power(list, p, power);
    }
    // What is left is 1 or a prime.
    if (rest > 1) add_prime_power(list, rest, 1);
}
