// What the dialogue's own files share, and its tests reach: its texts, the
// console and its reads, one pass's reads of the settings and the choice
// of the listing kind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "listing/listing.h"
#include "output/output.h"

// ------------------------------------------------------------------ texts

// The banner, the prompts in the order of a pass, and the labels of the
// echo lines, each followed by the value used and a line end.
//
// Every text is kept letter for letter, its odd spellings included
// ("Berrechnet", "Frequnenz", "integre", "Prescler", the blanks before a
// line end): users' scripts wait for these prompts and match these lines.
constexpr std::string_view banner =
    "\nTimerrechner fuer Mikrocontroller"
    "\nBerrechnet Toggle-Frequnenz aus Rechengeschwindigkeit,  "
    "\nPre-/Postscaler und Timer_max. value  "
    "\nV. 27.2.2023 Quarnevik\n";
constexpr std::string_view answer_prompt = "\n Nicht integre Loesungen ausgeben? (y/n)";
constexpr std::string_view rate_prompt =
    "\nRechengeschwindigkeit (f/n_cycles in Hz) Bsp. 16F887 = 5000'000: ";
constexpr std::string_view rate_echo = "Rechengeschwindigkeit_MCU =";
constexpr std::string_view mode_prompt =
    "\nPrescaler "
    "\n(1): 2^n = 1...256 "
    "\n(2): 2^n = 1...128 "
    "\n(3): 1,4,8,16 "
    "\n(4):else (3,4,256...) ";
constexpr std::string_view mode_echo = "Prescaler =";
constexpr std::string_view fixed_prescaler_prompt = "Fixen Prescler eingeben:";   // no echo
constexpr std::string_view nmax_prompt = "\nNmax. Counter (n = 256, 65536...): ";
constexpr std::string_view nmax_echo = "Nmax Counter =";
constexpr std::string_view postscaler_prompt = "\nPostscaler (n = 1...): ";
constexpr std::string_view postscaler_echo = "Postscaler =";

// The one line on standard error after a failed stream: the stream's name
// and the reason (strerror).
constexpr const char* error_line_format = "timerrechner: %s: %s\n";
constexpr const char* input_stream_name = "standard input";
constexpr const char* output_stream_name = "standard output";

// ---------------------------------------------------------------- console

// The two ends of the dialogue and how far they still work. The dialogue
// stops at the end of input, at a read error and at a write error.
struct console {
    std::FILE* in = nullptr;
    output_sink out;
    bool input_ended = false;
    int read_error = 0;   // errno of a failed read of the input, 0 if none
};

// Starts the console on two streams: nothing read, buffered or failed yet.
void open_console(console& con, std::FILE* in, std::FILE* out);

// The dialogue goes on: the input has not ended and nothing has failed.
bool console_running(const console& con);

// Reads one character, whatever it is. At the end of input the dialogue
// stops after one line end, so that the prompt's line is finished.
void read_answer(console& con, char& answer);

// Reads a number as scanf's %i does (white space skipped, optional sign,
// 0x for hexadecimal, 0 for octal), saturated to the 32-bit range. When no
// number is found the field keeps its value and the character that failed
// stays unread. At the end of input the dialogue stops after one line end;
// after a read error it stops at once, the field unchanged.
void read_number(console& con, int32_t& field);

// Reads and discards one character; at the end of input the dialogue stops.
void discard_character(console& con);

// ------------------------------------------------------------------ passes

// One pass's banner, prompts, reads and echo lines. Returns false when the
// dialogue has stopped.
bool read_settings(console& con, timer_settings& settings);

// all_solutions for y and Y, integer_solutions for every other answer.
listing_kind selected_kind(char answer);
