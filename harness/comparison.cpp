/*
 * Reports where two byte strings part, short enough to read even when the texts are long listings.
 * first_difference finds the first offset at which they differ, around cuts a window at that
 * offset out of either text, and shown escapes the window so that line ends and control bytes can
 * be seen. Equal texts give an empty report.
 */
#include <algorithm>
#include <string>

#include "harness/harness.h"

namespace {

constexpr size_t context = 80;

// Bytes as a C string literal would show them, line ends and all.
std::string shown(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            // Where char is signed, a byte from 0x80 up is negative and would index outside the
            // digit string; as unsigned, 0xC3 gives C and 3.
            const auto byte = static_cast<unsigned char>(c);
            text += "\\x";
            text += "0123456789ABCDEF"[byte >> 4];
            text += "0123456789ABCDEF"[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

// About `context` bytes before the offset and from it on.
std::string around(std::string_view text, size_t offset) {
    const size_t from = offset > context ? offset - context : 0;
    const std::string_view before = text.substr(from, offset - from);
    const std::string_view after = offset < text.size() ? text.substr(offset, context) : "";
    std::string shown_text = "\"";
    shown_text.append(shown(before)).append("\" | \"").append(shown(after)).append("\"");
    if (offset >= text.size()) shown_text.append(" (its end)");
    return shown_text;
}

}  // namespace

std::string first_difference(std::string_view actual, std::string_view expected) {
    // With both ends given, mismatch stops at the end of the shorter text. "ab" against "abc"
    // parts at offset 2, where around marks the first as ended.
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (parted.first == actual.end() && parted.second == expected.end()) return {};
    const auto offset = static_cast<size_t>(parted.first - actual.begin());
    std::string report = std::to_string(actual.size());
    report.append(" bytes against ").append(std::to_string(expected.size()));
    report.append(" expected; they part at offset ").append(std::to_string(offset));
    report.append(" (before | from there):\n  actual:   ").append(around(actual, offset));
    report.append("\n  expected: ").append(around(expected, offset));
    return report;
}
