#include <cstdint>
#include <string_view>

#include "dialogue/dialogue_private.h"
#include "listing/listing.h"
#include "output/output.h"

listing_kind selected_kind(char answer) {
    return answer == 'y' || answer == 'Y' ? listing_kind::all_solutions
                                          : listing_kind::integer_solutions;
}

namespace {

// Writes the prompt and reads the field; with an echo label, writes the
// echo line of the value used. False when the dialogue has stopped.
bool ask_number(console& con, std::string_view prompt, int32_t& field,
                std::string_view echo_label) {
    write_text(con.out, prompt);
    read_number(con, field);
    if (!console_running(con)) return false;
    if (!echo_label.empty()) {
        write_text(con.out, echo_label);
        write_number(con.out, field);
        write_text(con.out, "\n");
    }
    return true;
}

}  // namespace

bool read_settings(console& con, timer_settings& s) {
    write_text(con.out, banner);
    write_text(con.out, answer_prompt);
    read_answer(con, s.answer);
    if (!console_running(con)) return false;

    return ask_number(con, rate_prompt, s.Rechengeschwindigkeit_MCU, rate_echo) &&
           ask_number(con, mode_prompt, s.Prescaler, mode_echo) &&
           // Only mode 4 asks for its prescaler, and does not echo it.
           (s.Prescaler != 4 || ask_number(con, fixed_prescaler_prompt, s.fixed_prescaler, {})) &&
           ask_number(con, nmax_prompt, s.Nmax, nmax_echo) &&
           ask_number(con, postscaler_prompt, s.Postscaler, postscaler_echo);
}
