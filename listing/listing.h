// The timer combination listing: the settings of one pass, the combinations
// of counter length and prescaler they allow, and the result lines that
// describe them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

// The settings of one pass of the dialogue. Every numeric field is a 32-bit
// signed value; a field keeps its value until a read replaces it.
struct timer_settings {
    char answer = 0;                         // y or Y lists every combination
    int32_t Rechengeschwindigkeit_MCU = 0;   // instruction rate in Hz
    int32_t Prescaler = 1;                   // prescaler mode, 1 to 4
    int32_t fixed_prescaler = 1;             // the prescaler of mode 4
    int32_t Nmax = 1;                        // counter modulus
    int32_t Postscaler = 1;                  // postscaler factor
};

enum class listing_kind {
    all_solutions,       // every combination
    integer_solutions,   // only those whose divisor divides the rate exactly
};

// The five values of one result line, in line order.
struct combination {
    int32_t f_Toggle;
    int32_t Presc;
    int32_t Cntr;
    int32_t Cntr_preset;
    int32_t Postsc;
};

// Where the program's text goes: a fixed buffer in front of a stream,
// written to the stream in large pieces. Writes are sticky on failure: once
// one fails, error_number holds its errno and every later write is skipped,
// so callers test error_number once after a whole step.
constexpr size_t output_buffer_size = size_t{1} << 16;
// No result line or echo line is longer than this.
constexpr size_t max_line_length = 256;

struct output_sink {
    std::FILE* stream = nullptr;
    int error_number = 0;
    size_t used = 0;
    char buffer[output_buffer_size];
};

void write_text(output_sink& out, std::string_view text);
void write_number(output_sink& out, int32_t value);
// Hands everything buffered to the stream and flushes the stream.
void write_flush(output_sink& out);

// Hands the buffer to the stream (without flushing the stream).
void drain_buffer(output_sink& out);

// Room for at least max_line_length more bytes at out.buffer + out.used;
// false once a write has failed.
inline bool reserve_line(output_sink& out) {
    if (out.used > output_buffer_size - max_line_length) drain_buffer(out);
    return out.error_number == 0;
}

// Writes a value in signed decimal at `at`, returning the end. Eleven
// characters hold every 32-bit value, so this never fails.
inline char* put_number(char* at, int32_t value) {
    return std::to_chars(at, at + 11, value).ptr;
}

inline char* put_text(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The prescaler values of a mode, in ascending order. Modes outside 1 to 4
// have none (count 0).
constexpr int max_prescalers = 9;
struct prescaler_list {
    int32_t value[max_prescalers];
    int count;
};
prescaler_list prescaler_sequence(const timer_settings& settings);

// The divisor of one combination, Cntr x Presc x Postscaler in 32-bit
// two's-complement arithmetic: unsigned multiplication wraps modulo 2^32,
// and the conversion back to int32_t is two's complement.
inline int32_t combination_divisor(int32_t Cntr, int32_t Presc, int32_t Postscaler) {
    return static_cast<int32_t>(static_cast<uint32_t>(Cntr) * static_cast<uint32_t>(Presc) *
                                static_cast<uint32_t>(Postscaler));
}

// The divisor divides the rate exactly; never true for a zero divisor.
// -1 divides everything (rate % -1 would overflow for INT32_MIN).
inline bool divides(int32_t rate, int32_t divisor) {
    return divisor != 0 && (divisor == -1 || rate % divisor == 0);
}

// Rate divided by a nonzero divisor, truncating toward zero; INT32_MIN / -1
// wraps to INT32_MIN.
inline int32_t toggle_frequency(int32_t rate, int32_t divisor) {
    if (divisor == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(rate));
    return rate / divisor;
}

// The labels of one result-line variant: label i stands before value i,
// and a line end follows the last value.
struct line_variant {
    std::string_view label[5];
};
// The variant of a kind and a mode from 1 to 4.
const line_variant& result_line_variant(listing_kind kind, int32_t Prescaler);

// Writes one result line in the variant of the kind and mode (1 to 4).
void write_result_line(output_sink& out, listing_kind kind, int32_t Prescaler,
                       const combination& c);

// Writes the result line of every listed combination of the settings:
// ordered by counter length, then by prescaler. A zero divisor is never
// listed.
void list_combinations(output_sink& out, const timer_settings& settings,
                       listing_kind kind);

// The two ways list_combinations lists. The walk visits every combination
// (Nmax x prescalers) and lists those of the kind. The integer solutions of
// a nonzero rate are found from the rate's divisors instead, in time
// proportional to the lines listed; it returns false, having written
// nothing, when it cannot take the settings (a rate of 0 is divided by
// every nonzero divisor, so the walk lists it).
void walk_combinations(output_sink& out, const timer_settings& settings, listing_kind kind,
                       const prescaler_list& presc);
bool list_integer_solutions(output_sink& out, const timer_settings& settings,
                            const prescaler_list& presc);
