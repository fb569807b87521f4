// What the dialogue's own files share: the reads of the console and the
// choice of the listing kind.
#pragma once

#include <cstdint>

#include "dialogue/dialogue.h"
#include "listing/listing.h"

// The dialogue goes on: the input has not ended and nothing has failed.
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

// all_solutions for y and Y, integer_solutions for every other answer.
listing_kind selected_kind(char answer);
