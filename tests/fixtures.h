// The tests' fixture files, and the comparison of outputs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/dialogue_private.h"
#include "harness/harness.h"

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

// A transcript's output without its last byte, the line end that the end
// of input adds: what a read error at the same read leaves.
inline std::string without_last_line_end(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The banner and the first prompt: what a read error at the first read
// leaves.
inline std::string banner_and_first_prompt() {
    return without_last_line_end(read_file(transcript_path("eof_at_answer.out")));
}

// The worked example's first `lines` answers (all five by default), each
// with the prompt after which a user at a console types it.
inline std::vector<std::pair<std::string, std::string>> worked_example_typed(size_t lines = 5) {
    std::vector<std::pair<std::string, std::string>> steps = {
        {std::string(answer_prompt), "n\n"}, {std::string(rate_prompt), "100\n"},
        {std::string(mode_prompt), "3\n"},   {std::string(nmax_prompt), "4\n"},
        {std::string(postscaler_prompt), "1\n"},
    };
    steps.resize(lines);
    return steps;
}

// Two outputs byte for byte; a failure shows both lengths and where they
// part, never the whole of either.
inline testing::AssertionResult same_bytes(const char* actual_expression,
                                           const char* expected_expression,
                                           std::string_view actual, std::string_view expected) {
    const std::string difference = first_difference(actual, expected);
    if (difference.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << actual_expression << " is not " << expected_expression << ": " << difference;
}

#define EXPECT_SAME_BYTES(actual, expected) EXPECT_PRED_FORMAT2(same_bytes, actual, expected)
#define ASSERT_SAME_BYTES(actual, expected) ASSERT_PRED_FORMAT2(same_bytes, actual, expected)
