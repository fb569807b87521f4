#include <cerrno>

#include "listing.h"

namespace {

// errno says why a stream failed; a stream that failed without setting it
// still gets a reason.
void note_failure(output_sink& out) {
    out.error_number = errno != 0 ? errno : EIO;
}

}  // namespace

void write_text(output_sink& out, const char* text) {
    if (out.error_number != 0) return;
    errno = 0;
    if (std::fputs(text, out.stream) == EOF || std::ferror(out.stream)) note_failure(out);
}

void write_value(output_sink& out, const char* format, int32_t value) {
    if (out.error_number != 0) return;
    errno = 0;
    if (std::fprintf(out.stream, format, value) < 0 || std::ferror(out.stream)) note_failure(out);
}

void write_flush(output_sink& out) {
    if (out.error_number != 0) return;
    errno = 0;
    if (std::fflush(out.stream) == EOF || std::ferror(out.stream)) note_failure(out);
}
