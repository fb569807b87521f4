// What the listing's own files share: the divisor arithmetic, the result
// line and its pieces, and the listing of the integer solutions, which
// list_combinations takes instead of the walk where it can.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

constexpr size_t longest_label = [] {
    size_t longest = 0;
    for (const auto& row : line_variants) {
        for (const line_variant& v : row) {
            for (std::string_view label : v.label) longest = std::max(longest, label.size());
        }
    }
    return longest;
}();

// A label and its value.
constexpr size_t labelled_value_length = longest_label + max_number_length;

// A piece of a line, formatted once and copied into every line that shares
// it. The one rule of the pieces: a piece copy writes the piece's whole
// capacity, padding included, which is cheaper than a copy of the exact
// length; only `length` bytes count, and the next copy or value is written
// over the padding. So wherever pieces are copied one after another, the
// room must hold the longest texts before the last copy and the whole
// capacity of the last.
template <size_t Capacity>
struct line_piece {
    char text[Capacity];
    size_t length;
};

constexpr size_t padded(size_t size) {
    return (size + 15) / 16 * 16;
}

// The room that copies take: the texts before the last, then the last
// piece's whole capacity.
constexpr size_t copies_room(size_t texts_before, size_t last_capacity) {
    return texts_before + last_capacity;
}

// A label and value, or label 4, Postsc and the line end.
using value_piece = line_piece<padded(labelled_value_length + 1)>;
static_assert(sizeof(value_piece::text) >= labelled_value_length + 1);

// Cntr, Cntr_preset and the line's ending: label 2 copied whole and Cntr,
// label 3 copied whole and Cntr_preset, then the ending copied whole.
using counter_piece = line_piece<padded(2 * labelled_value_length + sizeof(value_piece::text))>;
static_assert(sizeof(counter_piece::text) >=
              copies_room(2 * labelled_value_length, sizeof(value_piece::text)));

// One line's room in the output buffer: the toggle and prescaler pieces,
// each a label and a value, then the counter piece copied whole.
constexpr size_t line_room = 2 * labelled_value_length + sizeof(counter_piece::text);
static_assert(line_room >= copies_room(2 * labelled_value_length, sizeof(counter_piece::text)));
static_assert(line_room < output_buffer_size);

// The result lines of one listing. A line is copied together from three
// pieces, each formatted once and reused by every line that shares it: the
// toggle piece (f_Toggle), the prescaler piece (Presc) and the counter
// piece (Cntr, Cntr_preset, and the ending, which is the same for the
// whole listing). The full 16-bit listing takes 3.8 ms so, 19.9 ms with
// every line formatted whole.
struct line_writer {
    const line_variant* variant;
    value_piece counter_label;   // label 2
    value_piece preset_label;    // label 3
    value_piece ending;          // label 4, Postsc and the line end
    counter_piece counter;       // of the counter length set last
};

// Starts the lines of a kind and mode (1 to 4) with their postscaler.
void start_lines(line_writer& lines, listing_kind kind, int32_t Prescaler, int32_t Postsc);
void set_toggle_piece(value_piece& piece, const line_writer& lines, int32_t f_Toggle);
void set_prescaler_piece(value_piece& piece, const line_writer& lines, int32_t Presc);
void set_counter(line_writer& lines, int32_t Cntr, int32_t Cntr_preset);

// Copies a piece whole to `at` and returns the end of its text.
template <size_t Capacity>
char* put_piece(char* at, const line_piece<Capacity>& piece) {
    std::memcpy(at, piece.text, Capacity);
    return at + piece.length;
}

// Writes one line from its pieces; false once a write has failed. Inline,
// as it runs once a line.
inline bool put_line(output_sink& out, const value_piece& toggle, const value_piece& prescaler,
                     const line_writer& lines) {
    char* at = room_for(out, line_room);
    if (at == nullptr) return false;
    commit(out, put_piece(put_piece(put_piece(at, toggle), prescaler), lines.counter));
    return true;
}

// ------------------------------------------- the integer solutions' listing

// The integer solutions of a rate other than 0, found from the rate's
// divisors in time proportional to the lines listed. (Rate 0 is divided by
// every nonzero divisor: its listing is the walk's.)
void list_integer_solutions(output_sink& out, const timer_settings& settings,
                            const prescaler_list& presc);
