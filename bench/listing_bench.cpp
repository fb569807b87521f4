// The listing's cost against its floors, side by side in one run.
//
// In-process, to the null device:
//   every combination of a 16-bit timer in mode 1 (589,824 lines), by the
//   listing and by a plain copy of the same bytes through a buffer of the
//   same size;
//   a sparse walk, one line per odd counter length (16,777,216 lines);
//   a dense exact listing (3,932,160 lines), per line;
//   the exact solutions of a 32-bit timer with few lines, and of a 24-bit
//   one against the plain walk over every combination.
// The built program through a pipe, against `cat` of the same bytes
// through the same pipe and reader, both runs alternating (counter x_cat:
// the program's time over cat's).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "harness/harness.h"
#include "listing/listing.h"
#include "output/output.h"

namespace {

constexpr const char* null_device = "/dev/null";

// Every combination of a 16-bit timer at 5 MHz, prescaler mode 1.
const timer_settings full_timer = settings_of(5000000, 1, 65536, 1);
constexpr int64_t full_lines = int64_t{65536} * 9;
// Rate -2^31, prescaler 65536, postscaler 256: each period of 256 counter
// lengths has 15 exact solutions, over 2^26 counter lengths.
const timer_settings dense_timer = settings_of(INT32_MIN, 4, 1 << 26, 256, 65536);
constexpr int64_t dense_lines = 3932160;

std::FILE* open_null() {
    std::FILE* f = std::fopen(null_device, "w");
    if (f == nullptr) std::perror(null_device);
    return f;
}

// One sink for all benchmarks: it holds a 64 KiB buffer.
output_sink sink;

// The listing itself, through the program's output sink.
void run_listing(benchmark::State& state, const timer_settings& s, listing_kind kind) {
    start_output(sink, open_null());
    for (auto _ : state) {
        list_combinations(sink, s, kind);
        write_flush(sink);
    }
    std::fclose(sink.stream);
}

void BM_AllSolutions_Listing(benchmark::State& state) {
    run_listing(state, full_timer, listing_kind::all_solutions);
    state.SetItemsProcessed(state.iterations() * full_lines);
}
BENCHMARK(BM_AllSolutions_Listing)->Unit(benchmark::kMillisecond);

// The floor: the same bytes, already made, copied through a buffer of the
// same size to the same device.
void BM_AllSolutions_CopySameBytes(benchmark::State& state) {
    const std::string text = direct_walk_listing(full_timer, listing_kind::all_solutions);
    std::FILE* out = open_null();
    static char buffer[output_buffer_size];
    for (auto _ : state) {
        for (size_t at = 0; at < text.size(); at += sizeof buffer) {
            const size_t n = std::min(sizeof buffer, text.size() - at);
            std::memcpy(buffer, text.data() + at, n);
            std::fwrite(buffer, 1, n, out);
        }
        std::fflush(out);
        benchmark::ClobberMemory();
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * full_lines);
}
BENCHMARK(BM_AllSolutions_CopySameBytes)->Unit(benchmark::kMillisecond);

// Mode 4 with prescaler -2^31: the walk visits every counter length up to
// 2^25 and lists the odd ones, one line each, so the counter piece changes
// on every line (the walk to Nmax 2147483647 of the tests, cut to 1/64).
const timer_settings sparse_walk = settings_of(1, 4, 1 << 25, 1, INT32_MIN);
constexpr int64_t sparse_lines = int64_t{1} << 24;

void BM_AllSolutions_SparseWalk(benchmark::State& state) {
    run_listing(state, sparse_walk, listing_kind::all_solutions);
    state.SetItemsProcessed(state.iterations() * sparse_lines);
}
BENCHMARK(BM_AllSolutions_SparseWalk)->Unit(benchmark::kMillisecond);

void BM_IntegerSolutions_Dense(benchmark::State& state) {
    run_listing(state, dense_timer, listing_kind::integer_solutions);
    state.SetItemsProcessed(state.iterations() * dense_lines);
}
BENCHMARK(BM_IntegerSolutions_Dense)->Unit(benchmark::kMillisecond);

// Rate 5000000, mode 1: 72 lines up to Nmax 16777216, 80 up to 2^31 - 1.
void BM_IntegerSolutions_FewLines(benchmark::State& state) {
    run_listing(state, settings_of(5000000, 1, static_cast<int32_t>(state.range(0)), 1),
                listing_kind::integer_solutions);
}
BENCHMARK(BM_IntegerSolutions_FewLines)
    ->Arg(16777216)
    ->Arg(INT32_MAX)
    ->Unit(benchmark::kMillisecond);

// The plain walk over Nmax x 9 combinations with a floating-point remainder
// each.
void BM_IntegerSolutions_DirectWalk(benchmark::State& state) {
    const timer_settings s = settings_of(5000000, 1, static_cast<int32_t>(state.range(0)), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_walk_listing(s, listing_kind::integer_solutions));
    }
}
BENCHMARK(BM_IntegerSolutions_DirectWalk)->Arg(16777216)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------- through a pipe

double seconds_of(const program_run& run, size_t expected_bytes, benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const run_result r = run_program(run);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (r.status != 0 || r.out_bytes != expected_bytes) {
        state.SkipWithError((run.program + " wrote " + std::to_string(r.out_bytes) +
                             " bytes, status " + std::to_string(r.status)).c_str());
    }
    return took.count();
}

// A new empty file in the temporary folder, with a name of its own, so
// that two runs of the benchmarks at once do not share it.
std::string new_temporary_file() {
    std::string path =
        (std::filesystem::temp_directory_path() / "timerrechner-bench-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0) return {};
    close(fd);
    return path;
}

// The program's whole run on the dialogue `input`, its output read from a
// pipe, against cat of the same bytes (made once, into a file) read from a
// pipe the same way.
void BM_Pipe_ProgramAgainstCat(benchmark::State& state, const char* input) {
    const std::string bytes_path = new_temporary_file();
    if (bytes_path.empty()) {
        state.SkipWithError("cannot make a temporary file");
        return;
    }
    program_run make;
    make.feed = bytes_feed(input);
    make.output = redirect::file;
    make.output_path = bytes_path;
    const run_result made = run_program(make);
    const size_t size = std::filesystem::file_size(bytes_path);
    if (made.status != 0 || size == 0) {
        std::filesystem::remove(bytes_path);
        state.SkipWithError((make.program + " could not make the listing: status " +
                             std::to_string(made.status) + ", " + made.setup_problem + made.err).c_str());
        return;
    }

    program_run program;
    program.feed = bytes_feed(input);
    program.keep_output = false;
    program.output_cap = SIZE_MAX;
    program_run cat = program;
    cat.program = "cat";
    cat.arguments = {bytes_path};
    cat.feed = nullptr;

    double program_total = 0;
    double cat_total = 0;
    for (auto _ : state) {
        const double took = seconds_of(program, size, state);
        state.SetIterationTime(took);
        program_total += took;
        cat_total += seconds_of(cat, size, state);
    }
    std::filesystem::remove(bytes_path);
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cat_ms"] = cat_total / runs * 1000;
    state.counters["x_cat"] = program_total / cat_total;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK_CAPTURE(BM_Pipe_ProgramAgainstCat, full_listing, "y\n5000000\n1\n65536\n1\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pipe_ProgramAgainstCat, dense_exact_listing,
                  "n\n-2147483648\n4\n65536\n67108864\n256\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
