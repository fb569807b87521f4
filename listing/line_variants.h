// The labels of a result line, in the eight variants of the two kinds and
// the four modes.
#pragma once

#include <string_view>

// A result line is label 0 and f_Toggle, label 1 and Presc, label 2 and
// Cntr, label 3 and Cntr_preset, label 4 and Postsc, then the line end. The
// eight variants differ in their labels only: after the equals sign a blank
// or a comma, and Presc and Postsc with or without a full stop, per piece
// and per row and by no rule, so the table keeps them as written. Users'
// scripts match these lines: every label stays letter for letter.
constexpr int line_values = 5;
struct line_variant {
    std::string_view label[line_values];
};

// Indexed by kind, then by mode 1 to 4.
inline constexpr line_variant line_variants[2][4] = {
    {   // all_solutions
        {{"f_Toggle= ", ", Presc=,", ", Cntr=,", ", Cntr_preset=,", ", Postsc= "}},
        {{"f_Toggle= ", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
        {{"f_Toggle= ", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc.= "}},
        {{"f_Toggle= ", ", Presc.= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
    },
    {   // integer_solutions
        {{"f_Toggle= ", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
        {{"f_Toggle= ", ", Presc.= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc.= "}},
        {{"f_Toggle=,", ", Presc.=,", ", Cntr= ", ", Cntr_preset= ", ", Postsc.= "}},
        {{"f_Toggle=,", ", Presc= ", ", Cntr= ", ", Cntr_preset= ", ", Postsc= "}},
    },
};

// The longest label of any variant: the rooms of the pieces are measured
// with it (listing/line_rooms.h).
constexpr std::string_view longest_label = [] {
    std::string_view longest;
    for (const auto& row : line_variants) {
        for (const line_variant& v : row) {
            for (std::string_view label : v.label) {
                if (label.size() > longest.size()) longest = label;
            }
        }
    }
    return longest;
}();
