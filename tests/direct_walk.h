// The plain walk over every combination, kept as the oracle that the
// listing's faster paths are compared with.
#pragma once

#include <string>

#include "listing/listing.h"

// Visits every counter length and prescaler in order, tests divisibility
// with fmod and writes each listed line with write_result_line.
std::string direct_walk_listing(const timer_settings& settings, listing_kind kind);
