// The program in hostile surroundings: standard output that cannot be
// written or fills up, standard input that cannot be read, a reader that
// leaves in the middle of an endless listing, and input that is huge or
// binary. Whatever happens, the program ends, says what went wrong in one
// line, and never claims success after losing output.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace {

// ---------------------------------------------------------------- output

TEST(HostileOutput, UnwritableOutputIsOneErrorLineAndStatusOne) {
    // Without an input file, standard input is a pipe that stays open and
    // silent, as a user who has not typed yet: the program must not wait
    // for an answer once its output has failed (the guard would end it).
    struct output_fault {
        std::string input_path;
        redirect output;
        const char* output_path;
        const char* error_line;
    };
    const output_fault cases[] = {
        {"", redirect::file, "/dev/full",   // at the first prompt
         "timerrechner: standard output: No space left on device\n"},
        {transcript_path("worked_example.in"), redirect::file, "/dev/full",
         "timerrechner: standard output: No space left on device\n"},
        {"", redirect::closed, "", "timerrechner: standard output: Bad file descriptor\n"},
        {transcript_path("worked_example.in"), redirect::closed, "",
         "timerrechner: standard output: Bad file descriptor\n"},
    };
    for (const output_fault& c : cases) {
        SCOPED_TRACE((c.input_path.empty() ? "silent input" : c.input_path) + " to " +
                     (c.output == redirect::closed ? "a closed descriptor" : c.output_path));
        program_run run;
        if (c.input_path.empty()) {
            run.feed = silent_feed();
        } else {
            run.input = redirect::file;
            run.input_path = c.input_path;
        }
        run.output = c.output;
        run.output_path = c.output_path;
        run.guard_seconds = 5;
        const run_result r = run_program(run);
        ASSERT_FALSE(r.hung) << "the program waited for input after its output had failed";
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.error_line);
    }
}

TEST(HostileOutput, OutputThatFillsUpMidListingIsAnErrorWithStatusOne) {
    // Room for 4 KiB: the stream fails in the middle of 2,304 lines.
    const run_result r = dialogue_on("y\n5000000\n1\n256\n1\n", 4096);
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timerrechner: standard output: No space left on device\n");
    EXPECT_EQ(r.out.size(), 4096u);
}

TEST(HostileOutput, AnErrorThatShowsOnlyAtCloseIsAWriteError) {
    // Every write succeeds; closing the output fails, as on a file system
    // that learns only then that it lost data.
    input_stream in(read_file(transcript_path("worked_example.in")));
    capped_output out(default_output_cap, true);
    const run_result r = dialogue_between(in.stream, out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timerrechner: standard output: Input/output error\n");
    EXPECT_SAME_BYTES(r.out, read_file(transcript_path("worked_example.out")));
}

TEST(HostileOutput, AnErrorAtCloseDoesNotHideTheFirstWriteError) {
    // The output fills up at the first prompt, and closing it fails as
    // well: the line names the first error, the one that lost output.
    input_stream in(read_file(transcript_path("worked_example.in")));
    capped_output out(100, true);
    const run_result r = dialogue_between(in.stream, out);
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timerrechner: standard output: No space left on device\n");
}

TEST(HostileOutput, EndlessListingEndsWhenItsReaderLeaves) {
    // y, rate 1, mode 1, Nmax 2147483647, postscaler 1: 19 billion lines.
    // The reader takes the dialogue and the first lines, then leaves.
    const std::string head = read_file(hostile_path("huge_listing.head"));
    program_run run;
    run.input = redirect::file;
    run.input_path = hostile_path("huge_listing.in");
    run.output_cap = head.size();
    run.guard_seconds = 20;
    const run_result r = run_program(run);
    ASSERT_FALSE(r.hung) << "the program went on writing after its reader had left";
    EXPECT_SAME_BYTES(r.out, head);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

TEST(HostileOutput, WithSigpipeIgnoredAListingEndsAtTheFirstFailedWrite) {
    // Started with SIGPIPE ignored, as some shells, services and language
    // runtimes start their children, the program sees the reader leave as
    // a failed write (EPIPE), in the walk and in the integer solutions.
    const char* const listings[] = {
        "y\n1\n1\n2147483647\n1\n",   // every combination: 19 billion lines
        // Integer solutions of rate -2^31, prescalers 1 to 256 and
        // postscaler 2^23: three in every counter length, 6 billion lines.
        "n\n-2147483648\n1\n2147483647\n8388608\n",
    };
    for (const char* input : listings) {
        SCOPED_TRACE(input);
        program_run run;
        run.feed = bytes_feed(input);
        run.sigpipe_ignored = true;
        run.output_cap = size_t{1} << 20;   // the reader leaves after 1 MB
        run.keep_output = false;
        run.guard_seconds = 20;
        const run_result r = run_program(run);
        ASSERT_FALSE(r.hung) << "the program went on after its reader had left";
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "timerrechner: standard output: Broken pipe\n");
    }
}

// ----------------------------------------------------------------- input

TEST(HostileInput, EmptyDeviceIsTheEndOfInputAtTheAnswer) {
    program_run run;
    run.input = redirect::file;
    run.input_path = "/dev/null";
    const run_result r = run_program(run);
    EXPECT_SAME_BYTES(r.out, read_file(transcript_path("eof_at_answer.out")));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(HostileInput, UnreadableInputIsOneErrorLineNamingTheError) {
    struct input_fault {
        redirect input;
        const char* input_path;
        const char* error_line;
    };
    const input_fault cases[] = {
        {redirect::closed, "", "timerrechner: standard input: Bad file descriptor\n"},
        {redirect::file, "/", "timerrechner: standard input: Is a directory\n"},   // a directory
    };
    // A read error is no end of input: no line end after the prompt.
    const std::string prompt = banner_and_first_prompt();
    for (const input_fault& c : cases) {
        SCOPED_TRACE(c.error_line);
        program_run run;
        run.input = c.input;
        run.input_path = c.input_path;
        const run_result r = run_program(run);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.error_line);
        EXPECT_SAME_BYTES(r.out, prompt);
    }
}

TEST(HostileInput, ATerminalThatHangsUpStopsTheProgramAtItsRead) {
    // The user types at a terminal, a line each time its prompt has come;
    // then the terminal hangs up and reads fail with EIO. The program stops
    // at that read: the output so far without a line end, one error line,
    // status 1.
    struct hang_up {
        const char* stops_as;   // the transcript whose input is typed and whose end is at the same read
        size_t lines;           // the lines of the worked example that make its input
        std::string_view last_prompt;
    };
    const hang_up cases[] = {
        {"eof_at_mode", 2, mode_prompt},         // at a number
        {"worked_example", 5, answer_prompt},    // at the answer of the next pass
    };
    for (const hang_up& c : cases) {
        SCOPED_TRACE(c.stops_as);
        std::vector<std::pair<std::string, std::string>> steps = worked_example_typed(c.lines);
        std::string typed;
        for (const auto& step : steps) typed += step.second;
        ASSERT_EQ(typed, read_file(transcript_path(std::string(c.stops_as) + ".in")));
        steps.emplace_back(c.last_prompt, "");   // then the terminal hangs up
        program_run run;
        run.input = redirect::terminal;
        run.feed = conversation_feed(steps);
        run.guard_seconds = 5;
        const run_result r = run_program(run);
        if (!r.setup_problem.empty()) GTEST_SKIP() << r.setup_problem;
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "timerrechner: standard input: Input/output error\n");
        EXPECT_SAME_BYTES(r.out, without_last_line_end(read_file(
                                     transcript_path(std::string(c.stops_as) + ".out"))));
    }
}

// A first pass whose rate is a line of 100 MB of digits, then binary bytes
// from a fixed pseudo-random sequence and a run of NUL bytes, made a chunk
// at a time so that not even the test holds the whole input.
input_feed hostile_feed() {
    constexpr size_t digits = size_t{100} << 20;
    constexpr size_t binary = size_t{64} << 10;
    constexpr size_t nuls = size_t{64} << 10;
    constexpr std::string_view head = "y\n";
    constexpr std::string_view middle = "\n1\n4\n1\n";
    constexpr size_t middle_at = head.size() + digits;
    constexpr size_t binary_at = middle_at + middle.size();
    constexpr size_t nuls_at = binary_at + binary;
    constexpr size_t end = nuls_at + nuls;
    std::string chunk(size_t{1} << 16, '\0');
    size_t at = 0;
    uint32_t random = 2463534242u;
    return [=](std::string_view, bool& done) mutable -> std::string_view {
        size_t n = 0;
        for (; n < chunk.size() && at < end; ++n, ++at) {
            char c = '\0';
            if (at < middle_at) {
                c = at < head.size() ? head[at] : static_cast<char>('0' + at % 10);
            } else if (at < binary_at) {
                c = middle[at - middle_at];
            } else if (at < nuls_at) {
                random ^= random << 13;
                random ^= random >> 17;
                random ^= random << 5;
                c = static_cast<char>(random & 0xFFu);
            }
            chunk[n] = c;
        }
        done = at == end;
        return {chunk.data(), n};
    };
}

TEST(HostileInput, HugeAndBinaryInputKeepsMemoryFlat) {
    program_run small;
    small.feed = bytes_feed(read_file(transcript_path("worked_example.in")));
    const run_result baseline = run_program(small);
    ASSERT_EQ(baseline.status, 0);

    program_run huge;
    huge.feed = hostile_feed();
    // The guard tells a hang from a slow run: 100 MB through an
    // unoptimised build under the sanitizers takes 5 s alone and twice that
    // beside other builds. The test's own timeout is a minute.
    huge.guard_seconds = 45;
    const run_result r = run_program(huge);
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The first pass: the 100 MB number saturated, then mode 1, Nmax 4.
    const std::string first_pass = r.out.substr(0, 1200);
    EXPECT_NE(first_pass.find("Rechengeschwindigkeit_MCU =2147483647\n"), std::string::npos)
        << first_pass;
    EXPECT_NE(first_pass.find(
                  "Postscaler =1\n"
                  "f_Toggle= 2147483647, Presc=,1, Cntr=,1, Cntr_preset=,3, Postsc= 1\n"),
              std::string::npos)
        << first_pass;
    // 100 MB went through, and the peak memory stayed where a five-line
    // input leaves it.
    EXPECT_LE(r.peak_memory_kib, baseline.peak_memory_kib + 4 * 1024)
        << "peak " << r.peak_memory_kib << " KiB against " << baseline.peak_memory_kib << " KiB";
}

}  // namespace
