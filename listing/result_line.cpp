#include <cinttypes>

#include "listing.h"

namespace {

// The five pieces of one line variant; each holds one value.
struct line_variant {
    const char* piece[5];
};

// Indexed by kind, then by mode 1 to 4. The punctuation differs per piece
// and per row and follows no rule, so it is kept as written.
constexpr line_variant variants[2][4] = {
    {   // all_solutions
        {{"f_Toggle= %" PRId32, ", Presc=,%" PRId32, ", Cntr=,%" PRId32, ", Cntr_preset=,%" PRId32, ", Postsc= %" PRId32 "\n"}},
        {{"f_Toggle= %" PRId32, ", Presc= %" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc= %" PRId32 "\n"}},
        {{"f_Toggle= %" PRId32, ", Presc= %" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc.= %" PRId32 "\n"}},
        {{"f_Toggle= %" PRId32, ", Presc.= %" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc= %" PRId32 "\n"}},
    },
    {   // integer_solutions
        {{"f_Toggle= %" PRId32, ", Presc= %" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc= %" PRId32 "\n"}},
        {{"f_Toggle= %" PRId32, ", Presc.= %" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc.= %" PRId32 "\n"}},
        {{"f_Toggle=,%" PRId32, ", Presc.=,%" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc.= %" PRId32 "\n"}},
        {{"f_Toggle=,%" PRId32, ", Presc= %" PRId32, ", Cntr= %" PRId32, ", Cntr_preset= %" PRId32, ", Postsc= %" PRId32 "\n"}},
    },
};

}  // namespace

void write_result_line(output_sink& out, listing_kind kind, int32_t Prescaler,
                       const combination& c) {
    if (out.error_number != 0 || Prescaler < 1 || Prescaler > 4) return;
    const line_variant& v =
        variants[kind == listing_kind::all_solutions ? 0 : 1][Prescaler - 1];
    const int32_t value[5] = {c.f_Toggle, c.Presc, c.Cntr, c.Cntr_preset, c.Postsc};
    for (int i = 0; i < 5; ++i) write_value(out, v.piece[i], value[i]);
}
