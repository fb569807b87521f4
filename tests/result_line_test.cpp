/*
 * Pins the exact text of a single result line for both listing kinds in modes 1 to 4, and the
 * characters that select a kind. Each table row goes through line_of straight to
 * write_result_line, so the values are printed as given and no walk over counter lengths takes
 * part.
 */
#include <gtest/gtest.h>

#include "dialogue/dialogue_private.h"
#include "fixtures.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"

namespace {

struct variant_case {
    listing_kind kind;
    int32_t mode;
    combination values;
    const char* line;
};

// Values in the order they are printed: f_Toggle, Presc, Cntr, Cntr_preset, Postsc.
constexpr combination sample{100, 1, 1, 3, 1};
constexpr combination negative{-25, 4, 1, 0, -1};

// The first eight rows print one set of values for each pairing of kind and mode, so their lines
// differ only in punctuation, such as "Presc=,1" against "Presc= 1". The last row has the extreme
// 32-bit values.
const variant_case variant_cases[] = {
    {listing_kind::all_solutions, 1, sample, "f_Toggle= 100, Presc=,1, Cntr=,1, Cntr_preset=,3, Postsc= 1\n"},
    {listing_kind::all_solutions, 2, sample, "f_Toggle= 100, Presc= 1, Cntr= 1, Cntr_preset= 3, Postsc= 1\n"},
    {listing_kind::all_solutions, 3, sample, "f_Toggle= 100, Presc= 1, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"},
    {listing_kind::all_solutions, 4, sample, "f_Toggle= 100, Presc.= 1, Cntr= 1, Cntr_preset= 3, Postsc= 1\n"},
    {listing_kind::integer_solutions, 1, sample, "f_Toggle= 100, Presc= 1, Cntr= 1, Cntr_preset= 3, Postsc= 1\n"},
    {listing_kind::integer_solutions, 2, sample, "f_Toggle= 100, Presc.= 1, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"},
    {listing_kind::integer_solutions, 3, sample, "f_Toggle=,100, Presc.=,1, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"},
    {listing_kind::integer_solutions, 4, sample, "f_Toggle=,100, Presc= 1, Cntr= 1, Cntr_preset= 3, Postsc= 1\n"},
    {listing_kind::integer_solutions, 3, negative, "f_Toggle=,-25, Presc.=,4, Cntr= 1, Cntr_preset= 0, Postsc.= -1\n"},
    {listing_kind::integer_solutions, 4, negative, "f_Toggle=,-25, Presc= 4, Cntr= 1, Cntr_preset= 0, Postsc= -1\n"},
    {listing_kind::all_solutions, 1, {INT32_MIN, INT32_MAX, INT32_MAX, 0, INT32_MIN},
     "f_Toggle= -2147483648, Presc=,2147483647, Cntr=,2147483647, Cntr_preset=,0, Postsc= -2147483648\n"},
};

std::string line_of(const variant_case& c) {
    return captured("line", [&](output_sink& sink) { write_result_line(sink, c.kind, c.mode, c.values); });
}

TEST(ResultLine, EachVariantIsWrittenCharacterForCharacter) {
    for (const variant_case& c : variant_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_SAME_BYTES(line_of(c), c.line);
    }
}

TEST(ListingKind, OnlyLowerAndUpperYListEveryCombination) {
    // An int can reach 256 and end the loop; the cast gives negative characters from 128 on where
    // char is signed.
    for (int c = 0; c < 256; ++c) {
        const bool expected_all = c == 'y' || c == 'Y';
        EXPECT_EQ(selected_kind(static_cast<char>(c)) == listing_kind::all_solutions, expected_all)
            << "character " << c;
    }
}

}  // namespace
