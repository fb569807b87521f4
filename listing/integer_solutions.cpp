// Integer solutions without walking every combination.
//
// The divisor of a combination is Cntr x m modulo 2^32, m being the
// prescaler times the postscaler. For a nonzero rate a combination is
// listed exactly when that divisor, read as a signed 32-bit value t, is a
// nonzero divisor of the rate. For each prescaler and each such t,
// Cntr x m = t (mod 2^32) is a linear congruence: with 2^v the largest
// power of two in m it has solutions only when 2^v divides t, and then they
// are one residue modulo 2^(32 - v). So each prescaler contributes a sorted
// set of first counter lengths that repeats with that period, and the
// prescalers' streams are merged by counter length, then by prescaler.
// The work is the lines listed, plus factoring the rate once.
#include "listing/integer_solutions.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "listing/divisors.h"
#include "listing/line_writer.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"
#include "output/output.h"

namespace {

constexpr int max_signed_divisors = 2 * max_rate_divisors;

struct first_solution {
    uint32_t Cntr;   // first counter length of the progression, 1 to Nmax
    int divisor;     // index of its divisor, the same for every term
};

// The counter lengths of one prescaler, in ascending order: first[index]
// plus round x period.
struct solution_stream {
    first_solution first[max_signed_divisors];
    int count;
    int index;
    uint64_t period;
    uint64_t round_start;
};

uint64_t stream_head(const solution_stream& s) {
    return s.round_start + s.first[s.index].Cntr;
}

void advance(solution_stream& s) {
    if (++s.index == s.count) {
        s.index = 0;
        s.round_start += s.period;
    }
}

// The inverse of an odd value modulo 2^32, by Newton's iteration: each
// step doubles the number of correct low bits, starting from 3.
uint32_t odd_inverse(uint32_t odd) {
    uint32_t x = odd;
    for (int i = 0; i < 4; ++i) x *= 2u - odd * x;
    return x;
}

// Collects the first counter length of every divisor's progression for one
// prescaler; divisors whose progression starts past Nmax are left out.
void fill_stream(solution_stream& s, uint32_t m, const int32_t* divisors, int divisor_count,
                 int32_t Nmax) {
    // The streams live in static storage: every field starts afresh here,
    // so that nothing of the last listing is left, also for a stream
    // without solutions.
    s.count = 0;
    s.index = 0;
    s.round_start = 0;
    s.period = 0;
    if (m == 0) return;   // every divisor is 0: nothing to list
    const int v = std::countr_zero(m);
    s.period = uint64_t{1} << (32 - v);
    const uint32_t residue_mask = static_cast<uint32_t>(s.period - 1);
    const uint32_t low_mask = (uint32_t{1} << v) - 1;
    const uint32_t inverse = odd_inverse(m >> v);
    for (int k = 0; k < divisor_count; ++k) {
        const auto t = static_cast<uint32_t>(divisors[k]);
        if ((t & low_mask) != 0) continue;
        // t >> v is not 0 and below 2^(32 - v), and a product with the odd
        // inverse is 0 modulo 2^(32 - v) only for 0: the residue is never
        // 0, and every counter length of the progression is at least 1.
        const uint32_t Cntr = ((t >> v) * inverse) & residue_mask;
        if (Cntr > static_cast<uint32_t>(Nmax)) continue;
        s.first[s.count++] = {Cntr, k};
    }
    std::sort(s.first, s.first + s.count,
              [](const first_solution& a, const first_solution& b) { return a.Cntr < b.Cntr; });
}

// Every signed 32-bit divisor of a nonzero rate, each bit pattern once.
void signed_divisors(int32_t rate, int32_t* divisors, int& count) {
    divisor_list positive;
    const uint32_t magnitude =
        rate < 0 ? 0u - static_cast<uint32_t>(rate) : static_cast<uint32_t>(rate);
    positive_divisors(magnitude, positive);
    count = 0;
    for (int i = 0; i < positive.count; ++i) {
        const uint32_t p = positive.value[i];
        // 2^31 is the pattern of INT32_MIN, and has no positive twin.
        if (p <= static_cast<uint32_t>(INT32_MAX)) divisors[count++] = static_cast<int32_t>(p);
        divisors[count++] = static_cast<int32_t>(0u - p);
    }
}

// The stream with the shortest next counter length; on a tie the smaller
// prescaler, which comes first in the sequence.
int next_stream(const uint64_t* heads, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (heads[i] < heads[best]) best = i;
    }
    return best;
}

// The tables of one listing, about 400 KB: in static storage, so that the
// listing runs on a small stack (WebAssembly, a thread, a small host). The
// program lists one listing at a time.
struct solution_tables {
    int32_t divisors[max_signed_divisors];
    // The quotient of a divisor is the same on every line of its
    // progression: each divisor's toggle piece is formatted at its first
    // line (length 0 until then) and copied from then on.
    value_piece toggles[max_signed_divisors];
    solution_stream streams[max_prescalers];
};
solution_tables tables;

}  // namespace

void list_integer_solutions(output_sink& out, const timer_settings& settings,
                            const prescaler_list& presc) {
    const int32_t rate = settings.Rechengeschwindigkeit_MCU;
    int32_t* const divisors = tables.divisors;
    int divisor_count = 0;
    signed_divisors(rate, divisors, divisor_count);

    solution_stream* const streams = tables.streams;
    for (int i = 0; i < presc.count; ++i) {
        const auto m =
            static_cast<uint32_t>(combination_divisor(1, presc.value[i], settings.Postscaler));
        fill_stream(streams[i], m, divisors, divisor_count, settings.Nmax);
    }

    line_writer lines;
    start_lines(lines, listing_kind::integer_solutions, settings.Prescaler, settings.Postscaler);
    value_piece prescalers[max_prescalers];
    for (int i = 0; i < presc.count; ++i) set_prescaler_piece(prescalers[i], lines, presc.value[i]);
    value_piece* const toggles = tables.toggles;
    for (int k = 0; k < divisor_count; ++k) toggles[k].length = 0;

    // Each stream's next counter length, side by side for the merge; past
    // Nmax for a stream without solutions.
    const auto Nmax = static_cast<uint64_t>(settings.Nmax);
    uint64_t heads[max_prescalers];
    std::fill(heads, heads + max_prescalers, Nmax + 1);
    for (int i = 0; i < presc.count; ++i) {
        if (streams[i].count > 0) heads[i] = stream_head(streams[i]);
    }

    uint64_t counter_set = 0;   // the counter length of the counter piece
    for (;;) {
        const int best = next_stream(heads, presc.count);
        const uint64_t Cntr = heads[best];
        if (Cntr > Nmax) break;
        // Prescalers that share a counter length share its counter piece.
        if (Cntr != counter_set) {
            const auto length = static_cast<int32_t>(Cntr);
            set_counter(lines, length, settings.Nmax - length);
            counter_set = Cntr;
        }
        solution_stream& s = streams[best];
        const int k = s.first[s.index].divisor;
        if (toggles[k].length == 0) {
            set_toggle_piece(toggles[k], lines, toggle_frequency(rate, divisors[k]));
        }
        if (!put_line(out, toggles[k], prescalers[best], lines)) break;
        advance(s);
        heads[best] = stream_head(s);
    }
}
