// The console dialogue: the endless passes that ask for a timer's settings
// and list the combinations they allow.
#pragma once

#include <cstdio>

// Runs passes until the input ends or a read or write fails, then closes
// `out`, as its last write: an error that shows only then is a write error
// like any other. Returns the exit status: 0 at the end of input, 1 after
// an error, which is described in one line on err. One dialogue runs at a
// time (its output buffer is in static storage, off the stack).
int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err);
