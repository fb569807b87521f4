#include "dialogue.h"

listing_kind selected_kind(char answer) {
    // Clearing bit 5 folds y onto Y; no other character passes.
    const auto folded = static_cast<unsigned char>(answer) & 0xDFu;
    return folded == 0x59u ? listing_kind::all_solutions : listing_kind::integer_solutions;
}

namespace {

// One echo line: a label, the value used, a line end.
void write_echo(output_sink& out, const char* label, int32_t value) {
    write_text(out, label);
    write_number(out, value);
    write_text(out, "\n");
}

}  // namespace

bool read_settings(console& con, timer_settings& s) {
    output_sink& out = con.out;
    write_text(out, "\nTimerrechner fuer Mikrocontroller");
    write_text(out, "\nBerrechnet Toggle-Frequnenz aus Rechengeschwindigkeit,  ");
    write_text(out, "\nPre-/Postscaler und Timer_max. value  ");
    write_text(out, "\nV. 27.2.2023 Quarnevik\n");

    write_text(out, "\n Nicht integre Loesungen ausgeben? (y/n)");
    read_answer(con, s.answer);
    if (!console_running(con)) return false;

    write_text(out, "\nRechengeschwindigkeit (f/n_cycles in Hz) Bsp. 16F887 = 5000'000: ");
    read_number(con, s.Rechengeschwindigkeit_MCU);
    if (!console_running(con)) return false;
    write_echo(out, "Rechengeschwindigkeit_MCU =", s.Rechengeschwindigkeit_MCU);

    write_text(out, "\nPrescaler ");
    write_text(out, "\n(1): 2^n = 1...256 ");
    write_text(out, "\n(2): 2^n = 1...128 ");
    write_text(out, "\n(3): 1,4,8,16 ");
    write_text(out, "\n(4):else (3,4,256...) ");
    read_number(con, s.Prescaler);
    if (!console_running(con)) return false;
    write_echo(out, "Prescaler =", s.Prescaler);

    if (s.Prescaler == 4) {
        write_text(out, "Fixen Prescler eingeben:");
        read_number(con, s.fixed_prescaler);
        if (!console_running(con)) return false;
    }

    write_text(out, "\nNmax. Counter (n = 256, 65536...): ");
    read_number(con, s.Nmax);
    if (!console_running(con)) return false;
    write_echo(out, "Nmax Counter =", s.Nmax);

    write_text(out, "\nPostscaler (n = 1...): ");
    read_number(con, s.Postscaler);
    if (!console_running(con)) return false;
    write_echo(out, "Postscaler =", s.Postscaler);
    return console_running(con);
}
