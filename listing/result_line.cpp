#include "listing.h"

namespace {

using namespace std::string_view_literals;

// Indexed by kind, then by mode 1 to 4. The punctuation differs per piece
// and per row and follows no rule, so it is kept as written.
constexpr line_variant variants[2][4] = {
    {   // all_solutions
        {{"f_Toggle= "sv, ", Presc=,"sv, ", Cntr=,"sv, ", Cntr_preset=,"sv, ", Postsc= "sv}},
        {{"f_Toggle= "sv, ", Presc= "sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc= "sv}},
        {{"f_Toggle= "sv, ", Presc= "sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc.= "sv}},
        {{"f_Toggle= "sv, ", Presc.= "sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc= "sv}},
    },
    {   // integer_solutions
        {{"f_Toggle= "sv, ", Presc= "sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc= "sv}},
        {{"f_Toggle= "sv, ", Presc.= "sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc.= "sv}},
        {{"f_Toggle=,"sv, ", Presc.=,"sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc.= "sv}},
        {{"f_Toggle=,"sv, ", Presc= "sv, ", Cntr= "sv, ", Cntr_preset= "sv, ", Postsc= "sv}},
    },
};

// Every label and value together stay well inside one reserved line.
static_assert(5 * (15 + 11) + 1 <= max_line_length);

}  // namespace

const line_variant& result_line_variant(listing_kind kind, int32_t Prescaler) {
    return variants[kind == listing_kind::all_solutions ? 0 : 1][Prescaler - 1];
}

void write_result_line(output_sink& out, listing_kind kind, int32_t Prescaler,
                       const combination& c) {
    if (Prescaler < 1 || Prescaler > 4 || !reserve_line(out)) return;
    const line_variant& v = result_line_variant(kind, Prescaler);
    char* at = out.buffer + out.used;
    at = put_number(put_text(at, v.label[0]), c.f_Toggle);
    at = put_number(put_text(at, v.label[1]), c.Presc);
    at = put_number(put_text(at, v.label[2]), c.Cntr);
    at = put_number(put_text(at, v.label[3]), c.Cntr_preset);
    at = put_number(put_text(at, v.label[4]), c.Postsc);
    *at++ = '\n';
    out.used = static_cast<size_t>(at - out.buffer);
}
