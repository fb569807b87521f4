// The listing of the integer solutions from the rate's divisors, which
// list_combinations takes instead of the walk where it can.
#pragma once

#include "listing/listing.h"
#include "listing/plain_walk.h"
#include "output/output.h"

// The integer solutions of a rate other than 0, found from the rate's
// divisors in time proportional to the lines listed. (Rate 0 is divided by
// every nonzero divisor: its listing is the walk's.)
void list_integer_solutions(output_sink& out, const timer_settings& settings,
                            const prescaler_list& presc);
