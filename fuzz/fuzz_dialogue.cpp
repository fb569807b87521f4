// libFuzzer target: the fuzzer's bytes are standard input of one whole
// dialogue, run in-process. Standard output is a memory stream of 1 MiB
// that refuses every write once it is full, as a full disk does, so an
// endless or huge listing ends as a write error instead of filling memory.
//
// Besides the sanitizers, every run checks the dialogue's contract:
// - the exit status is 0 or 1;
// - status 1 exactly when output was refused (a memory input cannot fail
//   to read), and then one line on standard error naming the error;
// - status 0 with nothing on standard error, and the output ends as the
//   end of input leaves it: a prompt and one line end, or a finished pass.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue/dialogue_private.h"
#include "harness/harness.h"

namespace {

constexpr size_t output_capacity = size_t{1} << 20;   // 1 MiB

[[noreturn]] void contract_broken(const char* what, const run_result& r) {
    const size_t tail = r.out.size() < 400 ? r.out.size() : 400;
    std::fprintf(stderr, "contract broken: %s\n-- last %zu bytes of output --\n%.*s\n"
                 "-- standard error --\n%.*s\n",
                 what, tail, static_cast<int>(tail), r.out.data() + r.out.size() - tail,
                 static_cast<int>(r.err.size()), r.err.data());
    std::abort();
}

// The number of an echo line and its line end: an optional minus sign,
// digits, and nothing else.
bool is_number_line(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    if (!text.ends_with('\n')) return false;
    text.remove_suffix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The end of input stops the dialogue at a read. At the answer or at a
// number the prompt's line is finished with one line end; at the read of
// the line end after a pass nothing more is written, so the output ends
// with the pass: the postscaler's echo line and the pass's result lines.
bool ends_as_end_of_input_leaves_it(std::string_view text) {
    for (const std::string_view prompt : {answer_prompt, rate_prompt, mode_prompt,
                                          fixed_prescaler_prompt, nmax_prompt, postscaler_prompt}) {
        if (text.ends_with('\n') && text.substr(0, text.size() - 1).ends_with(prompt)) return true;
    }
    // Drop the result lines at the end; then the postscaler's prompt and
    // echo, which share one line, must remain.
    while (text.ends_with('\n')) {
        const size_t start = text.rfind('\n', text.size() - 2) + 1;   // 0 when there is none
        if (!text.substr(start).starts_with("f_Toggle=")) break;
        text = text.substr(0, start);
    }
    std::string echo(postscaler_prompt);
    echo += postscaler_echo;
    const size_t at = text.rfind(echo);
    return at != std::string_view::npos && is_number_line(text.substr(at + echo.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const run_result r =
        dialogue_on(std::string_view(reinterpret_cast<const char*>(data), size), output_capacity);

    if (r.status != 0 && r.status != 1) contract_broken("exit status neither 0 nor 1", r);
    if (r.capped != (r.status == 1)) {
        contract_broken(r.capped ? "output was lost but the status is 0"
                                 : "status 1 although every write succeeded",
                        r);
    }
    if (r.status == 1) {
        if (r.err != "timerrechner: standard output: No space left on device\n") {
            contract_broken("a write error is not one line naming ENOSPC", r);
        }
        return 0;
    }
    if (!r.err.empty()) contract_broken("standard error written although the status is 0", r);
    if (!std::string_view(r.out).starts_with(banner)) {
        contract_broken("output does not start with the banner", r);
    }
    if (!ends_as_end_of_input_leaves_it(r.out)) {
        contract_broken("output does not end as the end of input leaves it", r);
    }
    return 0;
}
