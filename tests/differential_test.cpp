// The listing against the plain walk, over many random settings.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fixtures.h"

namespace {

// The seed is fixed, so each run tests the same settings and a failure can be repeated. All draws
// share one generator: adding or reordering one changes every setting after it.
struct settings_generator {
    std::mt19937 random{20231227};

    int32_t any() { return static_cast<int32_t>(random()); }
    // The list must not be empty, as its size is the divisor. Repeating a value makes it likelier,
    // like the three 1s in factor.
    int32_t pick(std::initializer_list<int32_t> values) {
        return *(values.begin() + random() % values.size());
    }
    // max_exponent may be 31 at most, as a shift by 32 is undefined. With 31 the result can be
    // INT32_MIN even when negative is false.
    int32_t power_of_two(int max_exponent, bool negative) {
        const auto p = static_cast<int32_t>(uint32_t{1} << (random() % (max_exponent + 1)));
        // 2^31 is INT32_MIN, whose negation wraps to itself.
        return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(p)) : p;
    }

    // Rates rich in divisors, extremes, signs and plain random values.
    int32_t rate() {
        switch (random() % 7) {
        case 0: return pick({1, -1, 100, 5000000, -5000000, 2095133040, INT32_MIN, INT32_MAX});
        case 1: return any();
        case 2: return static_cast<int32_t>(random() % 1000) - 500;
        case 3: return power_of_two(31, random() % 2 == 0);
        case 4: return pick({720720, 1441440, -12252240, 232792560, 3 << 20, 1 << 30});
        default: {
            // Six factors of at most 16 give at most 2^24, so the cast back to 32 bits loses
            // nothing.
            int64_t r = 1;
            for (int i = 0; i < 6; ++i) r *= pick({1, 2, 3, 4, 5, 7, 8, 16});
            return static_cast<int32_t>(random() % 2 == 0 ? r : -r);
        }
        }
    }
    // Factors that make products wrap, reach 0 or keep their sign.
    int32_t factor() {
        switch (random() % 6) {
        case 0: return pick({1, 1, 1, 2, 3, 200, 256});
        case 1: return pick({0, -1, -3, INT32_MIN, INT32_MAX});
        case 2: return power_of_two(31, random() % 3 == 0);
        case 3: return 3 * power_of_two(28, false);
        case 4: return any();
        // Gives -16 to 47, zero included.
        default: return static_cast<int32_t>(random() % 64) - 16;
        }
    }
    // Seven draws in ten stay within 1 to 300, because the plain walk visits every counter length
    // and its time grows with Nmax.
    int32_t Nmax() {
        switch (random() % 10) {
        case 0: return pick({0, -5, 1, 2});
        case 1: return static_cast<int32_t>(random() % 20000) + 1;
        case 2: return pick({65536, 65535, 1 << 17});
        default: return static_cast<int32_t>(random() % 300) + 1;
        }
    }

    timer_settings next() {
        timer_settings s;
        s.Rechengeschwindigkeit_MCU = rate();
        // One draw in twelve takes 0 to 5, which lets in the modes 0 and 5 that prescaler_sequence
        // answers with an empty list.
        s.Prescaler = static_cast<int32_t>(random() % 12 == 0 ? random() % 6 : random() % 4 + 1);
        // Drawn for every mode, though prescaler_sequence reads it only in mode 4.
        s.fixed_prescaler = factor();
        s.Nmax = Nmax();
        s.Postscaler = factor();
        return s;
    }
};

std::string describe(const timer_settings& s, listing_kind kind) {
    return "rate " + std::to_string(s.Rechengeschwindigkeit_MCU) + ", mode " +
           std::to_string(s.Prescaler) + ", fixed " + std::to_string(s.fixed_prescaler) +
           ", Nmax " + std::to_string(s.Nmax) + ", postscaler " + std::to_string(s.Postscaler) +
           (kind == listing_kind::all_solutions ? ", all" : ", integer");
}

// The rounds of random settings, dealt out round by round to shards that
// CTest runs side by side. Each shard draws every round's settings, so that
// the rounds are the same however they are dealt; the number of shards is
// prime to the 10 of the listing kinds' turns.
constexpr int differential_rounds = 1000;
constexpr int differential_shards = 7;

class DifferentialShard : public testing::TestWithParam<int> {};

TEST_P(DifferentialShard, ListingMatchesThePlainWalk) {
    settings_generator generate;
    for (int round = 0; round < differential_rounds; ++round) {
        const timer_settings s = generate.next();
        if (round % differential_shards != GetParam()) continue;
        const listing_kind kind = round % 10 == 0 ? listing_kind::all_solutions
                                                 : listing_kind::integer_solutions;
        const std::string expected = direct_walk_listing(s, kind);
        const std::string actual = listing_of(s, kind);
        ASSERT_SAME_BYTES(actual, expected) << describe(s, kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Differential, DifferentialShard, testing::Range(0, differential_shards));

TEST(Differential, LargeCountersAgreeToo) {
    // Counters of 22 bits: the progressions repeat many times within Nmax.
    const timer_settings cases[] = {
        {0, 5000000, 1, 1, 1 << 22, 1},
        {0, 2095133040, 1, 1, 1 << 22, 1 << 9},
        {0, INT32_MIN, 4, 3, 1 << 22, 1 << 24},
        {0, -720720, 3, 1, 1 << 22, -3 << 25},
    };
    // Unlike the random rounds, a mismatch here does not stop the remaining cases.
    for (const timer_settings& s : cases) {
        const std::string actual = listing_of(s, listing_kind::integer_solutions);
        const std::string expected = direct_walk_listing(s, listing_kind::integer_solutions);
        EXPECT_SAME_BYTES(actual, expected) << describe(s, listing_kind::integer_solutions);
    }
}

}  // namespace
