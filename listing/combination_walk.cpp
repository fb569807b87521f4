#include <cstring>

#include "listing.h"

namespace {

// A piece of a line that stays the same over many lines, formatted once.
struct text_piece {
    char text[64];
    size_t length;
};

void set_piece(text_piece& piece, std::string_view label, int32_t value) {
    piece.length = static_cast<size_t>(put_number(put_text(piece.text, label), value) - piece.text);
}

}  // namespace

void walk_combinations(output_sink& out, const timer_settings& settings, listing_kind kind,
                       const prescaler_list& presc) {
    const int32_t rate = settings.Rechengeschwindigkeit_MCU;
    const bool every = kind == listing_kind::all_solutions;
    const line_variant& v = result_line_variant(kind, settings.Prescaler);

    // The prescaler pieces are the same for every counter length, and the
    // pieces from Cntr to the line end for every prescaler of one length.
    text_piece presc_piece[max_prescalers];
    for (int i = 0; i < presc.count; ++i) set_piece(presc_piece[i], v.label[1], presc.value[i]);
    text_piece postsc_piece;
    set_piece(postsc_piece, v.label[4], settings.Postscaler);
    postsc_piece.text[postsc_piece.length++] = '\n';

    // The counter length runs in 64 bits so that an Nmax of INT32_MAX ends.
    for (int64_t n = 1; n <= settings.Nmax && out.error_number == 0; ++n) {
        const auto Cntr = static_cast<int32_t>(n);
        text_piece counter_piece;
        set_piece(counter_piece, v.label[2], Cntr);
        char* end = put_number(put_text(counter_piece.text + counter_piece.length, v.label[3]),
                               settings.Nmax - Cntr);
        end = put_text(end, {postsc_piece.text, postsc_piece.length});
        counter_piece.length = static_cast<size_t>(end - counter_piece.text);

        for (int i = 0; i < presc.count; ++i) {
            const int32_t divisor = combination_divisor(Cntr, presc.value[i], settings.Postscaler);
            if (divisor == 0) continue;
            if (!every && !divides(rate, divisor)) continue;
            if (!reserve_line(out)) return;
            char* at = out.buffer + out.used;
            at = put_number(put_text(at, v.label[0]), toggle_frequency(rate, divisor));
            at = put_text(at, {presc_piece[i].text, presc_piece[i].length});
            at = put_text(at, {counter_piece.text, counter_piece.length});
            out.used = static_cast<size_t>(at - out.buffer);
        }
    }
}

void list_combinations(output_sink& out, const timer_settings& settings, listing_kind kind) {
    const prescaler_list presc = prescaler_sequence(settings);
    if (presc.count == 0 || settings.Nmax < 1) return;
    if (kind == listing_kind::integer_solutions && list_integer_solutions(out, settings, presc)) {
        return;
    }
    walk_combinations(out, settings, kind, presc);
}
