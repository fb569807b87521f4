/*
 * Builds result lines from ready-made pieces, so text that stays the same is formatted once.
 * start_lines must run first, since the other pieces take their labels from what it stores in the
 * line_writer. For runs in which Cntr rises while Cntr_preset falls, start_counting records where
 * both numbers lie in the text and carry_counter then edits their digits in place.
 */
#include <cstddef>
#include <cstdint>

#include "listing/line_rooms.h"
#include "listing/line_variants.h"
#include "listing/line_writer.h"
#include "listing/listing.h"
#include "listing/plain_walk.h"
#include "output/output.h"

namespace {

// Adds one to the decimal digits [first, last); false when they were all
// 9s, as the value needs a digit more.
bool count_up(const char* first, char* last) {
    // The carry runs from the right: 199 becomes 200, while 99 ends as 00 and returns false.
    for (char* digit = last; digit != first;) {
        --digit;
        if (*digit != '9') {
            ++*digit;
            return true;
        }
        *digit = '0';
    }
    return false;
}

// Takes one from the decimal digits [first, last) of a value above 0;
// false when the value needs a digit fewer (or was 0).
bool count_down(const char* first, char* last) {
    for (char* digit = last; digit != first;) {
        --digit;
        if (*digit != '0') {
            --*digit;
            // A leading digit that falls to 0 means a digit fewer: 10 becomes 09 and returns
            // false. A lone digit may reach 0, so 1 becomes 0 and returns true.
            return *digit != '0' || digit != first || last - first == 1;
        }
        *digit = '9';
    }
    return false;
}

}  // namespace

void start_lines(line_writer& lines, listing_kind kind, int32_t Prescaler, int32_t Postsc) {
    // Prescaler - 1 is the index, so the mode must already be 1 to 4; write_result_line checks
    // that before it calls.
    lines.variant = &line_variants[kind == listing_kind::all_solutions ? 0 : 1][Prescaler - 1];
    fill_piece(lines.counter_label, label_steps{}, lines.variant->label[2]);
    fill_piece(lines.preset_label, label_steps{}, lines.variant->label[3]);
    fill_piece(lines.ending, ending_steps{}, lines.variant->label[4], Postsc);
    lines.counter.length = 0;
}

void set_toggle_piece(value_piece& piece, const line_writer& lines, int32_t f_Toggle) {
    fill_piece(piece, value_steps{}, lines.variant->label[0], f_Toggle);
}

void set_prescaler_piece(value_piece& piece, const line_writer& lines, int32_t Presc) {
    fill_piece(piece, value_steps{}, lines.variant->label[1], Presc);
}

void set_counter(line_writer& lines, int32_t Cntr, int32_t Cntr_preset) {
    fill_piece(lines.counter, counter_steps{}, lines.counter_label, Cntr, lines.preset_label,
               Cntr_preset, lines.ending);
}

void start_counting(line_writer& lines, int32_t Cntr, int32_t Cntr_preset) {
    set_counter(lines, Cntr, Cntr_preset);
    lines.Cntr = Cntr;
    lines.Cntr_preset = Cntr_preset;
    // The preset's digits end where the ending starts; Cntr's end where
    // the preset's label starts.
    lines.preset_end = lines.counter.length - lines.ending.length;
    // Formatted only to measure its width: a preset of 247 starts 3 characters before preset_end.
    char digits[max_number_length];
    const auto preset_digits = static_cast<size_t>(put_number(digits, Cntr_preset) - digits);
    lines.preset_start = lines.preset_end - preset_digits;
    lines.Cntr_end = lines.preset_start - lines.preset_label.length;
}

void carry_counter(line_writer& lines) {
    ++lines.Cntr;
    --lines.Cntr_preset;
    char* const text = lines.counter.text;
    // On false the digits have the wrong width, and a failed count_up skips count_down.
    // start_counting then rewrites the whole piece from the two integers, which are already
    // stepped.
    if (!count_up(text + lines.counter_label.length, text + lines.Cntr_end) ||
        !count_down(text + lines.preset_start, text + lines.preset_end)) {
        start_counting(lines, lines.Cntr, lines.Cntr_preset);
    }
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
