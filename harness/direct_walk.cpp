/*
 * Builds a reference listing by brute force, trying each prescaler at each counter length from 1
 * to Nmax. direct_walk_listing hands its walk as a lambda to captured, which supplies the sink and
 * returns the collected text. Lines come out by counter length, then by prescaler, so a bytewise
 * comparison checks their order too.
 */
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "harness/harness.h"
#include "listing/line_variants.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"
#include "output/output.h"

namespace {

// One result line formatted the obvious way, with snprintf from the labels
// of its variant: nothing of the listing's own writers (line_writer,
// put_line, write_result_line), so that a fault in them shows as a
// difference here.
void write_plain_line(output_sink& sink, const line_variant& variant, const combination& c) {
    const std::string_view* label = variant.label;
    char line[256];
    // The labels are string views, so each is printed with its length as the precision instead of
    // relying on a terminating zero.
    const int length = std::snprintf(
        line, sizeof line, "%.*s%" PRId32 "%.*s%" PRId32 "%.*s%" PRId32 "%.*s%" PRId32 "%.*s%" PRId32 "\n",
        static_cast<int>(label[0].size()), label[0].data(), c.f_Toggle,
        static_cast<int>(label[1].size()), label[1].data(), c.Presc,
        static_cast<int>(label[2].size()), label[2].data(), c.Cntr,
        static_cast<int>(label[3].size()), label[3].data(), c.Cntr_preset,
        static_cast<int>(label[4].size()), label[4].data(), c.Postsc);
    // A line that does not fit is the walk's own fault: it stops the run
    // here rather than be compared cut.
    if (length < 0 || static_cast<size_t>(length) >= sizeof line) {
        (void)std::fprintf(stderr, "harness: a line of the plain walk does not fit in its %zu bytes\n", sizeof line);
        std::abort();
    }
    write_text(sink, std::string_view(line, static_cast<size_t>(length)));
}

}  // namespace

std::string direct_walk_listing(const timer_settings& settings, listing_kind kind) {
    return captured("plain walk", [&](output_sink& sink) {
        // Any other mode gives an empty listing, and the table index below stays within 0 to 3.
        if (settings.Prescaler < 1 || settings.Prescaler > 4) return;
        const line_variant& variant =
            line_variants[kind == listing_kind::all_solutions ? 0 : 1][settings.Prescaler - 1];
        const prescaler_list presc = prescaler_sequence(settings);
        const int32_t rate = settings.Rechengeschwindigkeit_MCU;
        // The 64-bit counter lets the loop end at Nmax 2147483647, where a 32-bit one would
        // overflow. A refused write ends the walk early.
        for (int64_t n = 1; presc.count > 0 && n <= settings.Nmax && sink.error_number == 0; ++n) {
            const auto Cntr = static_cast<int32_t>(n);
            for (int i = 0; i < presc.count; ++i) {
                // The product wraps modulo 2^32, which signed multiplication may not do. 65536 *
                // 256 * 256 wraps to 0 and is skipped before it can divide.
                const auto divisor = static_cast<int32_t>(static_cast<uint32_t>(Cntr) *
                                                          static_cast<uint32_t>(presc.value[i]) *
                                                          static_cast<uint32_t>(settings.Postscaler));
                if (divisor == 0) continue;
                // Doubles hold every 32-bit integer exactly, so the remainder is exact: rate
                // 5000000 with divisor 3 leaves 2 and is not listed.
                if (kind == listing_kind::integer_solutions &&
                    !(std::fmod(static_cast<double>(rate), static_cast<double>(divisor)) == 0.0)) {
                    continue;
                }
                // INT32_MIN / -1 overflows, so the negation is done unsigned and gives INT32_MIN
                // again.
                const int32_t f_Toggle =
                    divisor == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(rate))
                                  : rate / divisor;
                write_plain_line(sink, variant,
                                 {f_Toggle, presc.value[i], Cntr, settings.Nmax - Cntr,
                                  settings.Postscaler});
            }
        }
    });
}
