#include "listing/listing_private.h"

namespace {

template <size_t Capacity>
void set_piece(line_piece<Capacity>& piece, const char* end) {
    piece.length = static_cast<size_t>(end - piece.text);
}

void set_label_piece(value_piece& piece, std::string_view label) {
    set_piece(piece, put_text(piece.text, label));
}

void set_value_piece(value_piece& piece, std::string_view label, int32_t value) {
    set_piece(piece, put_number(put_text(piece.text, label), value));
}

}  // namespace

void start_lines(line_writer& lines, listing_kind kind, int32_t Prescaler, int32_t Postsc) {
    lines.variant = &line_variants[kind == listing_kind::all_solutions ? 0 : 1][Prescaler - 1];
    set_label_piece(lines.counter_label, lines.variant->label[2]);
    set_label_piece(lines.preset_label, lines.variant->label[3]);
    set_value_piece(lines.ending, lines.variant->label[4], Postsc);
    lines.ending.text[lines.ending.length++] = '\n';
    lines.counter.length = 0;
}

void set_toggle_piece(value_piece& piece, const line_writer& lines, int32_t f_Toggle) {
    set_value_piece(piece, lines.variant->label[0], f_Toggle);
}

void set_prescaler_piece(value_piece& piece, const line_writer& lines, int32_t Presc) {
    set_value_piece(piece, lines.variant->label[1], Presc);
}

void set_counter(line_writer& lines, int32_t Cntr, int32_t Cntr_preset) {
    char* at = put_number(put_piece(lines.counter.text, lines.counter_label), Cntr);
    at = put_number(put_piece(at, lines.preset_label), Cntr_preset);
    set_piece(lines.counter, put_piece(at, lines.ending));
}

void write_result_line(output_sink& out, listing_kind kind, int32_t Prescaler,
                       const combination& c) {
    if (Prescaler < 1 || Prescaler > 4) return;
    line_writer lines;
    start_lines(lines, kind, Prescaler, c.Postsc);
    value_piece toggle;
    value_piece prescaler;
    set_toggle_piece(toggle, lines, c.f_Toggle);
    set_prescaler_piece(prescaler, lines, c.Presc);
    set_counter(lines, c.Cntr, c.Cntr_preset);
    put_line(out, toggle, prescaler, lines);
}
