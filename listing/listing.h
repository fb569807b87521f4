// The timer combination listing: the settings of one pass, and the listing
// of the combinations of counter length and prescaler they allow, one
// result line each.
#pragma once

#include <cstdint>

#include "output/output.h"

// The settings of one pass of the dialogue. Every numeric field is a 32-bit
// signed value; a field keeps its value until a read replaces it.
struct timer_settings {
    char answer = 0;                         // y or Y lists every combination
    int32_t Rechengeschwindigkeit_MCU = 0;   // instruction rate in Hz
    int32_t Prescaler = 1;                   // prescaler mode, 1 to 4
    int32_t fixed_prescaler = 1;             // the prescaler of mode 4
    int32_t Nmax = 1;                        // counter modulus
    int32_t Postscaler = 1;                  // postscaler factor
};

enum class listing_kind {
    all_solutions,       // every combination
    integer_solutions,   // only those whose divisor divides the rate exactly
};

// Writes the result line of every listed combination of the settings,
// ordered by counter length, then by prescaler. A zero divisor is never
// listed.
void list_combinations(output_sink& out, const timer_settings& settings,
                       listing_kind kind);
