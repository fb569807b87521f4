// The listing's cost against its baselines, side by side in one run:
//   every combination of a 16-bit timer, mode 1 (589,824 lines), written
//   to the null device by the listing, by a writer that calls printf once
//   per piece, and by a plain copy of the same bytes;
//   the integer solutions of a 32-bit timer, and of a 24-bit one against
//   the plain walk over every combination.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "listing/listing.h"
#include "tests/direct_walk.h"

namespace {

#ifdef _WIN32
constexpr const char* null_device = "NUL";
#else
constexpr const char* null_device = "/dev/null";
#endif

// Rate 5000000, prescaler mode 1, postscaler 1.
timer_settings timer_of(int32_t Nmax) {
    timer_settings s;
    s.Rechengeschwindigkeit_MCU = 5000000;
    s.Prescaler = 1;
    s.Nmax = Nmax;
    s.Postscaler = 1;
    return s;
}

std::FILE* open_null() {
    std::FILE* f = std::fopen(null_device, "w");
    if (f == nullptr) std::perror(null_device);
    return f;
}

// One sink for all benchmarks: it holds a 64 KiB buffer.
output_sink sink;

// The listing itself, through the program's output sink.
void run_listing(benchmark::State& state, const timer_settings& s, listing_kind kind) {
    sink = {};
    sink.stream = open_null();
    for (auto _ : state) {
        list_combinations(sink, s, kind);
        write_flush(sink);
    }
    std::fclose(sink.stream);
}

void BM_AllSolutions_Listing(benchmark::State& state) {
    run_listing(state, timer_of(65536), listing_kind::all_solutions);
    state.SetItemsProcessed(state.iterations() * 65536 * 9);
}
BENCHMARK(BM_AllSolutions_Listing)->Unit(benchmark::kMillisecond);

// The writer the listing replaced: one printf call per piece of a line.
void BM_AllSolutions_PrintfPerPiece(benchmark::State& state) {
    const timer_settings s = timer_of(65536);
    std::FILE* out = open_null();
    const prescaler_list presc = prescaler_sequence(s);
    for (auto _ : state) {
        for (int32_t Cntr = 1; Cntr <= s.Nmax; ++Cntr) {
            for (int i = 0; i < presc.count; ++i) {
                const int32_t divisor = combination_divisor(Cntr, presc.value[i], s.Postscaler);
                std::fprintf(out, "f_Toggle= %" PRId32, toggle_frequency(s.Rechengeschwindigkeit_MCU, divisor));
                std::fprintf(out, ", Presc=,%" PRId32, presc.value[i]);
                std::fprintf(out, ", Cntr=,%" PRId32, Cntr);
                std::fprintf(out, ", Cntr_preset=,%" PRId32, s.Nmax - Cntr);
                std::fprintf(out, ", Postsc= %" PRId32 "\n", s.Postscaler);
            }
        }
        std::fflush(out);
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * 65536 * 9);
}
BENCHMARK(BM_AllSolutions_PrintfPerPiece)->Unit(benchmark::kMillisecond);

// The floor: the same bytes, already made, copied through a buffer of the
// same size to the same device.
void BM_AllSolutions_CopySameBytes(benchmark::State& state) {
    const std::string text = direct_walk_listing(timer_of(65536), listing_kind::all_solutions);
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AllSolutions_CopySameBytes)->Unit(benchmark::kMillisecond);

void BM_IntegerSolutions_Listing(benchmark::State& state) {
    run_listing(state, timer_of(static_cast<int32_t>(state.range(0))),
                listing_kind::integer_solutions);
}
BENCHMARK(BM_IntegerSolutions_Listing)->Arg(16777216)->Arg(INT32_MAX)->Unit(benchmark::kMillisecond);

// The plain walk over Nmax x 9 combinations with a floating-point remainder
// each.
void BM_IntegerSolutions_DirectWalk(benchmark::State& state) {
    const timer_settings s = timer_of(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct_walk_listing(s, listing_kind::integer_solutions));
    }
}
BENCHMARK(BM_IntegerSolutions_DirectWalk)->Arg(16777216)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
