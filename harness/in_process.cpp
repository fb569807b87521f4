/*
 * Runs the dialogue and the listings inside the calling process, over memory-backed streams, and
 * hands back their text, status or counts.
 */
#include <string>

#include "dialogue/dialogue.h"
#include "harness/harness.h"
#include "listing/listing.h"
#include "output/output.h"

// All five parameters are int32_t, so swapped arguments still compile: `mode` lands in Prescaler,
// ahead of Nmax.
timer_settings settings_of(int32_t rate, int32_t mode, int32_t Nmax, int32_t Postscaler,
                           int32_t fixed_prescaler) {
    timer_settings s;
    s.Rechengeschwindigkeit_MCU = rate;
    s.Prescaler = mode;
    s.fixed_prescaler = fixed_prescaler;
    s.Nmax = Nmax;
    s.Postscaler = Postscaler;
    return s;
}

// `err` is closed before its text is copied, since stdio may still hold buffered bytes until then.
run_result dialogue_between(std::FILE* in, capped_output& out) {
    capped_output err(error_cap);
    run_result result;
    result.status = run_dialogue(in, out.stream, err.stream);
    out.stream = nullptr;   // closed by the dialogue
    err.close();
    result.err = err.text;
    result.out = out.text;
    result.out_bytes = out.text.size();
    result.capped = out.refused;
    return result;
}

run_result dialogue_on(std::string_view input, size_t output_cap) {
    input_stream in(input);
    capped_output out(output_cap);
    return dialogue_between(in.stream, out);
}

std::string listing_of(const timer_settings& settings, listing_kind kind) {
    return captured("listing",
                    [&](output_sink& sink) { list_combinations(sink, settings, kind); });
}

// The order matters: the sink empties into the stream, then closing pushes stdio's buffer into the
// counters, which are final only afterwards.
void count_listing(counting_output& out, const timer_settings& settings, listing_kind kind) {
    static output_sink sink;   // 64 KiB: not on the stack
    start_output(sink, out.stream);
    list_combinations(sink, settings, kind);
    write_flush(sink);
    out.close();
}
