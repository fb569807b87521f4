#include <cerrno>
#include <charconv>
#include <algorithm>
#include <cstring>

#include "listing.h"

namespace {

// errno says why a stream failed; a stream that failed without setting it
// still gets a reason.
void note_failure(output_sink& out) {
    out.error_number = errno != 0 ? errno : EIO;
}

// Hands the buffer to the stream.
void drain(output_sink& out) {
    if (out.error_number == 0 && out.used > 0) {
        errno = 0;
        if (std::fwrite(out.buffer, 1, out.used, out.stream) != out.used) note_failure(out);
    }
    out.used = 0;
}

}  // namespace

char* put_number(char* at, int32_t value) {
    // Eleven characters hold every 32-bit value, so this never fails.
    return std::to_chars(at, at + 11, value).ptr;
}

char* put_text(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

bool reserve_line(output_sink& out) {
    if (out.used > output_buffer_size - max_line_length) drain(out);
    return out.error_number == 0;
}

void write_text(output_sink& out, std::string_view text) {
    while (!text.empty() && out.error_number == 0) {
        if (out.used == output_buffer_size) drain(out);
        const size_t piece = std::min(text.size(), output_buffer_size - out.used);
        std::memcpy(out.buffer + out.used, text.data(), piece);
        out.used += piece;
        text.remove_prefix(piece);
    }
}

void write_number(output_sink& out, int32_t value) {
    if (!reserve_line(out)) return;
    out.used = static_cast<size_t>(put_number(out.buffer + out.used, value) - out.buffer);
}

void write_flush(output_sink& out) {
    drain(out);
    if (out.error_number != 0) return;
    errno = 0;
    if (std::fflush(out.stream) == EOF || std::ferror(out.stream)) note_failure(out);
}
