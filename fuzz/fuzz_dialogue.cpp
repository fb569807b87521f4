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
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dialogue/dialogue.h"
#include "harness/harness.h"

namespace {

constexpr size_t output_capacity = size_t{1} << 20;   // 1 MiB
constexpr size_t error_capacity = 4096;

[[noreturn]] void contract_broken(const char* what, const capped_output& out,
                                  const capped_output& err) {
    const size_t tail = out.text.size() < 400 ? out.text.size() : 400;
    std::fprintf(stderr, "contract broken: %s\n-- last %zu bytes of output --\n%.*s\n"
                 "-- standard error --\n%.*s\n",
                 what, tail, static_cast<int>(tail), out.text.data() + out.text.size() - tail,
                 static_cast<int>(err.text.size()), err.text.data());
    std::abort();
}

bool ends_with(const char* text, size_t size, const char* tail) {
    const size_t n = std::strlen(tail);
    return size >= n && std::memcmp(text + size - n, tail, n) == 0;
}

bool starts_with(const char* text, size_t size, const char* head) {
    const size_t n = std::strlen(head);
    return size >= n && std::memcmp(text, head, n) == 0;
}

// The end of input stops the dialogue at a read. At the answer or at a
// number the prompt's line is finished with one line end; at the read of
// the line end after a pass nothing more is written, so the output ends
// with the pass: the postscaler's echo line and the pass's result lines.
bool ends_as_end_of_input_leaves_it(const char* text, size_t size) {
    static const char* const prompts[] = {
        "\n Nicht integre Loesungen ausgeben? (y/n)\n",
        "\nRechengeschwindigkeit (f/n_cycles in Hz) Bsp. 16F887 = 5000'000: \n",
        "\n(4):else (3,4,256...) \n",
        "Fixen Prescler eingeben:\n",
        "\nNmax. Counter (n = 256, 65536...): \n",
        "\nPostscaler (n = 1...): \n",
    };
    for (const char* prompt : prompts) {
        if (ends_with(text, size, prompt)) return true;
    }
    // Drop the result lines at the end; then the postscaler's prompt and
    // echo, which share one line, must remain.
    while (size > 0 && text[size - 1] == '\n') {
        size_t start = size - 1;
        while (start > 0 && text[start - 1] != '\n') --start;
        if (!starts_with(text + start, size - start, "f_Toggle=")) break;
        size = start;
    }
    size_t start = size > 0 ? size - 1 : 0;
    while (start > 0 && text[start - 1] != '\n') --start;
    const char* line = text + start;
    const size_t length = size - start;
    constexpr char echo[] = "Postscaler (n = 1...): Postscaler =";
    constexpr size_t echo_length = sizeof echo - 1;
    if (length < echo_length + 2 || !starts_with(line, length, echo)) return false;
    size_t i = echo_length;
    if (line[i] == '-') ++i;
    const size_t first_digit = i;
    while (i < length && line[i] >= '0' && line[i] <= '9') ++i;
    return i > first_digit && i == length - 1 && line[i] == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input_stream in(std::string_view(reinterpret_cast<const char*>(data), size));
    capped_output out(output_capacity);
    capped_output err(error_capacity);

    const int status = run_dialogue(in.stream, out.stream, err.stream);
    err.close();
    // The dialogue must have flushed all it wrote before it ended: a byte
    // still buffered now would reach the output unchecked at the exit.
    const size_t written = out.text.size();
    const bool refused = out.refused;
    out.close();
    const bool left_unflushed = out.text.size() != written || out.refused != refused;
    out.text.resize(written);
    const char* text = out.text.data();

    if (err.refused) contract_broken("standard error overflowed", out, err);
    if (status != 0 && status != 1) contract_broken("exit status neither 0 nor 1", out, err);
    if (refused != (status == 1)) {
        contract_broken(refused ? "output was lost but the status is 0"
                                : "status 1 although every write succeeded",
                        out, err);
    }
    if (status == 1) {
        const std::string expected =
            std::string("timerrechner: standard output: ") + std::strerror(ENOSPC) + "\n";
        if (err.text != expected) {
            contract_broken("a write error is not one line naming ENOSPC", out, err);
        }
        return 0;
    }
    if (left_unflushed) contract_broken("output left unflushed at the end", out, err);
    if (!err.text.empty()) {
        contract_broken("standard error written although the status is 0", out, err);
    }
    if (!starts_with(text, written, "\nTimerrechner fuer Mikrocontroller\n")) {
        contract_broken("output does not start with the banner", out, err);
    }
    if (!ends_as_end_of_input_leaves_it(text, written)) {
        contract_broken("output does not end as the end of input leaves it", out, err);
    }
    return 0;
}
