// The tests' fixture files.
#pragma once

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file of tests/transcripts/: an input (.in) and the exact output it
// must produce (.out).
inline std::string transcript_path(const std::string& name) {
    return std::string(TRANSCRIPT_DIR) + "/" + name;
}

inline std::string hostile_path(const std::string& name) {
    return std::string(HOSTILE_DIR) + "/" + name;
}

// The program's one line about a failed stream ("standard input" or
// "standard output").
inline std::string error_line(const char* stream, int error_number) {
    return std::string("timerrechner: ") + stream + ": " + std::strerror(error_number) + "\n";
}

// The banner and the first prompt, without the line end that the end of
// input adds: what a read error at the first read leaves.
inline std::string banner_and_first_prompt() {
    std::string prompt = read_file(transcript_path("eof_at_answer.out"));
    prompt.pop_back();
    return prompt;
}
