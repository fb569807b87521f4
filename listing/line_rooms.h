// The rooms of the result lines: how many bytes each piece of a line, and
// a whole line in the output buffer, may need, worked out at compile time
// from the steps that write them.
//
// Every piece and every line is written by steps, each a text, a number or
// a piece copied whole, through a cursor. Each writer's steps are written
// once, as a template over the cursor: the byte cursor writes the bytes,
// and the reach cursor runs the same steps at compile time over the most
// each step can move on and write, which gives the room the writer needs.
// So the sizes follow from the writers, and an edit to a writer resizes its
// room. Where TIMERRECHNER_CHECK_ROOMS is defined (debug and sanitizer
// builds), the byte cursor checks every step against the end of its room.
//
// A worked example, the line
//
//     f_Toggle=,100, Presc.=,1, Cntr= 1, Cntr_preset= 3, Postsc.= 1\n
//
// of the integer solutions in mode 3. A text moves on and writes its
// length; a number moves on and writes at most max_number_length (11)
// bytes; a piece moves on at most its longest text and writes its whole
// capacity. Every label is measured as the longest one, ", Cntr_preset=,"
// (15 bytes):
//
//   label piece, label 2 or 3 (", Cntr= "):
//       label                     moves 15, writes 15      -> at most 15, room 16
//   value piece, the toggle ("f_Toggle=,100") or the prescaler (", Presc.=,1"):
//       label 15, number 11       moves 26, writes 26      -> at most 26, room 32
//   ending piece (", Postsc.= 1\n"):
//       label 15, number 11, "\n" moves 27, writes 27      -> at most 27, room 32
//   counter piece (", Cntr= 1, Cntr_preset= 3, Postsc.= 1\n"):
//       label piece   at 0:  writes to 16, moves to 15
//       Cntr          at 15: writes to 26, moves to 26
//       label piece   at 26: writes to 42, moves to 41
//       Cntr_preset   at 41: writes to 52, moves to 52
//       ending piece  at 52: writes to 84, moves to 79  -> at most 79, room 96
//   the line:
//       toggle piece  at 0:  writes to 32, moves to 26
//       prescaler     at 26: writes to 58, moves to 52
//       counter piece at 52: writes to 148, moves to 131  -> line_room 148
//
// (a room is padded to whole 16 bytes for the copies; line_room is not, as
// nothing copies a line whole). The line itself is 62 bytes: its toggle
// piece 13 of 32, its prescaler piece 11 of 32, its counter piece 38 of 96.
// Written into the output buffer it needs room for 148, as the copy of the
// counter piece's padding may reach that far.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "listing/line_variants.h"
#include "output/output.h"

// A piece of a line, formatted once and copied into every line that shares
// it. A piece is copied whole, its padding included, which is cheaper than
// a copy of the exact length; only `length` bytes count (at most
// MaxLength), and the next copy or value is written over the padding.
template <size_t MaxLength, size_t Capacity>
struct line_piece {
    static constexpr size_t max_length = MaxLength;
    static constexpr size_t capacity = Capacity;
    char text[Capacity];
    size_t length;
};

// What the steps so far can have done at most: moved on, and written.
struct reach_cursor {
    size_t length;   // the most that the steps move on: the longest text
    size_t room;     // the farthest that any step writes
};

constexpr void advance(reach_cursor& c, size_t moves, size_t writes) {
    c.room = std::max(c.room, c.length + writes);
    c.length += moves;
}
constexpr void step(reach_cursor& c, std::string_view text) {
    advance(c, text.size(), text.size());
}
constexpr void step(reach_cursor& c, int32_t /*value*/) {
    advance(c, max_number_length, max_number_length);
}
template <size_t MaxLength, size_t Capacity>
constexpr void step(reach_cursor& c, const line_piece<MaxLength, Capacity>& /*piece*/) {
    advance(c, MaxLength, Capacity);
}

template <typename Steps>
constexpr reach_cursor reach_of(Steps steps) {
    reach_cursor c{};
    steps(c);
    return c;
}

#ifdef TIMERRECHNER_CHECK_ROOMS
inline void check_room(bool fits) {
    if (!fits) {
        (void)std::fputs("timerrechner: a result line outgrew its room\n", stderr);
        std::abort();
    }
}
#else
inline void check_room(bool /*fits*/) {}
#endif

// Where the next step writes, and the end of its room.
struct byte_cursor {
    char* at;
    const char* end;
};

inline void fits(const byte_cursor& c, size_t writes) {
    check_room(writes <= static_cast<size_t>(c.end - c.at));
}
inline void step(byte_cursor& c, std::string_view text) {
    fits(c, text.size());
    c.at = put_text(c.at, text);
}
inline void step(byte_cursor& c, int32_t value) {
    fits(c, max_number_length);
    c.at = put_number(c.at, value);
}
template <size_t MaxLength, size_t Capacity>
void step(byte_cursor& c, const line_piece<MaxLength, Capacity>& piece) {
    fits(c, Capacity);
    std::memcpy(c.at, piece.text, Capacity);
    c.at += piece.length;
}

constexpr size_t padded(size_t size) {
    return (size + 15) / 16 * 16;
}

// The piece that a writer's steps fill: as long as their longest text, and
// room for all they write, padded to whole 16-byte copies.
template <typename Steps>
using piece_of = line_piece<reach_of(Steps{}).length, padded(reach_of(Steps{}).room)>;

// The writers of the pieces; measured over the longest label, they fit
// every label of the variants.
struct label_steps {
    template <typename Cursor>
    constexpr void operator()(Cursor& c, std::string_view label = longest_label) const {
        step(c, label);
    }
};
struct value_steps {
    template <typename Cursor>
    constexpr void operator()(Cursor& c, std::string_view label = longest_label,
                              int32_t value = 0) const {
        step(c, label);
        step(c, value);
    }
};
struct ending_steps {   // label 4, Postsc and the line end
    template <typename Cursor>
    constexpr void operator()(Cursor& c, std::string_view label = longest_label,
                              int32_t Postsc = 0) const {
        step(c, label);
        step(c, Postsc);
        step(c, std::string_view("\n"));
    }
};
using label_piece = piece_of<label_steps>;
using value_piece = piece_of<value_steps>;
using ending_piece = piece_of<ending_steps>;

// Cntr, Cntr_preset and the line's ending.
struct counter_steps {
    template <typename Cursor>
    constexpr void operator()(Cursor& c, const label_piece& counter_label = {}, int32_t Cntr = 0,
                              const label_piece& preset_label = {}, int32_t Cntr_preset = 0,
                              const ending_piece& ending = {}) const {
        step(c, counter_label);
        step(c, Cntr);
        step(c, preset_label);
        step(c, Cntr_preset);
        step(c, ending);
    }
};
using counter_piece = piece_of<counter_steps>;

// A line: the toggle piece, the prescaler piece and the counter piece.
struct line_steps {
    template <typename Cursor>
    constexpr void operator()(Cursor& c, const value_piece& toggle = {},
                              const value_piece& prescaler = {},
                              const counter_piece& counter = {}) const {
        step(c, toggle);
        step(c, prescaler);
        step(c, counter);
    }
};
// One line's room in the output buffer.
constexpr size_t line_room = reach_of(line_steps{}).room;
static_assert(line_room <= output_buffer_size, "room_for could never give a line its room");

// Writes a piece by its steps, in its own room.
template <typename Piece, typename Steps, typename... Values>
void fill_piece(Piece& piece, Steps steps, const Values&... values) {
    byte_cursor c{piece.text, piece.text + Piece::capacity};
    steps(c, values...);
    piece.length = static_cast<size_t>(c.at - piece.text);
    check_room(piece.length <= Piece::max_length);
}
