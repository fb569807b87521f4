#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "fixtures.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"

namespace {

int64_t line_count(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

TEST(PrescalerSequence, EachModeWalksItsValuesInAscendingOrder) {
    struct mode_case {
        int32_t mode;
        std::vector<int32_t> values;
    };
    const mode_case cases[] = {
        {1, {1, 2, 4, 8, 16, 32, 64, 128, 256}},
        {2, {1, 2, 4, 8, 16, 32, 64, 128}},
        {3, {1, 2, 4, 8, 16}},
        {4, {-7}},
        {0, {}},
        {5, {}},
        {-1, {}},
        {INT32_MIN, {}},
    };
    for (const mode_case& c : cases) {
        const prescaler_list list = prescaler_sequence(settings_of(100, c.mode, 4, 1, -7));
        EXPECT_EQ(std::vector<int32_t>(list.value, list.value + list.count), c.values)
            << "mode " << c.mode;
    }
}

TEST(Listing, AllSolutionsListsEveryCombination) {
    struct count_case {
        int32_t mode;
        int64_t lines;
    };
    for (const count_case& c : {count_case{1, 256 * 9}, count_case{2, 256 * 8},
                                count_case{3, 256 * 5}, count_case{4, 256}}) {
        EXPECT_EQ(line_count(listing_of(settings_of(5000000, c.mode, 256, 1, 3),
                                        listing_kind::all_solutions)),
                  c.lines)
            << "mode " << c.mode;
    }
}

TEST(Listing, WorkedExampleAllSolutionsTruncatesTheQuotients) {
    const std::string text = listing_of(settings_of(100, 3, 4, 1), listing_kind::all_solutions);
    EXPECT_EQ(line_count(text), 20);
    EXPECT_NE(text.find("f_Toggle= 12, Presc= 8, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"
                        "f_Toggle= 6, Presc= 16, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("f_Toggle= 33, Presc= 1, Cntr= 3, Cntr_preset= 1, Postsc.= 1\n"
                        "f_Toggle= 16, Presc= 2, Cntr= 3, Cntr_preset= 1, Postsc.= 1\n"
                        "f_Toggle= 8, Presc= 4, Cntr= 3, Cntr_preset= 1, Postsc.= 1\n"
                        "f_Toggle= 4, Presc= 8, Cntr= 3, Cntr_preset= 1, Postsc.= 1\n"
                        "f_Toggle= 2, Presc= 16, Cntr= 3, Cntr_preset= 1, Postsc.= 1\n"),
              std::string::npos);
}

TEST(Listing, FixedPrescalerOfModeFour) {
    EXPECT_SAME_BYTES(listing_of(settings_of(100, 4, 4, 1, 3), listing_kind::all_solutions),
              "f_Toggle= 33, Presc.= 3, Cntr= 1, Cntr_preset= 3, Postsc= 1\n"
              "f_Toggle= 16, Presc.= 3, Cntr= 2, Cntr_preset= 2, Postsc= 1\n"
              "f_Toggle= 11, Presc.= 3, Cntr= 3, Cntr_preset= 1, Postsc= 1\n"
              "f_Toggle= 8, Presc.= 3, Cntr= 4, Cntr_preset= 0, Postsc= 1\n");
    EXPECT_SAME_BYTES(listing_of(settings_of(100, 4, 4, 1, 3), listing_kind::integer_solutions), "");
}

TEST(Listing, NothingForModesOutsideOneToFourOrNoCounterStates) {
    for (const timer_settings& s : {settings_of(100, 0, 4, 1), settings_of(100, 5, 4, 1),
                                    settings_of(100, 3, 0, 1), settings_of(100, 3, -4, 1),
                                    settings_of(100, 3, INT32_MIN, 1)}) {
        EXPECT_SAME_BYTES(listing_of(s, listing_kind::all_solutions), "");
        EXPECT_SAME_BYTES(listing_of(s, listing_kind::integer_solutions), "");
    }
}

TEST(Listing, ZeroDivisorsAreListedInNeitherKind) {
    for (listing_kind kind : {listing_kind::all_solutions, listing_kind::integer_solutions}) {
        EXPECT_SAME_BYTES(listing_of(settings_of(100, 1, 4, 0), kind), "");
        EXPECT_SAME_BYTES(listing_of(settings_of(100, 4, 4, 1, 0), kind), "");
        // No prescaler has a nonzero divisor, over the longest counter:
        // a postscaler of 0, and 2^31 x 4, which wraps to 0.
        EXPECT_SAME_BYTES(listing_of(settings_of(0, 4, INT32_MAX, 4, INT32_MIN), kind), "");
        EXPECT_SAME_BYTES(listing_of(settings_of(0, 1, INT32_MAX, 0), kind), "");
    }
}

TEST(Listing, ProductsWrapInThirtyTwoBits) {
    // 65536 x 256 x 200 = 3355443200 wraps to -939524096.
    const std::string wrapped = listing_of(settings_of(2000000000, 1, 65536, 200),
                                           listing_kind::all_solutions);
    EXPECT_EQ(line_count(wrapped), 65536 * 9);
    EXPECT_NE(wrapped.find("f_Toggle= -2, Presc=,256, Cntr=,65536, Cntr_preset=,0, Postsc= 200\n"),
              std::string::npos);
    // With the example rate the quotient of every wrapped divisor truncates to 0.
    const std::string small_rate = listing_of(settings_of(5000000, 1, 65536, 200),
                                              listing_kind::all_solutions);
    EXPECT_NE(small_rate.find("f_Toggle= 0, Presc=,256, Cntr=,65536, Cntr_preset=,0, Postsc= 200\n"),
              std::string::npos);

    // 65536 x 256 x 256 = 2^32 wraps to 0: the only combination not listed.
    const std::string zero = listing_of(settings_of(0, 1, 65536, 256), listing_kind::integer_solutions);
    EXPECT_EQ(line_count(zero), 65536 * 9 - 1);
    EXPECT_EQ(zero.find("Presc= 256, Cntr= 65536,"), std::string::npos);
    EXPECT_NE(zero.find("Presc= 128, Cntr= 65536,"), std::string::npos);
}

TEST(Listing, SmallestValueByMinusOneWrapsToItself) {
    for (listing_kind kind : {listing_kind::all_solutions, listing_kind::integer_solutions}) {
        const std::string text = listing_of(settings_of(INT32_MIN, 4, 1, 1, -1), kind);
        EXPECT_EQ(text.substr(0, text.find(", Presc")),
                  kind == listing_kind::all_solutions ? "f_Toggle= -2147483648" : "f_Toggle=,-2147483648");
    }
}

TEST(Listing, IntegerSolutionsHonourSignsOfRateAndDivisor) {
    EXPECT_SAME_BYTES(listing_of(settings_of(-100, 4, 4, -1, 5), listing_kind::integer_solutions),
              "f_Toggle=,20, Presc= 5, Cntr= 1, Cntr_preset= 3, Postsc= -1\n"
              "f_Toggle=,10, Presc= 5, Cntr= 2, Cntr_preset= 2, Postsc= -1\n"
              "f_Toggle=,5, Presc= 5, Cntr= 4, Cntr_preset= 0, Postsc= -1\n");
}

TEST(Listing, IntegerSolutionsOfTheLargestCounterEndAfterIt) {
    // 2147483647 is prime: its divisors +-1 and +-2147483647 give counter
    // lengths 1 and Nmax itself; -1 and -Nmax need lengths past Nmax.
    EXPECT_SAME_BYTES(listing_of(settings_of(INT32_MAX, 4, INT32_MAX, 1, 1), listing_kind::integer_solutions),
              "f_Toggle=,2147483647, Presc= 1, Cntr= 1, Cntr_preset= 2147483646, Postsc= 1\n"
              "f_Toggle=,1, Presc= 1, Cntr= 2147483647, Cntr_preset= 0, Postsc= 1\n");
    // Rate 1, mode 1: only Cntr x Presc = 1 divides it.
    EXPECT_SAME_BYTES(listing_of(settings_of(1, 1, INT32_MAX, 1), listing_kind::integer_solutions),
              "f_Toggle= 1, Presc= 1, Cntr= 1, Cntr_preset= 2147483646, Postsc= 1\n");
    // With postscaler -1 the divisor of length n is -n: of the divisors +-1
    // of rate -1 only -1 has a length in range.
    EXPECT_SAME_BYTES(listing_of(settings_of(-1, 4, INT32_MAX, -1, 1), listing_kind::integer_solutions),
              "f_Toggle=,1, Presc= 1, Cntr= 1, Cntr_preset= 2147483646, Postsc= -1\n");
}

// The decimal digits of the numbers from `from` to `to` that have the
// parity of `from`, added up (0 has one digit).
int64_t digits_of_every_other(int64_t from, int64_t to) {
    int64_t total = 0;
    int64_t low = 0;
    for (int64_t digits = 1, high = 9; low <= to; ++digits, low = high + 1, high = high * 10 + 9) {
        const int64_t start = std::max(from, low);
        const int64_t first = start + (start - from) % 2;
        const int64_t last = std::min(to, high);
        if (first <= last) total += digits * ((last - first) / 2 + 1);
    }
    return total;
}

TEST(Listing, AWalkToTheLargestCounterEndsAfterIt) {
    // Mode 4 with prescaler -2^31: the divisor Cntr x 2^31 wraps to 0 for
    // every even counter length, so the walk lists only the odd ones, 2^30
    // lines, the fewest of any walk to Nmax 2147483647. The stream counts
    // them and refuses more, so a walk that goes on past Nmax stops too.
    counting_output out(int64_t{1} << 30);
    count_listing(out, settings_of(1, 4, INT32_MAX, 1, INT32_MIN), listing_kind::all_solutions);
    EXPECT_FALSE(out.refused) << "the walk went on past Nmax";
    EXPECT_EQ(out.lines, int64_t{1} << 30);
    EXPECT_EQ(out.last_line(),
              "f_Toggle= 0, Presc.= -2147483648, Cntr= 2147483647, Cntr_preset= 0, Postsc= 1\n");
    // Every line is its labels and values, Cntr odd and Cntr_preset even,
    // and each number as long as its digits: one line too short or too long
    // anywhere in the 80 GB shows here.
    constexpr std::string_view texts =
        "f_Toggle= 0, Presc.= -2147483648, Cntr= , Cntr_preset= , Postsc= 1\n";
    EXPECT_EQ(out.bytes, (int64_t{1} << 30) * static_cast<int64_t>(texts.size()) +
                             digits_of_every_other(1, INT32_MAX) +
                             digits_of_every_other(0, INT32_MAX - 1));
}

}  // namespace
