// The console dialogue: the endless passes that ask for a timer's settings
// and list the combinations they allow.
#pragma once

#include <cstdint>
#include <cstdio>

#include "../listing/listing.h"

// The two ends of the dialogue and how far they still work. The dialogue
// stops at the end of input, at a read error and at a write error.
struct console {
    std::FILE* in = nullptr;
    output_sink out;
    bool input_ended = false;
    int read_error = 0;   // errno of a failed read of the input, 0 if none
};

bool console_running(const console& con);

// Reads one character, whatever it is. At the end of input the dialogue
// stops after one line end, so that the prompt's line is finished.
void read_answer(console& con, char& answer);

// Reads a number as scanf's %i does (white space skipped, optional sign,
// 0x for hexadecimal, 0 for octal), saturated to the 32-bit range. When no
// number is found the field keeps its value and the character that failed
// stays unread. At the end of input the dialogue stops after one line end.
void read_number(console& con, int32_t& field);

// Reads and discards one character; at the end of input the dialogue stops.
void discard_character(console& con);

// One pass's banner, prompts, reads and echo lines. Returns false when the
// dialogue has stopped.
bool read_settings(console& con, timer_settings& settings);

listing_kind selected_kind(char answer);

// Runs passes until the input ends or a read or write fails. Returns the
// exit status: 0 at the end of input, 1 after an error, which is described
// in one line on err.
int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err);
