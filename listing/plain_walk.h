// What a plain walk over every combination is made of: the prescalers of a
// mode, the five values of a combination and its result line. The
// listing's own files use them, and so does the tests' oracle
// (harness/direct_walk.cpp), which lists the same lines the slow and
// obvious way, one combination at a time.
#pragma once

#include <cstdint>

#include "listing/listing.h"
#include "output/output.h"

// The five values of one result line, in line order.
struct combination {
    int32_t f_Toggle;
    int32_t Presc;
    int32_t Cntr;
    int32_t Cntr_preset;
    int32_t Postsc;
};

// The prescaler values of a mode, in ascending order. Modes outside 1 to 4
// have none (count 0).
constexpr int max_prescalers = 9;
struct prescaler_list {
    int32_t value[max_prescalers];
    int count;
};
prescaler_list prescaler_sequence(const timer_settings& settings);

// Writes one result line in the variant of the kind and mode; nothing for
// a mode outside 1 to 4.
void write_result_line(output_sink& out, listing_kind kind, int32_t Prescaler,
                       const combination& c);
