#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listing/divisors.h"

namespace {

// Divisors by trial up to the square root, for comparison.
std::vector<uint32_t> divisors_by_trial(uint32_t n) {
    std::vector<uint32_t> d;
    for (uint64_t k = 1; k * k <= n; ++k) {
        if (n % k != 0) continue;
        d.push_back(static_cast<uint32_t>(k));
        if (k * k != n) d.push_back(static_cast<uint32_t>(n / k));
    }
    std::sort(d.begin(), d.end());
    return d;
}

TEST(RateDivisors, EveryPositiveDivisorOnce) {
    // Among them: the most divisors of any 31-bit magnitude (1600), 2^31,
    // the largest 31-bit prime, the square of the largest trial prime and
    // products of large factors.
    for (uint32_t n : {1u, 2u, 12u, 5000000u, 2095133040u, 2147483648u, 2147483647u,
                       2147117569u, 46337u * 46327u, 720720u, 4294u * 500009u}) {
        divisor_list list;
        positive_divisors(n, list);
        std::vector<uint32_t> found(list.value, list.value + list.count);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, divisors_by_trial(n)) << n;
    }
    divisor_list most;
    positive_divisors(2095133040u, most);
    EXPECT_EQ(most.count, max_rate_divisors);
}

}  // namespace
