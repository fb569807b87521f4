#include <cstring>

#include "dialogue/dialogue_private.h"

namespace {

// How the dialogue ended, as the exit status; an error is described in one
// line on err. Should that line fail too, the status still tells.
int exit_status(const console& con, std::FILE* err) {
    if (con.out.error_number != 0) {
        (void)std::fprintf(err, "timerrechner: standard output: %s\n",
                           std::strerror(con.out.error_number));
        return 1;
    }
    if (con.read_error != 0) {
        (void)std::fprintf(err, "timerrechner: standard input: %s\n", std::strerror(con.read_error));
        return 1;
    }
    return 0;
}

}  // namespace

int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err) {
    console con;
    con.in = in;
    con.out.stream = out;
    timer_settings settings;   // start values, kept from pass to pass
    while (read_settings(con, settings)) {
        list_combinations(con.out, settings, selected_kind(settings.answer));
        discard_character(con);
        if (!console_running(con)) break;
    }
    write_flush(con.out);
    return exit_status(con, err);
}
