// The tests' fixture files.
#pragma once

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
