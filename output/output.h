// The program's standard output: a fixed buffer in front of a stream,
// handed to the stream in large pieces.
//
// Writes are sticky on failure: the first write that fails leaves its errno
// in error_number, and every later write is skipped. So a writer tests
// error_number once after a whole step, and one place knows that output
// was lost.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

constexpr size_t output_buffer_size = size_t{1} << 16;

struct output_sink {
    std::FILE* stream = nullptr;
    int error_number = 0;   // errno of the first failed write; 0 while none failed
    size_t used = 0;        // bytes waiting in the buffer
    char buffer[output_buffer_size];
};

// Starts the sink on a stream: nothing buffered, nothing failed.
void start_output(output_sink& out, std::FILE* stream);

void write_text(output_sink& out, std::string_view text);
void write_number(output_sink& out, int32_t value);
// Hands everything buffered to the stream and flushes the stream.
void write_flush(output_sink& out);
// Hands the buffer to the stream without flushing the stream.
void hand_over(output_sink& out);
// Hands everything buffered to the stream and closes it. Closing is the
// last write: an error that only shows then (a file system that reports
// lost data at close) is a write error like any other.
void write_close(output_sink& out);

// For writers of many short lines, which format straight into the buffer:
// room_for gives the place where `size` more bytes may be written, or
// nullptr once a write has failed, and commit ends what was written there.
inline char* room_for(output_sink& out, size_t size) {
    if (output_buffer_size - out.used < size) hand_over(out);
    return out.error_number == 0 ? out.buffer + out.used : nullptr;
}

inline void commit(output_sink& out, const char* end) {
    out.used = static_cast<size_t>(end - out.buffer);
}

// The longest signed decimal of a 32-bit value: every digit and a sign.
constexpr size_t max_number_length = std::numeric_limits<int32_t>::digits10 + 2;

// Writes the value in signed decimal at `at` and returns the end; there
// must be room for max_number_length bytes.
inline char* put_number(char* at, int32_t value) {
    return std::to_chars(at, at + max_number_length, value).ptr;
}

inline char* put_text(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
