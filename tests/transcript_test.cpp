// Runs of the built binary: the fixtures in transcripts/ hold an input and
// the exact output it must produce.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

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

TEST_P(Transcript, BinaryWritesExactlyTheExpectedOutput) {
    const std::string name = GetParam();
    const run_result r = run_binary("< '" + transcript_path(name + ".in") + "'");
    EXPECT_EQ(r.out, read_file(transcript_path(name + ".out")));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_P(Transcript, InProcessDialogueMatchesTheBinary) {
    const std::string name = GetParam();
    const run_result r = dialogue_on(read_file(transcript_path(name + ".in")));
    EXPECT_EQ(r.out, read_file(transcript_path(name + ".out")));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Transcript, testing::ValuesIn(transcript_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(Binary, FullOutputDeviceIsAnErrorWithStatusOne) {
    const run_result r =
        run_binary("< '" + transcript_path("worked_example.in") + "' > /dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timerrechner: standard output: No space left on device\n");
}

TEST(Dialogue, OutputThatFillsUpMidListingIsAnErrorWithStatusOne) {
    // A stream with room for 4 KiB fails in the middle of 2,304 lines.
    std::string input = "y\n5000000\n1\n256\n1\n";
    std::FILE* in = fmemopen(input.data(), input.size(), "r");
    char room[4096];
    std::FILE* out = fmemopen(room, sizeof room, "w");
    const run_result r = dialogue_between(in, out);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(r.status, 1);
    const std::string& message = r.err;
    EXPECT_EQ(message.rfind("timerrechner: standard output: ", 0), 0u) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
}

TEST(Binary, ArgumentsAreIgnored) {
    const run_result r = run_binary("--help -x < '" + transcript_path("worked_example.in") + "'");
    EXPECT_EQ(r.out, read_file(transcript_path("worked_example.out")));
    EXPECT_EQ(r.status, 0);
}

TEST(Binary, MemoryStaysFlatOverLongListings) {
    // 589,824 lines of a 16-bit timer against the 4 lines of a 2-bit one.
    const int64_t small = peak_memory_kib("n\n100\n3\n4\n1\n");
    const int64_t large = peak_memory_kib("y\n5000000\n1\n65536\n1\n");
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_LE(large - small, 1024);
}

// Drives the binary through pipes like a program answering its prompts:
// each answer is written only after the prompt it answers has arrived, so
// a prompt left in a buffer makes the wait run out.
class piped_binary {
public:
    piped_binary() {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[0]);
            close(to_child[1]);
            close(from_child[0]);
            close(from_child[1]);
            execl(TIMERRECHNER_BINARY, "timerrechner", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
    }
    ~piped_binary() {
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Reads until the output so far ends with the prompt. Gives up when
    // nothing arrives for ten seconds: the prompt was never flushed.
    bool wait_for(const std::string& prompt) {
        while (!ends_with(received_, prompt)) {
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return false;
            char buffer[4096];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            received_.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    void answer(const std::string& text) {
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Closes the input and collects the rest of the output and the status.
    int finish() {
        close(input_);
        input_ = -1;
        char buffer[4096];
        for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;) {
            received_.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& received() const { return received_; }

private:
    static bool ends_with(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_ = -1;
    int output_ = -1;
    std::string received_;
};

TEST(Binary, EveryPromptArrivesBeforeItsAnswerIsWritten) {
    piped_binary timer;
    const std::pair<const char*, const char*> dialogue[] = {
        {"(y/n)", "n\n"},
        {"5000'000: ", "100\n"},
        {"(3,4,256...) ", "3\n"},
        {"65536...): ", "4\n"},
        {"(n = 1...): ", "1\n"},
    };
    for (const auto& [prompt, reply] : dialogue) {
        ASSERT_TRUE(timer.wait_for(prompt)) << "no prompt " << prompt << " after:\n"
                                            << timer.received();
        timer.answer(reply);
    }
    ASSERT_TRUE(timer.wait_for("(y/n)")) << timer.received();
    EXPECT_EQ(timer.finish(), 0);
    EXPECT_EQ(timer.received(), read_file(transcript_path("worked_example.out")));
}

}  // namespace
