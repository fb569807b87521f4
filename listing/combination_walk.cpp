#include "listing/listing_private.h"

namespace {

// Saves a walk of up to 19 billion combinations that lists nothing: false
// when every prescaler's divisor is 0 (postscaler 0, or a product that wraps to 0).
bool some_divisor_nonzero(const timer_settings& settings, const prescaler_list& presc) {
    for (int i = 0; i < presc.count; ++i) {
        if (combination_divisor(1, presc.value[i], settings.Postscaler) != 0) return true;
    }
    return false;
}

// Saves a division a line in the power-of-two modes: while base x 256 stays
// inside 32 bits (base = Cntr x Postscaler), no divisor wraps and
// rate / (base x 2^i) is (rate / base) / 2^i, truncated. False otherwise.
bool shifted_quotients(int32_t rate, int64_t base, int count, int32_t* quotient) {
    if (base == 0 || base >= (int64_t{1} << 23) || base <= -(int64_t{1} << 23)) return false;
    // Only -1 needs 64 bits: INT32_MIN / -1 leaves the 32-bit range.
    const int64_t q = base == -1 ? -int64_t{rate} : int64_t{rate / static_cast<int32_t>(base)};
    for (int i = 0; i < count; ++i) {
        const int64_t shifted = q >= 0 ? q >> i : -((-q) >> i);
        // Wraps only for INT32_MIN / -1, as the division itself does.
        quotient[i] = static_cast<int32_t>(static_cast<uint32_t>(shifted));
    }
    return true;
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

// Visits every combination (Nmax x prescalers) and lists those of the kind.
void walk_combinations(output_sink& out, const timer_settings& settings, listing_kind kind,
                       const prescaler_list& presc) {
    if (!some_divisor_nonzero(settings, presc)) return;
    const int32_t rate = settings.Rechengeschwindigkeit_MCU;
    line_writer lines;
    start_lines(lines, kind, settings.Prescaler, settings.Postscaler);
    value_piece prescalers[max_prescalers];
    for (int i = 0; i < presc.count; ++i) set_prescaler_piece(prescalers[i], lines, presc.value[i]);
    toggle_cache toggles[max_prescalers] = {};
    int32_t quotient[max_prescalers];

    // The counter length runs in 64 bits, so that an Nmax of INT32_MAX ends.
    for (int64_t n = 1; n <= settings.Nmax; ++n) {
        const auto Cntr = static_cast<int32_t>(n);
        set_counter(lines, Cntr, settings.Nmax - Cntr);
        const bool shifted =
            settings.Prescaler != 4 &&
            shifted_quotients(rate, n * settings.Postscaler, presc.count, quotient);
        for (int i = 0; i < presc.count; ++i) {
            const int32_t divisor = combination_divisor(Cntr, presc.value[i], settings.Postscaler);
            if (!is_listed(kind, rate, divisor)) continue;
            const int32_t f_Toggle = shifted ? quotient[i] : toggle_frequency(rate, divisor);
            cache_toggle(toggles[i], lines, f_Toggle);
            if (!put_line(out, toggles[i].piece, prescalers[i], lines)) return;
        }
    }
}

}  // namespace

void list_combinations(output_sink& out, const timer_settings& settings, listing_kind kind) {
    const prescaler_list presc = prescaler_sequence(settings);
    if (presc.count == 0 || settings.Nmax < 1) return;
    if (kind == listing_kind::integer_solutions && list_integer_solutions(out, settings, presc)) {
        return;
    }
    walk_combinations(out, settings, kind, presc);
}
