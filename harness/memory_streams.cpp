// Streams over memory, made with glibc's fopencookie (musl has it too; the
// BSDs and macOS would need funopen).
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "harness/harness.h"

namespace {

ssize_t read_input(void* cookie, char* buffer, size_t size) {
    auto* in = static_cast<input_stream*>(cookie);
    if (in->at == in->fail_at) {
        errno = EIO;
        return -1;
    }
    const size_t n = std::min({size, in->bytes.size() - in->at, in->fail_at - in->at});
    std::copy_n(in->bytes.data() + in->at, n, buffer);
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

// The line ends among the bytes. Counted in blocks of at most 255 bytes
// into one byte, which the compiler makes a vector loop of: a listing of a
// hundred gigabytes is counted in seconds.
int64_t line_ends(const char* bytes, size_t size) {
    int64_t count = 0;
    for (size_t at = 0; at < size;) {
        const size_t block = std::min(size - at, size_t{255});
        uint8_t in_block = 0;
        for (size_t i = 0; i < block; ++i) in_block += bytes[at + i] == '\n' ? 1 : 0;
        count += in_block;
        at += block;
    }
    return count;
}

ssize_t write_counting(void* cookie, const char* bytes, size_t size) {
    auto* out = static_cast<counting_output*>(cookie);
    const int64_t lines = line_ends(bytes, size);
    if (out->lines + lines > out->line_cap) {
        out->refused = true;
        errno = ENOSPC;
        return 0;
    }
    out->lines += lines;
    out->bytes += static_cast<int64_t>(size);
    const size_t kept = std::min(size, counting_output::tail_size);
    out->tail.append(bytes + size - kept, kept);
    if (out->tail.size() > counting_output::tail_size) {
        out->tail.erase(0, out->tail.size() - counting_output::tail_size);
    }
    return static_cast<ssize_t>(size);
}

// A stream that cannot be opened leaves nothing to test.
std::FILE* must_open(std::FILE* stream) {
    if (stream == nullptr) {
        std::perror("harness: fopencookie");
        std::abort();
    }
    return stream;
}

// A write stream over the cookie's functions; without `close`, closing
// always succeeds.
std::FILE* writing_stream(void* cookie, cookie_write_function_t* write,
                          cookie_close_function_t* close = nullptr) {
    cookie_io_functions_t functions{};
    functions.write = write;
    functions.close = close;
    return must_open(fopencookie(cookie, "w", functions));
}

void close_stream(std::FILE*& stream) {
    // Whether the close succeeds is the stream's own record (refused), not
    // this caller's.
    if (stream != nullptr) (void)std::fclose(stream);
    stream = nullptr;
}

}  // namespace

input_stream::input_stream(std::string_view input, size_t fail_at)
    : bytes(input), fail_at(fail_at) {
    cookie_io_functions_t functions{};
    functions.read = read_input;
    stream = must_open(fopencookie(this, "r", functions));
}

input_stream::~input_stream() {
    (void)std::fclose(stream);   // a read stream: nothing is lost at its close
}

capped_output::capped_output(size_t cap, bool fails_at_close)
    : capacity(cap),
      fails_at_close(fails_at_close),
      stream(writing_stream(this, write_capped, close_capped)) {}

capped_output::~capped_output() {
    close();
}

void capped_output::close() {
    close_stream(stream);
}

counting_output::counting_output(int64_t line_cap)
    : line_cap(line_cap), stream(writing_stream(this, write_counting)) {}

counting_output::~counting_output() {
    close();
}

void counting_output::close() {
    close_stream(stream);
}

std::string counting_output::last_line() const {
    if (tail.empty() || tail.back() != '\n') return {};
    const size_t start = tail.rfind('\n', tail.size() - 2);
    return start == std::string::npos ? tail : tail.substr(start + 1);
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
