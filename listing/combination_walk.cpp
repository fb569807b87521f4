#include <cmath>
#include <cstdint>

#include "listing.h"

namespace {

// The rate is divided exactly by the divisor. Both are exact in double, so
// fmod decides exact integer divisibility, negative values included; a
// zero divisor gives NaN, which never compares equal.
bool divides_exactly(int32_t rate, int32_t divisor) {
    return std::fmod(static_cast<double>(rate), static_cast<double>(divisor)) == 0.0;
}

}  // namespace

void list_combinations(output_sink& out, const timer_settings& settings,
                       listing_kind kind) {
    const prescaler_list presc = prescaler_sequence(settings);
    if (presc.count == 0 || settings.Nmax < 1) return;
    const int32_t rate = settings.Rechengeschwindigkeit_MCU;
    // The counter length runs in 64 bits so that an Nmax of INT32_MAX ends.
    for (int64_t n = 1; n <= settings.Nmax && out.error_number == 0; ++n) {
        const auto Cntr = static_cast<int32_t>(n);
        for (int i = 0; i < presc.count; ++i) {
            const int32_t divisor = combination_divisor(Cntr, presc.value[i], settings.Postscaler);
            if (divisor == 0) continue;
            if (kind == listing_kind::integer_solutions && !divides_exactly(rate, divisor)) continue;
            const combination c{toggle_frequency(rate, divisor), presc.value[i], Cntr,
                                settings.Nmax - Cntr, settings.Postscaler};
            write_result_line(out, kind, settings.Prescaler, c);
        }
    }
}
