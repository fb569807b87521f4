// What the listing's own files share: the divisor arithmetic, the result
// line and its pieces, and the listing of the integer solutions, which
// list_combinations takes instead of the walk where it can.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "listing/listing.h"
#include "output/output.h"

// ------------------------------------------------------ divisor arithmetic

// The divisor of one combination, Cntr x Presc x Postscaler in 32-bit
// two's-complement arithmetic: unsigned multiplication wraps modulo 2^32,
// and the conversion back to int32_t is two's complement.
inline int32_t combination_divisor(int32_t Cntr, int32_t Presc, int32_t Postscaler) {
    return static_cast<int32_t>(static_cast<uint32_t>(Cntr) * static_cast<uint32_t>(Presc) *
                                static_cast<uint32_t>(Postscaler));
}

// Rate divided by a nonzero divisor, truncating toward zero; INT32_MIN / -1
// wraps to INT32_MIN (the division itself would overflow).
inline int32_t toggle_frequency(int32_t rate, int32_t divisor) {
    if (divisor == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(rate));
    return rate / divisor;
}

// No magnitude up to 2^31 has more positive divisors: the most, 1600,
// belong to 2095133040 = 2^4 * 3^4 * 5 * 7 * 11 * 13 * 17 * 19.
constexpr int max_rate_divisors = 1600;

struct divisor_list {
    uint32_t value[max_rate_divisors];
    int count;
};

// Fills the list with every positive divisor of magnitude (1 to 2^31), in
// no particular order. They always fit: no magnitude has more than
// max_rate_divisors.
void positive_divisors(uint32_t magnitude, divisor_list& list);

// ------------------------------------------------------------ result lines

// A result line is label 0 and f_Toggle, label 1 and Presc, label 2 and
// Cntr, label 3 and Cntr_preset, label 4 and Postsc, then the line end. The
// eight variants differ in their labels only: after the equals sign a blank
// or a comma, and Presc and Postsc with or without a full stop, per piece
// and per row and by no rule, so the table keeps them as written.
constexpr int line_values = 5;
struct line_variant {
    std::string_view label[line_values];
};

// Indexed by kind, then by mode 1 to 4.
inline constexpr line_variant line_variants[2][4] = {
    {   // all_solutions
        {{"f_Toggle= ", ", Presc=,", ", Cntr=,", ", Cntr_preset=,", ", Postsc= "}},
        {{"f_Toggle= ", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
        {{"f_Toggle= ", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc.= "}},
        {{"f_Toggle= ", ", Presc.= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
    },
    {   // integer_solutions
        {{"f_Toggle= ", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
        {{"f_Toggle= ", ", Presc.= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc.= "}},
        {{"f_Toggle=,", ", Presc.=,", ", Cntr= ", ", Cntr_preset= ", ", Postsc.= "}},
        {{"f_Toggle=,", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
    },
};

// The longest label of any variant: the sizes below are measured with it.
constexpr std::string_view longest_label = [] {
    std::string_view longest;
    for (const auto& row : line_variants) {
        for (const line_variant& v : row) {
            for (std::string_view label : v.label) {
                if (label.size() > longest.size()) longest = label;
            }
        }
    }
    return longest;
}();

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

// ------------------------------------------------------------------ rooms
//
// Every piece and every line is written by steps, each a text, a number or
// a piece copied whole, through a cursor. Each writer's steps are written
// once, as a template over the cursor: the byte cursor writes the bytes,
// and the reach cursor runs the same steps at compile time over the most
// each step can move on and write, which gives the room the writer needs.
// So the sizes follow from the writers, and an edit to a writer resizes its
// room. Where TIMERRECHNER_CHECK_ROOMS is defined (debug and sanitizer
// builds), the byte cursor checks every step against the end of its room.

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

// ------------------------------------------------------------ the line writer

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

// ------------------------------------------- the integer solutions' listing

// The integer solutions of a rate other than 0, found from the rate's
// divisors in time proportional to the lines listed. (Rate 0 is divided by
// every nonzero divisor: its listing is the walk's.)
void list_integer_solutions(output_sink& out, const timer_settings& settings,
                            const prescaler_list& presc);
