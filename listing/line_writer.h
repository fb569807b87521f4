// The writer of a listing's result lines: each line copied together from
// pieces formatted once (listing/line_rooms.h), in the variant of the
// listing's kind and mode (listing/line_variants.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "listing/line_rooms.h"
#include "listing/line_variants.h"
#include "listing/listing.h"
#include "output/output.h"

// The result lines of one listing. A line is copied together from three
// pieces, each formatted once and reused by every line that shares it: the
// toggle piece (f_Toggle), the prescaler piece (Presc) and the counter
// piece (Cntr, Cntr_preset, and the ending, which is the same for the
// whole listing).
struct line_writer {
    const line_variant* variant;
    label_piece counter_label;   // label 2
    label_piece preset_label;    // label 3
    ending_piece ending;         // label 4, Postsc and the line end
    counter_piece counter;       // of the counter length set last
    // Where the counter piece's two numbers are, once start_counting has
    // set it, for next_counter: the digits of Cntr, then of Cntr_preset.
    int32_t Cntr;
    int32_t Cntr_preset;
    size_t Cntr_end;
    size_t preset_start;
    size_t preset_end;
};

// Starts the lines of a kind and mode (1 to 4) with their postscaler.
void start_lines(line_writer& lines, listing_kind kind, int32_t Prescaler, int32_t Postsc);
void set_toggle_piece(value_piece& piece, const line_writer& lines, int32_t f_Toggle);
void set_prescaler_piece(value_piece& piece, const line_writer& lines, int32_t Presc);
void set_counter(line_writer& lines, int32_t Cntr, int32_t Cntr_preset);

// For a walk over the counter lengths one by one: start_counting sets the
// counter piece of a counter length of 1 or more and a preset of 0 or more,
// and next_counter moves it on by one (Cntr one up, Cntr_preset one down,
// which must stay 0 or more), mostly by a digit or two in place.
void start_counting(line_writer& lines, int32_t Cntr, int32_t Cntr_preset);
// The carries of next_counter, and a new number of digits.
void carry_counter(line_writer& lines);
// Inline, as it runs once a counter length: mostly only the last digit of
// each number changes.
inline void next_counter(line_writer& lines) {
    char& Cntr_last = lines.counter.text[lines.Cntr_end - 1];
    char& preset_last = lines.counter.text[lines.preset_end - 1];
    if (Cntr_last == '9' || preset_last == '0') {
        carry_counter(lines);
        return;
    }
    ++Cntr_last;
    --preset_last;
    ++lines.Cntr;
    --lines.Cntr_preset;
}

// Writes one line from its pieces; false once a write has failed. Inline,
// as it runs once a line.
inline bool put_line(output_sink& out, const value_piece& toggle, const value_piece& prescaler,
                     const line_writer& lines) {
    char* at = room_for(out, line_room);
    if (at == nullptr) return false;
    byte_cursor c{at, at + line_room};
    line_steps{}(c, toggle, prescaler, lines.counter);
    commit(out, c.at);
    return true;
}
