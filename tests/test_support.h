// Helpers shared by the tests: files, in-process dialogues and runs of the
// built binary.
#pragma once

#include <string>
#include <vector>

#include "dialogue/dialogue.h"

std::string read_file(const std::string& path);
std::string transcript_path(const std::string& name);

// Everything a run of the dialogue wrote, and how it ended.
struct run_result {
    std::string out;
    std::string err;
    int status = -1;
};

// Runs the dialogue in-process between two streams; `out` of the result
// stays empty, the caller owns what was written.
run_result dialogue_between(std::FILE* in, std::FILE* out);

// Runs the dialogue in-process on the given input bytes.
run_result dialogue_on(const std::string& input);

// Runs the listing of one pass in-process and returns its lines.
std::string listing_of(const timer_settings& settings, listing_kind kind);

// Runs the built binary through the shell: `redirections` are appended to
// the command line (for instance "< file" or ">&-"); stdout and stderr go
// to temporary files unless the redirections say otherwise.
run_result run_binary(const std::string& redirections);

// Runs the built binary on the input with its output to the null device and
// returns the peak resident memory of the process in KiB.
int64_t peak_memory_kib(const std::string& input);
