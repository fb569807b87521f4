// The test harness, shared by the tests, the benchmarks and the fuzz
// target: streams in memory, the dialogue and the listing run in-process,
// runs of the built program, and the plain walk that the listing is
// checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "output/output.h"

// ------------------------------------------------------------ memory streams

// Output collected in memory stops here unless a caller sets another cap.
// The longest listings the tests collect, every combination of a 17-bit
// timer in mode 1 (1,179,648 lines), take about 90 MB.
constexpr size_t default_output_cap = size_t{128} << 20;

// Standard error, collected in memory, stops here: the program writes one
// line at most.
constexpr size_t error_cap = size_t{1} << 16;

constexpr size_t never = SIZE_MAX;

// Bytes in memory as a read stream; an empty input is a stream at its end.
// With `fail_at`, the stream gives that many bytes, then fails every read
// with EIO, as a terminal that hangs up does.
struct input_stream {
    std::string bytes;
    size_t at = 0;
    size_t fail_at;
    std::FILE* stream = nullptr;

    explicit input_stream(std::string_view input, size_t fail_at = never);
    ~input_stream();
    input_stream(const input_stream&) = delete;
    input_stream& operator=(const input_stream&) = delete;
};

// A write stream into memory that keeps at most `capacity` bytes and
// refuses the rest with ENOSPC, as a full disk does: a runaway listing ends
// as a write error instead of filling the machine's memory. With
// `fails_at_close`, closing it fails with EIO, as a file system does that
// learns only then that data was lost.
struct capped_output {
    std::string text;
    size_t capacity;
    bool fails_at_close;
    bool refused = false;
    std::FILE* stream = nullptr;

    explicit capped_output(size_t cap = default_output_cap, bool fails_at_close = false);
    ~capped_output();
    capped_output(const capped_output&) = delete;
    capped_output& operator=(const capped_output&) = delete;
    // Closes the stream, handing it whatever stdio still holds.
    void close();
};

// A write stream that keeps nothing but counts: bytes, line ends, and the
// last bytes written, for a listing too long to keep. Past `line_cap`
// lines it refuses the rest with ENOSPC, so a listing that runs past its
// end stops there.
struct counting_output {
    static constexpr size_t tail_size = 256;
    int64_t bytes = 0;
    int64_t lines = 0;
    int64_t line_cap;
    std::string tail;   // the last tail_size bytes at most
    bool refused = false;
    std::FILE* stream = nullptr;

    explicit counting_output(int64_t line_cap);
    ~counting_output();
    counting_output(const counting_output&) = delete;
    counting_output& operator=(const counting_output&) = delete;
    void close();
    // The last whole line with its line end; empty when there is none.
    std::string last_line() const;
};

// What `write` puts into a sink on a capped stream, flushed. When the
// stream refused bytes, a line follows that names what was cut there
// (`what`), which no real output has.
std::string captured(const char* what, const std::function<void(output_sink&)>& write);

// ------------------------------------------------------------ comparisons

// Where two outputs part: both lengths, the first differing offset and
// about 80 bytes of each on both sides of it; empty when they are equal.
// Never the whole of a long output.
std::string first_difference(std::string_view actual, std::string_view expected);

// --------------------------------------------------------------- one run

// How a run of the dialogue or of the built program ended, and what it
// wrote.
struct run_result {
    std::string out;
    std::string err;
    size_t out_bytes = 0;         // standard output's length, also when not kept
    int status = -1;              // exit status, or 128 + the signal
    int signal = 0;               // the signal that ended the program, 0 if none
    bool hung = false;            // the guard ran out and the program was killed
    bool capped = false;          // standard output reached its cap
    int64_t peak_memory_kib = 0;  // the program's peak resident memory
    // Why the harness could not make the surroundings the run asked for
    // (a file that does not open, no pseudo-terminal, no process), in which
    // case nothing ran and the status is -1; empty when it could.
    std::string setup_problem;
};

// ------------------------------------------------------------- in-process

// The settings of one pass, as the dialogue would read them.
timer_settings settings_of(int32_t rate, int32_t mode, int32_t Nmax, int32_t Postscaler,
                           int32_t fixed_prescaler = 1);

// Runs the whole dialogue in-process from `in` to `out`, which the
// dialogue closes; the result holds what `out` kept.
run_result dialogue_between(std::FILE* in, capped_output& out);

// Runs the whole dialogue in-process on the input bytes, its standard
// output collected up to the cap.
run_result dialogue_on(std::string_view input, size_t output_cap = default_output_cap);

// The listing of one pass, run in-process. A listing that reaches the cap
// ends with a line saying so, which no real listing has.
std::string listing_of(const timer_settings& settings, listing_kind kind);

// The listing of one pass, run in-process through a counting stream that
// stops it past `line_cap` lines.
void count_listing(counting_output& out, const timer_settings& settings, listing_kind kind);

// The plain walk over every combination, the oracle that the listing's
// faster ways are compared with: every counter length and prescaler in
// order, divisibility tested with fmod, each listed line formatted with
// snprintf from the labels of listing/line_variants.h, sharing nothing with
// the listing's own writers. Cut at the cap like listing_of, with a line of its
// own, so that two cut listings never compare equal.
std::string direct_walk_listing(const timer_settings& settings, listing_kind kind);

// --------------------------------------------------- the built program

// The program under test: the built binary, or the one named by the
// environment variable TIMERRECHNER_PROGRAM (an installed copy, say).
std::string program_under_test();

// Feeds standard input: called whenever the program can take more, with
// what it has written so far. Returns the next bytes, or nothing to wait
// for more output; `done` closes standard input after the bytes returned.
using input_feed = std::function<std::string_view(std::string_view output_so_far, bool& done)>;

// The whole input at once.
input_feed bytes_feed(std::string bytes);
// Nothing, with standard input kept open: a user who has not typed yet.
input_feed silent_feed();
// Each reply only once the output so far ends with its prompt, as a user
// at a console answers; then the input ends.
input_feed conversation_feed(std::vector<std::pair<std::string, std::string>> prompts_and_replies);

enum class redirect {
    pipe,       // through a pipe of the harness's
    terminal,   // input only: a terminal that the feed types into; when the
                // feed is done, the terminal hangs up
    file,       // from or to the file of `*_path`
    closed,     // the descriptor is closed
};

struct program_run {
    std::string program = program_under_test();   // a path, or a name looked up on PATH
    std::vector<std::string> arguments;
    redirect input = redirect::pipe;
    input_feed feed;           // for a pipe; without one the input ends at once
    std::string input_path;
    redirect output = redirect::pipe;
    std::string output_path;
    size_t output_cap = default_output_cap;   // past it the pipe is closed, as a reader that leaves
    bool keep_output = true;   // false: standard output is only counted
    bool sigpipe_ignored = false;   // started with SIGPIPE ignored, as some shells start programs
    int guard_seconds = 10;    // a run still going after this has hung and is killed
};

// Starts the program and waits for it, feeding its standard input and
// collecting standard output and error. SIGPIPE is at its default action
// in the program, or ignored, as the run says, whatever the caller has set.
run_result run_program(const program_run& run);
