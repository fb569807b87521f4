#include "dialogue/dialogue.h"
#include "harness/harness.h"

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

run_result dialogue_between(std::FILE* in, std::FILE* out) {
    capped_output err(error_cap);
    run_result result;
    result.status = run_dialogue(in, out, err.stream);
    err.close();
    result.err = err.text;
    return result;
}

run_result dialogue_on(std::string_view input, size_t output_cap) {
    input_stream in(input);
    capped_output out(output_cap);
    run_result result = dialogue_between(in.stream, out.stream);
    out.close();
    result.out = out.text;
    result.out_bytes = out.text.size();
    result.capped = out.refused;
    return result;
}

std::string listing_of(const timer_settings& settings, listing_kind kind) {
    capped_output out;
    output_sink sink;
    sink.stream = out.stream;
    list_combinations(sink, settings, kind);
    write_flush(sink);
    out.close();
    return kept_text(out, "listing");
}
