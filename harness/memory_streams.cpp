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
    const size_t n = std::min(size, in->bytes.size() - in->at);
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

// A stream that cannot be opened leaves nothing to test.
std::FILE* must_open(std::FILE* stream) {
    if (stream == nullptr) {
        std::perror("harness: fopencookie");
        std::abort();
    }
    return stream;
}

}  // namespace

input_stream::input_stream(std::string_view input) : bytes(input) {
    cookie_io_functions_t functions{};
    functions.read = read_input;
    stream = must_open(fopencookie(this, "r", functions));
}

input_stream::~input_stream() {
    std::fclose(stream);
}

capped_output::capped_output(size_t cap) : capacity(cap) {
    cookie_io_functions_t functions{};
    functions.write = write_capped;
    stream = must_open(fopencookie(this, "w", functions));
}

capped_output::~capped_output() {
    close();
}

void capped_output::close() {
    if (stream != nullptr) std::fclose(stream);
    stream = nullptr;
}

std::string kept_text(const capped_output& out, const char* what) {
    if (!out.refused) return out.text;
    return out.text + "\n<" + what + " cut at the output cap>\n";
}
