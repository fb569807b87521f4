// The page's entry point: the dialogue between the page's console and the
// program. Standard input, output and error are streams whose reads and
// writes go to the page (web/program/runner.js), in place of main's standard
// streams.
//
// A read waits, suspended through Asyncify, until the page has a line for
// it or the input has ended. A write hands the output sink's large pieces
// to the page, with the count of their line ends, and, now and then,
// suspends the program for one turn of the page's event loop, so that the
// page draws and answers keys while a listing streams in. An interrupt is the page never resuming it.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "dialogue/dialogue.h"

namespace {

// The page's side of the streams.
EM_ASYNC_JS(int32_t, page_read, (char* buffer, int32_t size), {
    return await Module.pageRead(buffer, size);
});
EM_JS(int32_t, page_write, (int32_t stream, const char* data, int32_t size, int32_t line_ends), {
    return Module.pageWrite(stream, data, size, line_ends);
});
EM_ASYNC_JS(void, page_yield, (), {
    await Module.pageYield();
});

// Standard output and standard error, as the page tells them apart.
constexpr int32_t output_stream = 1;
constexpr int32_t error_stream = 2;

// The page hands over what has been entered, up to `size` bytes, several
// lines at a time when there are, and 0 bytes once the input has ended.
ssize_t read_input(void* /*cookie*/, char* buffer, size_t size) {
    const int32_t count = page_read(buffer, static_cast<int32_t>(size));
#ifdef TIMERRECHNER_TRAP_AFTER_FIRST_READ
    // The browser test's build: a fault in the middle of a run, taken as
    // the program's own faults are.
    if (count > 0) __builtin_trap();
#endif
    return count;
}

// The line ends of a piece, eight bytes at a time: a byte of x is 0 where
// the piece has a line end, and ~(((x & low) + low) | x) & ~low keeps the
// top bit of exactly the bytes of x that are 0 (no sum carries into the
// next byte). The page keeps its count without scanning the piece again,
// and WebAssembly counts it more than twice as fast as the page's script.
int32_t count_line_ends(const char* data, size_t size) {
    constexpr uint64_t line_ends = 0x0A0A0A0A0A0A0A0Aull;
    constexpr uint64_t low = 0x7F7F7F7F7F7F7F7Full;
    int32_t count = 0;
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, data + at, sizeof word);
        const uint64_t x = word ^ line_ends;
        count += __builtin_popcountll(~(((x & low) + low) | x) & ~low);
    }
    for (; at < size; ++at) count += data[at] == '\n' ? 1 : 0;
    return count;
}

// Takes every byte; the page says when it wants its turn.
ssize_t write_to_page(int32_t stream, const char* data, size_t size) {
    const int32_t line_ends = count_line_ends(data, size);
    if (page_write(stream, data, static_cast<int32_t>(size), line_ends) != 0) page_yield();
    return static_cast<ssize_t>(size);
}

ssize_t write_output(void* /*cookie*/, const char* data, size_t size) {
    return write_to_page(output_stream, data, size);
}

ssize_t write_error(void* /*cookie*/, const char* data, size_t size) {
    return write_to_page(error_stream, data, size);
}

// Unbuffered, so that each of the sink's pieces reaches the page whole and
// at once.
std::FILE* page_stream(const char* mode, cookie_io_functions_t functions) {
    std::FILE* stream = fopencookie(nullptr, mode, functions);
    if (stream != nullptr && mode[0] == 'w') (void)std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

}  // namespace

// One run of the program, from its banner to its exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t timerrechner_run() {
    std::FILE* in = page_stream("r", {read_input, nullptr, nullptr, nullptr});
    std::FILE* out = page_stream("w", {nullptr, write_output, nullptr, nullptr});
    std::FILE* err = page_stream("w", {nullptr, write_error, nullptr, nullptr});
    if (in == nullptr || out == nullptr || err == nullptr) return 1;
    const int32_t status = run_dialogue(in, out, err);   // closes out
    (void)std::fclose(in);
    (void)std::fclose(err);
    return status;
}
