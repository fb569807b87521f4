#include <cstdint>

#include "listing/divisors.h"
#include "listing/integer_solutions.h"
#include "listing/line_writer.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"
#include "output/output.h"

namespace {

// Saves a walk of up to 19 billion combinations that lists nothing: false
// when every prescaler's divisor is 0 (postscaler 0, or a product that wraps to 0).
bool some_divisor_nonzero(const timer_settings& settings, const prescaler_list& presc) {
    for (int i = 0; i < presc.count; ++i) {
        if (combination_divisor(1, presc.value[i], settings.Postscaler) != 0) return true;
    }
    return false;
}

// Saves formatting f_Toggle when a prescaler's quotient is the one of its
// last line, as it often is from one long counter length to the next.
struct toggle_cache {
    value_piece piece;
    int32_t value;
    bool set;
};

void cache_toggle(toggle_cache& cache, const line_writer& lines, int32_t f_Toggle) {
    if (cache.set && cache.value == f_Toggle) return;
    set_toggle_piece(cache.piece, lines, f_Toggle);
    cache.value = f_Toggle;
    cache.set = true;
}

// Visits every combination (Nmax x prescalers) and lists each whose
// divisor is not 0, in the line variant of the kind.
void walk_combinations(output_sink& out, const timer_settings& settings, listing_kind kind,
                       const prescaler_list& presc) {
    if (!some_divisor_nonzero(settings, presc)) return;
    const int32_t rate = settings.Rechengeschwindigkeit_MCU;
    line_writer lines;
    start_lines(lines, kind, settings.Prescaler, settings.Postscaler);
    value_piece prescalers[max_prescalers];
    for (int i = 0; i < presc.count; ++i) set_prescaler_piece(prescalers[i], lines, presc.value[i]);
    toggle_cache toggles[max_prescalers] = {};

    // The counter length runs in 64 bits, so that an Nmax of INT32_MAX ends;
    // the counter piece steps along with it.
    start_counting(lines, 1, settings.Nmax - 1);
    for (int64_t n = 1; n <= settings.Nmax; ++n) {
        const auto Cntr = static_cast<int32_t>(n);
        if (n > 1) next_counter(lines);
        for (int i = 0; i < presc.count; ++i) {
            const int32_t divisor = combination_divisor(Cntr, presc.value[i], settings.Postscaler);
            if (divisor == 0) continue;
            cache_toggle(toggles[i], lines, toggle_frequency(rate, divisor));
            if (!put_line(out, toggles[i].piece, prescalers[i], lines)) return;
        }
    }
}

}  // namespace

void list_combinations(output_sink& out, const timer_settings& settings, listing_kind kind) {
    const prescaler_list presc = prescaler_sequence(settings);
    if (presc.count == 0 || settings.Nmax < 1) return;
    // The integer solutions of a rate other than 0 come from the rate's
    // divisors. Every other listing is the walk: every combination, or the
    // integer solutions of rate 0, which every nonzero divisor divides.
    if (kind == listing_kind::integer_solutions && settings.Rechengeschwindigkeit_MCU != 0) {
        list_integer_solutions(out, settings, presc);
        return;
    }
    walk_combinations(out, settings, kind, presc);
}
