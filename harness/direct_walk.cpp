/*
 * Builds a listing by brute force, trying the prescalers in turn for each counter length from 1 up
 * to Nmax. Combinations that pass the divisor checks go to the sink that captured provides, and a
 * sink error ends the walk.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "harness/harness.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"
#include "output/output.h"

std::string direct_walk_listing(const timer_settings& settings, listing_kind kind) {
    return captured("plain walk", [&](output_sink& sink) {
        const prescaler_list presc = prescaler_sequence(settings);
        const int32_t rate = settings.Rechengeschwindigkeit_MCU;
        // The 64-bit n can step past an Nmax of 2147483647 and end the loop.
        for (int64_t n = 1; presc.count > 0 && n <= settings.Nmax && sink.error_number == 0; ++n) {
            const auto Cntr = static_cast<int32_t>(n);
            for (int i = 0; i < presc.count; ++i) {
                // Unsigned factors make the product wrap modulo 2^32 without undefined behaviour:
                // 65536 * 65536 * 1 becomes 0, which is skipped.
                const auto divisor = static_cast<int32_t>(static_cast<uint32_t>(Cntr) *
                                                          static_cast<uint32_t>(presc.value[i]) *
                                                          static_cast<uint32_t>(settings.Postscaler));
                if (divisor == 0) continue;
                if (kind == listing_kind::integer_solutions &&
                    !(std::fmod(static_cast<double>(rate), static_cast<double>(divisor)) == 0.0)) {
                    continue;
                }
                // INT32_MIN / -1 overflows, so -1 negates in unsigned arithmetic, giving INT32_MIN
                // again.
                const int32_t f_Toggle =
                    divisor == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(rate))
                                  : rate / divisor;
                write_result_line(sink, kind, settings.Prescaler,
                                  {f_Toggle, presc.value[i], Cntr, settings.Nmax - Cntr,
                                   settings.Postscaler});
            }
        }
    });
}
