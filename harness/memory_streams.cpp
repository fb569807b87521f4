// Streams over memory, made with glibc's fopencookie (musl has it too; the
// BSDs and macOS would need funopen).
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "harness/harness.h"

namespace {

ssize_t read_input(void* cookie, char* buffer, size_t size) {
    auto* in = static_cast<input_stream*>(cookie);
    if (in->at == in->fail_at) {
        errno = EIO;
        return -1;
    }
    const size_t n = std::min({size, in->bytes.size() - in->at, in->fail_at - in->at});
    std::memcpy(buffer, in->bytes.data() + in->at, n);
    in->at += n;
    return static_cast<ssize_t>(n);
}

ssize_t write_capped(void* cookie, const char* bytes, size_t size) {
    auto* out = static_cast<capped_output*>(cookie);
    const size_t taken = std::min(size, out->capacity - out->text.size());
    out->text.append(bytes, taken);
    if (taken < size) {
        // stdio takes the short count as a failed write, with this errno.
        out->refused = true;
        errno = ENOSPC;
    }
    return static_cast<ssize_t>(taken);
}

int close_capped(void* cookie) {
    if (!static_cast<capped_output*>(cookie)->fails_at_close) return 0;
    errno = EIO;
    return -1;
}

// A stream that cannot be opened leaves nothing to test.
std::FILE* must_open(std::FILE* stream) {
    if (stream == nullptr) {
        std::perror("harness: fopencookie");
        std::abort();
    }
    return stream;
}

}  // namespace

input_stream::input_stream(std::string_view input, size_t fail_at)
    : bytes(input), fail_at(fail_at) {
    cookie_io_functions_t functions{};
    functions.read = read_input;
    stream = must_open(fopencookie(this, "r", functions));
}

input_stream::~input_stream() {
    std::fclose(stream);
}

capped_output::capped_output(size_t cap, bool fails_at_close)
    : capacity(cap), fails_at_close(fails_at_close) {
    cookie_io_functions_t functions{};
    functions.write = write_capped;
    functions.close = close_capped;
    stream = must_open(fopencookie(this, "w", functions));
}

capped_output::~capped_output() {
    close();
}

void capped_output::close() {
    if (stream != nullptr) std::fclose(stream);
    stream = nullptr;
}

std::string captured(const char* what, const std::function<void(output_sink&)>& write) {
    capped_output out;
    static output_sink sink;   // 64 KiB: not on the stack
    start_output(sink, out.stream);
    write(sink);
    write_flush(sink);
    out.close();
    if (!out.refused) return out.text;
    return out.text + "\n<" + what + " cut at the output cap>\n";
}
