/*
 * Collects output in the sink's buffer and passes it to the stream when the buffer is full,
 * flushed or closed. The first error is kept in error_number, which stops later writes.
 */
#include "output/output.h"

#include <algorithm>
#include <cerrno>

namespace {

// errno says why a stream failed; a stream that failed without setting it
// still gets a reason.
void note_failure(output_sink& out) {
    out.error_number = errno != 0 ? errno : EIO;
}

}  // namespace

void start_output(output_sink& out, std::FILE* stream) {
    out.stream = stream;
    out.error_number = 0;
    out.used = 0;
}

void hand_over(output_sink& out) {
    if (out.error_number == 0 && out.used > 0) {
        // Cleared so that note_failure cannot pick up an errno left by an earlier call.
        errno = 0;
        if (std::fwrite(out.buffer, 1, out.used, out.stream) != out.used) note_failure(out);
    }
    // Emptied even after a failure: the bytes are dropped, and used stays within the buffer.
    out.used = 0;
}

void write_text(output_sink& out, std::string_view text) {
    while (!text.empty() && out.error_number == 0) {
        if (out.used == output_buffer_size) hand_over(out);
        const size_t piece = std::min(text.size(), output_buffer_size - out.used);
        std::memcpy(out.buffer + out.used, text.data(), piece);
        out.used += piece;
        text.remove_prefix(piece);
    }
}

void write_number(output_sink& out, int32_t value) {
    char* at = room_for(out, max_number_length);
    if (at != nullptr) commit(out, put_number(at, value));
}

void write_flush(output_sink& out) {
    hand_over(out);
    if (out.error_number != 0) return;
    errno = 0;
    if (std::fflush(out.stream) == EOF || std::ferror(out.stream)) note_failure(out);
}

void write_close(output_sink& out) {
    hand_over(out);
    errno = 0;
    // The stream is closed even after a failed write, but the earlier error is the one kept.
    if (std::fclose(out.stream) == EOF && out.error_number == 0) note_failure(out);
    out.stream = nullptr;
}
