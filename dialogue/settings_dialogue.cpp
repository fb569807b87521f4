#include "dialogue/dialogue_private.h"

listing_kind selected_kind(char answer) {
    // Clearing bit 5 folds y onto Y; no other character passes.
    const auto folded = static_cast<unsigned char>(answer) & 0xDFu;
    return folded == 0x59u ? listing_kind::all_solutions : listing_kind::integer_solutions;
}

namespace {

// Writes the prompt and reads the field; with an echo label, writes the
// echo line of the value used. False when the dialogue has stopped.
bool ask_number(console& con, const char* prompt, int32_t& field, const char* echo_label) {
    write_text(con.out, prompt);
    read_number(con, field);
    if (!console_running(con)) return false;
    if (echo_label != nullptr) {
        write_text(con.out, echo_label);
        write_number(con.out, field);
        write_text(con.out, "\n");
    }
    return true;
}

}  // namespace

bool read_settings(console& con, timer_settings& s) {
    write_text(con.out,
               "\nTimerrechner fuer Mikrocontroller"
               "\nBerrechnet Toggle-Frequnenz aus Rechengeschwindigkeit,  "
               "\nPre-/Postscaler und Timer_max. value  "
               "\nV. 27.2.2023 Quarnevik\n");

    write_text(con.out, "\n Nicht integre Loesungen ausgeben? (y/n)");
    read_answer(con, s.answer);
    if (!console_running(con)) return false;

    return ask_number(con, "\nRechengeschwindigkeit (f/n_cycles in Hz) Bsp. 16F887 = 5000'000: ",
                      s.Rechengeschwindigkeit_MCU, "Rechengeschwindigkeit_MCU =") &&
           ask_number(con,
                      "\nPrescaler "
                      "\n(1): 2^n = 1...256 "
                      "\n(2): 2^n = 1...128 "
                      "\n(3): 1,4,8,16 "
                      "\n(4):else (3,4,256...) ",
                      s.Prescaler, "Prescaler =") &&
           // Only mode 4 asks for its prescaler, and does not echo it.
           (s.Prescaler != 4 ||
            ask_number(con, "Fixen Prescler eingeben:", s.fixed_prescaler, nullptr)) &&
           ask_number(con, "\nNmax. Counter (n = 256, 65536...): ", s.Nmax, "Nmax Counter =") &&
           ask_number(con, "\nPostscaler (n = 1...): ", s.Postscaler, "Postscaler =");
}
