#include "dialogue/dialogue.h"

#include <cstdio>
#include <cstring>

#include "dialogue/dialogue_private.h"
#include "listing/listing.h"
#include "output/output.h"

namespace {

// How the dialogue ended, as the exit status; an error is described in one
// line on err. Should that line fail too, the status still tells.
int exit_status(const console& con, std::FILE* err) {
    const char* stream = nullptr;
    int error_number = 0;
    if (con.out.error_number != 0) {
        stream = output_stream_name;
        error_number = con.out.error_number;
    } else if (con.read_error != 0) {
        stream = input_stream_name;
        error_number = con.read_error;
    } else {
        return 0;
    }
    (void)std::fprintf(err, error_line_format, stream, std::strerror(error_number));
    return 1;
}

}  // namespace

int run_dialogue(std::FILE* in, std::FILE* out, std::FILE* err) {
    // The console holds the 64 KiB output buffer, so it lives in static
    // storage rather than in this frame.
    static console con;
    open_console(con, in, out);
    timer_settings settings;   // start values, kept from pass to pass
    while (read_settings(con, settings)) {
        list_combinations(con.out, settings, selected_kind(settings.answer));
        discard_character(con);
        if (!console_running(con)) break;
    }
    write_close(con.out);
    return exit_status(con, err);
}
