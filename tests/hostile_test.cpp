// Runs of the built binary in hostile surroundings: standard output that
// cannot be written, standard input that cannot be read, a reader that
// leaves in the middle of an endless listing, and input that is huge or
// binary. Whatever happens, the program ends, says what went wrong in one
// line, and never claims success after losing output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "test_support.h"

namespace {

std::string hostile_path(const std::string& name) {
    return std::string(HOSTILE_DIR) + "/" + name;
}

std::string error_line(const char* stream, int error_number) {
    return std::string("timerrechner: ") + stream + ": " + std::strerror(error_number) + "\n";
}

// ---------------------------------------------------------------- output

TEST(HostileOutput, UnwritableOutputIsOneErrorLineAndStatusOne) {
    struct output_fault {
        std::string redirections;
        int error_number;
    };
    const output_fault cases[] = {
        {"< /dev/null > /dev/full", ENOSPC},   // fails at the first prompt
        {"< /dev/null >&-", EBADF},            // closed standard output
        {"< '" + transcript_path("worked_example.in") + "' >&-", EBADF},   // a whole pass
    };
    for (const output_fault& c : cases) {
        SCOPED_TRACE(c.redirections);
        const run_result r = run_binary(c.redirections);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, error_line("standard output", c.error_number));
    }
}

// ----------------------------------------------------------------- input

TEST(HostileInput, EmptyDeviceIsTheEndOfInputAtTheAnswer) {
    const run_result r = run_binary("< /dev/null");
    EXPECT_EQ(r.out, read_file(transcript_path("eof_at_answer.out")));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(HostileInput, UnreadableInputIsOneErrorLineNamingTheError) {
    struct input_fault {
        const char* redirections;
        int error_number;
    };
    const input_fault cases[] = {
        {"<&-", EBADF},    // closed standard input
        {"< /", EISDIR},   // a directory
    };
    // The banner and the first prompt, but not the line end that the end
    // of input would add: a read error is no end of input.
    std::string prompt = read_file(transcript_path("eof_at_answer.out"));
    prompt.pop_back();
    for (const input_fault& c : cases) {
        SCOPED_TRACE(c.redirections);
        const run_result r = run_binary(c.redirections);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, error_line("standard input", c.error_number));
        EXPECT_EQ(r.out, prompt);
    }
}

// ------------------------------------------------- children with a guard

// How a child ended, with its own peak memory.
struct child_end {
    bool hung = false;    // the guard ran out and the child was killed
    int status = -1;      // exit status, or 128 + signal
    int64_t peak_rss_kib = 0;
};

// Waits for a child that leads its own process group; a child that is not
// done after `guard_seconds` has hung, and its whole group is killed. The
// guard only catches a hang: it is set far above any normal run.
child_end wait_guarded(pid_t pid, int guard_seconds) {
    child_end end;
    const timespec pause{0, 10 * 1000 * 1000};
    for (int waited_ms = 0;; waited_ms += 10) {
        int raw = 0;
        rusage usage{};
        const pid_t done = wait4(pid, &raw, WNOHANG, &usage);
        if (done == pid) {
            end.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            end.peak_rss_kib = usage.ru_maxrss;
            return end;
        }
        if (done < 0 && errno != EINTR) return end;
        if (waited_ms >= guard_seconds * 1000) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            end.hung = true;
            return end;
        }
        nanosleep(&pause, nullptr);
    }
}

// Starts a child in a process group of its own, with SIGPIPE at its
// default action whatever the test runner set.
template <typename Body>
pid_t start_child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        signal(SIGPIPE, SIG_DFL);
        body();
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);
    return pid;
}

std::string temp_name(const char* what) {
    char name[64];
    std::snprintf(name, sizeof name, "/tmp/timerrechner-%s-XXXXXX", what);
    close(mkstemp(name));
    return name;
}

// ------------------------------------------------------- reader leaves

TEST(HostileOutput, EndlessListingEndsWhenItsReaderLeaves) {
    // y, rate 1, mode 1, Nmax 2147483647, postscaler 1: 19 billion lines.
    // head takes the dialogue and the first twelve of them, then leaves.
    const std::string status_file = temp_name("status");
    const std::string err_file = temp_name("err");
    const std::string head_file = temp_name("head");
    const std::string command = std::string("( '") + TIMERRECHNER_BINARY + "' < '" +
                                hostile_path("huge_listing.in") + "' 2> '" + err_file +
                                "'; echo $? > '" + status_file + "' ) | head -n 30 > '" +
                                head_file + "'";
    const pid_t shell = start_child([&] {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    });
    ASSERT_GT(shell, 0);
    const child_end end = wait_guarded(shell, 60);
    ASSERT_FALSE(end.hung) << "the program went on writing after head had left";
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(read_file(head_file), read_file(hostile_path("huge_listing.head")));

    // Either SIGPIPE ends it, or the write fails with EPIPE and says so.
    const std::string status = read_file(status_file);
    const std::string err = read_file(err_file);
    if (status == "1\n") {
        EXPECT_EQ(err, error_line("standard output", EPIPE));
    } else {
        EXPECT_EQ(status, std::to_string(128 + SIGPIPE) + "\n");
        EXPECT_EQ(err, "");
    }
    for (const std::string& name : {status_file, err_file, head_file}) std::remove(name.c_str());
}

// ------------------------------------------------------ huge input

// Bytes for a writer to stream: a generator fills one chunk at a time, so
// that not even the test holds the whole input.
struct streamed_input {
    virtual ~streamed_input() = default;
    // Fills `chunk` and returns its length; 0 when the input is over.
    virtual size_t next(char* chunk, size_t capacity) = 0;
};

struct text_input : streamed_input {
    std::string text;
    size_t at = 0;
    explicit text_input(std::string t) : text(std::move(t)) {}
    size_t next(char* chunk, size_t capacity) override {
        const size_t n = std::min(capacity, text.size() - at);
        std::memcpy(chunk, text.data() + at, n);
        at += n;
        return n;
    }
};

// A first pass whose rate is a line of 100 MB of digits, then binary bytes
// from a fixed pseudo-random sequence and a run of NUL bytes.
struct hostile_input : streamed_input {
    static constexpr size_t digits = size_t{100} << 20;
    static constexpr size_t binary = size_t{64} << 10;
    static constexpr size_t nuls = size_t{64} << 10;
    size_t at = 0;
    uint32_t random = 2463534242u;

    size_t next(char* chunk, size_t capacity) override {
        static const char head[] = "y\n";
        static const char middle[] = "\n1\n4\n1\n";
        const size_t middle_at = 2 + digits;
        const size_t binary_at = middle_at + sizeof middle - 1;
        const size_t nuls_at = binary_at + binary;
        const size_t end = nuls_at + nuls;
        size_t n = 0;
        for (; n < capacity && at < end; ++n, ++at) {
            char c;
            if (at < 2) {
                c = head[at];
            } else if (at < middle_at) {
                c = static_cast<char>('0' + at % 10);
            } else if (at < binary_at) {
                c = middle[at - middle_at];
            } else if (at < nuls_at) {
                random ^= random << 13;
                random ^= random >> 17;
                random ^= random << 5;
                c = static_cast<char>(random & 0xFFu);
            } else {
                c = '\0';
            }
            chunk[n] = c;
        }
        return n;
    }
};

// Makes `from` the descriptor `to`. The test runner may have started with
// standard input closed, and then a new pipe end is descriptor 0 already.
void move_descriptor(int from, int to) {
    if (from == to) return;
    dup2(from, to);
    close(from);
}

// Runs the binary on a streamed input, its output going to a file, and
// reports how it ended and its peak memory.
child_end run_streamed(streamed_input& input, const std::string& out_file,
                       const std::string& err_file) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t program = start_child([&] {
        close(pipe_ends[1]);
        move_descriptor(pipe_ends[0], 0);
        move_descriptor(open(out_file.c_str(), O_WRONLY | O_TRUNC), 1);
        move_descriptor(open(err_file.c_str(), O_WRONLY | O_TRUNC), 2);
        execl(TIMERRECHNER_BINARY, "timerrechner", static_cast<char*>(nullptr));
    });
    const pid_t writer = start_child([&] {
        close(pipe_ends[0]);
        static char chunk[1 << 16];
        for (size_t n; (n = input.next(chunk, sizeof chunk)) > 0;) {
            for (size_t done = 0; done < n;) {
                const ssize_t w = write(pipe_ends[1], chunk + done, n - done);
                if (w <= 0) _exit(1);
                done += static_cast<size_t>(w);
            }
        }
        _exit(0);
    });
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    const child_end end = wait_guarded(program, 120);
    if (writer > 0) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    return end;
}

TEST(HostileInput, HugeAndBinaryInputKeepsMemoryFlat) {
    const std::string out_file = temp_name("out");
    const std::string err_file = temp_name("err");

    text_input small(read_file(transcript_path("worked_example.in")));
    const child_end baseline = run_streamed(small, out_file, err_file);
    ASSERT_FALSE(baseline.hung);
    ASSERT_EQ(baseline.status, 0);

    hostile_input huge;
    const child_end end = run_streamed(huge, out_file, err_file);
    ASSERT_FALSE(end.hung);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(read_file(err_file), "");
    // The first pass: the 100 MB number saturated, then mode 1, Nmax 4.
    const std::string first_pass = read_file(out_file).substr(0, 1200);
    EXPECT_NE(first_pass.find("Rechengeschwindigkeit_MCU =2147483647\n"), std::string::npos)
        << first_pass;
    EXPECT_NE(first_pass.find("Postscaler =1\n"
                              "f_Toggle= 2147483647, Presc=,1, Cntr=,1, Cntr_preset=,3, Postsc= 1\n"),
              std::string::npos)
        << first_pass;
    // 100 MB went through, and the peak memory stayed where a five-line
    // input leaves it.
    EXPECT_LE(end.peak_rss_kib, baseline.peak_rss_kib + 4 * 1024)
        << "peak " << end.peak_rss_kib << " KiB against " << baseline.peak_rss_kib << " KiB";
    std::remove(out_file.c_str());
    std::remove(err_file.c_str());
}

}  // namespace
