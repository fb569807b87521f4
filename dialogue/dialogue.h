// The console dialogue: the endless passes that ask for a timer's settings
// and list the combinations they allow.
#pragma once

#include <cstdint>
#include <cstdio>

#include "listing/listing.h"
#include "output/output.h"

// The two ends of the dialogue and how far they still work. The dialogue
// stops at the end of input, at a read error and at a write error.
struct console {
    std::FILE* in = nullptr;
    output_sink out;
    bool input_ended = false;
    int read_error = 0;   // errno of a failed read of the input, 0 if none
};

// One pass's banner, prompts, reads and echo lines. Returns false when the
// dialogue has stopped.
bool read_settings(console& con, timer_settings& settings);

// Runs passes until the input ends or a read or write fails, then closes
// `out`, as its last write: an error that shows only then is a write error
// like any other. Returns the exit status: 0 at the end of input, 1 after
// an error, which is described in one line on err. One dialogue runs at a
// time (its output buffer is in static storage, off the stack).
int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err);
