// Runs of the built program: the fixtures in transcripts/ hold an input
// and the exact output it must produce.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

std::vector<std::string> transcript_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TRANSCRIPT_DIR)) {
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Transcript : public testing::TestWithParam<std::string> {};

// A transcript's run, however it was made: its exact output, nothing on
// standard error, status 0.
void expect_transcript(const run_result& r, const std::string& name) {
    ASSERT_EQ(r.setup_problem, "");
    EXPECT_SAME_BYTES(r.out, read_file(transcript_path(name + ".out")));
    EXPECT_SAME_BYTES(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_P(Transcript, ProgramWritesExactlyTheExpectedOutput) {
    program_run run;
    run.input = redirect::file;
    run.input_path = transcript_path(GetParam() + ".in");
    expect_transcript(run_program(run), GetParam());
}

TEST_P(Transcript, InProcessDialogueWritesTheSame) {
    expect_transcript(dialogue_on(read_file(transcript_path(GetParam() + ".in"))), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Transcript, testing::ValuesIn(transcript_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(Program, ArgumentsAreIgnored) {
    program_run run;
    run.arguments = {"--help", "-x"};
    run.feed = bytes_feed(read_file(transcript_path("worked_example.in")));
    expect_transcript(run_program(run), "worked_example");
}

TEST(Program, MemoryStaysFlatOverLongListings) {
    // 589,824 lines of a 16-bit timer against the 4 lines of a 2-bit one.
    const auto peak_of = [](const char* input) {
        program_run run;
        run.feed = bytes_feed(input);
        run.keep_output = false;
        run.output_cap = SIZE_MAX;
        const run_result r = run_program(run);
        EXPECT_EQ(r.status, 0) << input;
        return r.peak_memory_kib;
    };
    const int64_t small = peak_of("n\n100\n3\n4\n1\n");
    const int64_t large = peak_of("y\n5000000\n1\n65536\n1\n");
    ASSERT_GT(small, 0);
    EXPECT_LE(large - small, 1024) << "peak " << large << " KiB against " << small << " KiB";
}

TEST(Program, EveryPromptArrivesBeforeItsAnswerIsWritten) {
    // Each answer is written only once its prompt has arrived, so a prompt
    // left in a buffer stalls the run until the guard ends it.
    program_run run;
    run.feed = conversation_feed(worked_example_typed());
    run.guard_seconds = 10;
    const run_result r = run_program(run);
    ASSERT_FALSE(r.hung) << "a prompt never arrived; the output so far ends with:\n"
                         << r.out.substr(r.out.size() - std::min<size_t>(r.out.size(), 200));
    expect_transcript(r, "worked_example");
}

}  // namespace
