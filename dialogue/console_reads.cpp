#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "dialogue/dialogue_private.h"
#include "output/output.h"

namespace {

// The C locale's white space, as scanf skips it.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Above every base, so that no base takes it as a digit.
constexpr int not_a_digit = 99;

int digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return not_a_digit;
}

// The next input character, or EOF; a read error is recorded.
int next_char(console& con) {
    errno = 0;
    const int c = std::getc(con.in);
    if (c == EOF && std::ferror(con.in)) con.read_error = errno != 0 ? errno : EIO;
    return c;
}

// One character pushed back right after it was read always fits.
void unread(console& con, int c) {
    if (c != EOF) (void)std::ungetc(c, con.in);
}

// Before every read the prompt must be visible, also on a pipe.
bool prepare_read(console& con) {
    write_flush(con.out);
    return con.out.error_number == 0;
}

// Nothing but the end of input was left: the prompt's line is finished and
// the dialogue stops.
void end_of_input(console& con) {
    con.input_ended = true;
    write_text(con.out, "\n");
    write_flush(con.out);
}

}  // namespace

void open_console(console& con, std::FILE* in, std::FILE* out) {
    con.in = in;
    start_output(con.out, out);
    con.input_ended = false;
    con.read_error = 0;
}

bool console_running(const console& con) {
    return !con.input_ended && con.read_error == 0 && con.out.error_number == 0;
}

void read_answer(console& con, char& answer) {
    if (!prepare_read(con)) return;
    const int c = next_char(con);
    if (c == EOF) {
        if (con.read_error == 0) end_of_input(con);
        return;
    }
    answer = static_cast<char>(c);
}

void read_number(console& con, int32_t& field) {
    if (!prepare_read(con)) return;
    int c = next_char(con);
    while (is_space(c)) c = next_char(con);
    if (c == EOF) {
        if (con.read_error == 0) end_of_input(con);
        return;
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = next_char(con);

    int base = 10;
    bool have_digit = false;
    if (c == '0') {
        have_digit = true;
        c = next_char(con);
        if (c == 'x' || c == 'X') {
            // "0x" without a hex digit reads as 0, the x consumed.
            base = 16;
            c = next_char(con);
        } else {
            base = 8;
        }
    }
    // The magnitude stops growing past 2^31, which is enough to saturate
    // either sign, so no input length can overflow it.
    constexpr uint64_t limit = uint64_t{1} << 31;
    uint64_t magnitude = 0;
    for (int d = digit_value(c); d < base; d = digit_value(c)) {
        have_digit = true;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (magnitude > limit) magnitude = limit;
        c = next_char(con);
    }
    if (con.read_error != 0) return;
    unread(con, c);
    if (!have_digit) return;
    if (negative) {
        field = magnitude >= limit ? INT32_MIN : -static_cast<int32_t>(magnitude);
    } else {
        field = magnitude >= limit ? INT32_MAX : static_cast<int32_t>(magnitude);
    }
}

void discard_character(console& con) {
    if (!prepare_read(con)) return;
    if (next_char(con) == EOF && con.read_error == 0) con.input_ended = true;
}
