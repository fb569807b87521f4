#include <cstring>
#include <string>

#include "dialogue/dialogue_private.h"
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

namespace {

std::string error_line(const char* stream, int error_number) {
    const char* reason = std::strerror(error_number);
    std::string line(std::strlen(error_line_format) + std::strlen(stream) + std::strlen(reason), '\0');
    const int length = std::snprintf(line.data(), line.size(), error_line_format, stream, reason);
    line.resize(static_cast<size_t>(length));
    return line;
}

}  // namespace

std::string input_error_line(int error_number) {
    return error_line(input_stream_name, error_number);
}

std::string output_error_line(int error_number) {
    return error_line(output_stream_name, error_number);
}
