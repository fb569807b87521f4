#include <cstring>

#include "listing.h"

namespace {

// A piece of a line that stays the same over many lines, formatted once.
// The walk copies whole pieces, padding included, which is cheaper than a
// copy of the exact length; only `length` bytes count.
template <size_t Size>
struct text_piece {
    char text[Size];
    size_t length;
};

template <size_t Size>
void set_piece(text_piece<Size>& piece, std::string_view label, int32_t value) {
    piece.length = static_cast<size_t>(put_number(put_text(piece.text, label), value) - piece.text);
}

template <size_t Size>
char* put_piece(char* at, const text_piece<Size>& piece) {
    std::memcpy(at, piece.text, Size);
    return at + piece.length;
}

using value_piece = text_piece<32>;
using counter_piece = text_piece<80>;
// One line's worth of whole pieces fits one reserved line.
static_assert(2 * sizeof(value_piece::text) + sizeof(counter_piece::text) <= max_line_length);

// The first piece of a line, label and f_Toggle, for one prescaler. Over
// long counters the quotient often stays the same from one counter length
// to the next, and the piece is formatted again only when it changes.
struct quotient_piece {
    value_piece piece;
    int32_t value;
};

void set_quotient(quotient_piece& q, std::string_view label, int32_t value) {
    if (q.piece.length != 0 && q.value == value) return;
    set_piece(q.piece, label, value);
    q.value = value;
}

// The quotients of one counter length for the prescalers 1, 2, 4, ...:
// when Cntr x Postscaler x 256 stays inside 32 bits, no divisor wraps and
// rate / (b x 2^i) is (rate / b) / 2^i, truncated, so one division serves
// the whole counter length. Returns false when a divisor may wrap.
bool shifted_quotients(int32_t rate, int64_t base, int count, int32_t* quotient) {
    if (base == 0 || base >= (int64_t{1} << 23) || base <= -(int64_t{1} << 23)) return false;
    // Only -1 needs 64 bits: INT32_MIN / -1 leaves the 32-bit range.
    const int64_t q = base == -1 ? -int64_t{rate} : int64_t{rate / static_cast<int32_t>(base)};
    for (int i = 0; i < count; ++i) {
        const int64_t shifted = q >= 0 ? q >> i : -((-q) >> i);
        // Wraps only for INT32_MIN / -1, as the division itself does.
        quotient[i] = static_cast<int32_t>(static_cast<uint32_t>(shifted));
    }
    return true;
}

}  // namespace

void walk_combinations(output_sink& out, const timer_settings& settings, listing_kind kind,
                       const prescaler_list& presc) {
    // A prescaler whose product with the postscaler wraps to 0 has a zero
    // divisor at every counter length. When all of them do, nothing is
    // listed, and the walk would visit up to 19 billion combinations for
    // it.
    bool any_divisor = false;
    for (int i = 0; i < presc.count; ++i) {
        any_divisor = any_divisor || combination_divisor(1, presc.value[i], settings.Postscaler) != 0;
    }
    if (!any_divisor) return;

    const int32_t rate = settings.Rechengeschwindigkeit_MCU;
    const bool every = kind == listing_kind::all_solutions;
    const bool powers_of_two = settings.Prescaler != 4;
    const line_variant& v = result_line_variant(kind, settings.Prescaler);

    // The prescaler pieces are the same for every counter length, and the
    // pieces from Cntr to the line end for every prescaler of one length.
    quotient_piece quotients[max_prescalers] = {};
    value_piece prescalers[max_prescalers] = {};
    for (int i = 0; i < presc.count; ++i) set_piece(prescalers[i], v.label[1], presc.value[i]);
    value_piece postsc = {};
    set_piece(postsc, v.label[4], settings.Postscaler);
    postsc.text[postsc.length++] = '\n';

    int32_t quotient[max_prescalers];
    counter_piece counter = {};
    // The counter length runs in 64 bits so that an Nmax of INT32_MAX ends.
    for (int64_t n = 1; n <= settings.Nmax && out.error_number == 0; ++n) {
        const auto Cntr = static_cast<int32_t>(n);
        set_piece(counter, v.label[2], Cntr);
        char* end = put_number(put_text(counter.text + counter.length, v.label[3]),
                               settings.Nmax - Cntr);
        end = put_text(end, {postsc.text, postsc.length});
        counter.length = static_cast<size_t>(end - counter.text);

        const bool shifted =
            powers_of_two && shifted_quotients(rate, n * settings.Postscaler, presc.count, quotient);
        for (int i = 0; i < presc.count; ++i) {
            int32_t f_Toggle = 0;
            if (shifted) {
                // No divisor wraps, so none is 0, and every one divides
                // when all combinations are listed.
                if (!every && !divides(rate, combination_divisor(Cntr, presc.value[i],
                                                                 settings.Postscaler))) {
                    continue;
                }
                f_Toggle = quotient[i];
            } else {
                const int32_t divisor =
                    combination_divisor(Cntr, presc.value[i], settings.Postscaler);
                if (divisor == 0 || (!every && !divides(rate, divisor))) continue;
                f_Toggle = toggle_frequency(rate, divisor);
            }
            if (!reserve_line(out)) return;
            set_quotient(quotients[i], v.label[0], f_Toggle);
            char* at = put_piece(out.buffer + out.used, quotients[i].piece);
            at = put_piece(put_piece(at, prescalers[i]), counter);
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
