// Runs of the built program, with POSIX processes and pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/harness.h"

#ifndef TIMERRECHNER_BINARY
#error "TIMERRECHNER_BINARY names the built program"
#endif

namespace {

using run_clock = std::chrono::steady_clock;

// Moves a descriptor above 2 and marks it close-on-exec, so that setting
// up 0, 1 and 2 in the child cannot overwrite it (a caller started with
// standard input closed gets descriptor 0 for its first new pipe end).
int private_descriptor(int fd) {
    if (fd < 0) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

struct pipe_ends {
    int read = -1;
    int write = -1;
};

pipe_ends make_pipe() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    return {private_descriptor(fds[0]), private_descriptor(fds[1])};
}

// A terminal, in the place of a pipe: `read` is the terminal itself, the
// program's input; `write` is its master side, which the harness types into
// and whose closing hangs the terminal up. It does not echo, so nothing
// comes back on the master side.
pipe_ends make_terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0) close(master);
        return {};
    }
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        const int reason = errno;
        close(master);
        errno = reason;
        return {};
    }
    termios settings{};
    if (tcgetattr(terminal, &settings) == 0) {
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(terminal, TCSANOW, &settings);
    }
    return {private_descriptor(terminal), private_descriptor(master)};
}

void close_descriptor(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void set_nonblocking(int fd) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The child's end of one standard descriptor: a pipe end, an opened file,
// or -1 for a closed descriptor. A file that cannot be opened is noted in
// `problem`.
int child_end(redirect how, const std::string& path, int open_flags, int pipe_end,
              std::string& problem) {
    if (how == redirect::pipe || how == redirect::terminal) return pipe_end;
    if (how == redirect::closed) return -1;
    const int fd = private_descriptor(open(path.c_str(), open_flags, 0644));
    if (fd < 0) problem += "harness: cannot open " + path + ": " + std::strerror(errno) + "\n";
    return fd;
}

// In the child: descriptors in place, SIGPIPE at its default action or
// ignored, a process group of its own (so that a hung run is killed
// whole), then the program.
[[noreturn]] void start_in_child(char* const* argv, int in, int out, int err,
                                 bool sigpipe_ignored) {
    setpgid(0, 0);
    (void)signal(SIGPIPE, sigpipe_ignored ? SIG_IGN : SIG_DFL);
    const int ends[3] = {in, out, err};
    for (int target = 0; target < 3; ++target) {
        if (ends[target] < 0) {
            close(target);
        } else {
            dup2(ends[target], target);
        }
    }
    execvp(argv[0], argv);
    _exit(127);
}

// Appends what a descriptor has to `kept`, up to `cap` kept bytes; returns
// the bytes read, 0 at its end, -1 when nothing is there yet.
ssize_t drain(int fd, std::string* kept, size_t cap) {
    char buffer[1 << 16];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EAGAIN || errno == EINTR ? -1 : 0;
    if (kept != nullptr && kept->size() < cap) {
        kept->append(buffer, std::min(static_cast<size_t>(n), cap - kept->size()));
    }
    return n;
}

// Whether the process sleeps, as in a read that waits for input (Linux's
// /proc/<pid>/stat: the state follows the name in parentheses).
bool sleeps(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    const size_t name_end = fields.rfind(')');
    return name_end != std::string::npos && name_end + 2 < fields.size() &&
           fields[name_end + 2] == 'S';
}

// The parent's side of a run: feeds standard input and reads standard
// output and error until both end or the guard runs out.
struct exchange {
    const program_run& run;
    run_result& result;
    pid_t pid;
    int in;
    int out;
    int err;
    std::string_view pending;
    bool feed_done = false;
    bool waiting_for_output = false;

    void feed_input() {
        if (pending.empty() && !feed_done) {
            pending = run.feed(result.out, feed_done);
            waiting_for_output = pending.empty() && !feed_done;
        }
        if (!pending.empty()) {
            const ssize_t n = write(in, pending.data(), pending.size());
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // The program has stopped reading: the rest is not needed.
                close_descriptor(in);
                return;
            }
            if (n > 0) pending.remove_prefix(static_cast<size_t>(n));
        }
        if (pending.empty() && feed_done) {
            // A terminal hangs up for a program that waits in its read:
            // one that reads only after the hangup sees the end of input.
            if (run.input == redirect::terminal && !sleeps(pid)) return;
            close_descriptor(in);
        }
    }

    void take_output() {
        const ssize_t n = drain(out, run.keep_output ? &result.out : nullptr, run.output_cap);
        if (n == 0) close_descriptor(out);
        if (n <= 0) return;
        result.out_bytes += static_cast<size_t>(n);
        waiting_for_output = false;
        if (result.out_bytes > run.output_cap) {
            // Past the cap the reader leaves, as `head` does.
            result.capped = true;
            close_descriptor(out);
        }
    }

    void take_error() {
        if (drain(err, &result.err, error_cap) == 0) close_descriptor(err);
    }

    // One round of waiting; false when the guard has run out.
    bool step(run_clock::time_point deadline) {
        pollfd fds[3];
        nfds_t count = 0;
        const bool wants_input = in >= 0 && !waiting_for_output;
        if (wants_input) fds[count++] = {in, POLLOUT, 0};
        if (out >= 0) fds[count++] = {out, POLLIN, 0};
        if (err >= 0) fds[count++] = {err, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - run_clock::now());
        if (left.count() <= 0) return false;
        if (poll(fds, count, static_cast<int>(std::min<int64_t>(left.count(), 1000))) <= 0) {
            return true;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in) feed_input();
            else if (fds[i].fd == out) take_output();
            else take_error();
        }
        return true;
    }
};

void fill_end(run_result& result, int raw, const rusage& usage) {
    if (WIFSIGNALED(raw)) {
        result.signal = WTERMSIG(raw);
        result.status = 128 + result.signal;
    } else {
        result.status = WEXITSTATUS(raw);
    }
    result.peak_memory_kib = usage.ru_maxrss;
}

// Waits for the child to end, killing its group once the guard has run
// out.
void wait_for_child(pid_t pid, run_clock::time_point deadline, run_result& result) {
    for (;;) {
        int raw = 0;
        rusage usage{};
        const pid_t done = wait4(pid, &raw, result.hung ? 0 : WNOHANG, &usage);
        if (done == pid) {
            fill_end(result, raw, usage);
            return;
        }
        if (done < 0 && errno != EINTR) return;
        if (!result.hung && run_clock::now() >= deadline) {
            result.hung = true;
            kill(-pid, SIGKILL);
            continue;
        }
        const timespec pause{0, 1'000'000};   // a millisecond
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

std::string program_under_test() {
    const char* chosen = std::getenv("TIMERRECHNER_PROGRAM");
    return chosen != nullptr && chosen[0] != '\0' ? chosen : TIMERRECHNER_BINARY;
}

input_feed bytes_feed(std::string bytes) {
    return [bytes = std::move(bytes)](std::string_view, bool& done) -> std::string_view {
        done = true;
        return bytes;
    };
}

input_feed silent_feed() {
    return [](std::string_view, bool& done) -> std::string_view {
        done = false;
        return {};
    };
}

input_feed conversation_feed(std::vector<std::pair<std::string, std::string>> prompts_and_replies) {
    size_t next = 0;
    return [steps = std::move(prompts_and_replies), next](std::string_view output,
                                                          bool& done) mutable -> std::string_view {
        if (next == steps.size()) {
            done = true;
            return {};
        }
        const std::string& prompt = steps[next].first;
        if (output.size() < prompt.size() ||
            output.substr(output.size() - prompt.size()) != prompt) {
            return {};
        }
        done = ++next == steps.size();
        return steps[next - 1].second;
    };
}

run_result run_program(const program_run& run) {
    run_result result;
    // A write to a program that has stopped reading must fail here, not
    // end the caller.
    (void)signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> words{run.program};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    std::transform(words.begin(), words.end(), std::back_inserter(argv),
                   [](std::string& word) { return word.data(); });
    argv.push_back(nullptr);

    std::string problem;
    const auto made = [&problem](pipe_ends ends, const char* what) {
        if (ends.read < 0 || ends.write < 0) {
            problem += std::string("harness: cannot open ") + what + ": " + std::strerror(errno) + "\n";
        }
        return ends;
    };
    pipe_ends in;
    if (run.input == redirect::pipe) in = made(make_pipe(), "a pipe");
    if (run.input == redirect::terminal) in = made(make_terminal(), "a pseudo-terminal");
    const pipe_ends out = run.output == redirect::pipe ? made(make_pipe(), "a pipe") : pipe_ends{};
    const pipe_ends err = made(make_pipe(), "a pipe");
    const int child_in = child_end(run.input, run.input_path, O_RDONLY, in.read, problem);
    const int child_out = child_end(run.output, run.output_path, O_WRONLY | O_CREAT | O_TRUNC,
                                    out.write, problem);

    const auto deadline = run_clock::now() + std::chrono::seconds(run.guard_seconds);
    const pid_t pid = problem.empty() ? fork() : -1;
    if (pid == 0) start_in_child(argv.data(), child_in, child_out, err.write, run.sigpipe_ignored);
    // Both sides set the group, so that it exists before either uses it.
    if (pid > 0) setpgid(pid, pid);
    if (pid < 0 && problem.empty()) {
        problem = std::string("harness: fork: ") + std::strerror(errno) + "\n";
    }

    for (int fd : {child_in, child_out, err.write}) {
        if (fd >= 0) close(fd);
    }
    exchange x{run, result, pid, in.write, out.read, err.read, {}, false, false};
    if (pid < 0) {
        // Nothing ran: the result says why, with status -1.
        result.setup_problem = problem;
        close_descriptor(x.out);
        close_descriptor(x.err);
    }
    if (!run.feed) close_descriptor(x.in);
    for (int fd : {x.in, x.out, x.err}) set_nonblocking(fd);
    while (x.out >= 0 || x.err >= 0) {
        if (!x.step(deadline)) {
            result.hung = true;
            kill(-pid, SIGKILL);
            break;
        }
    }
    close_descriptor(x.in);
    close_descriptor(x.out);
    close_descriptor(x.err);
    if (pid > 0) wait_for_child(pid, deadline, result);
    return result;
}
