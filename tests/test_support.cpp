/*
 * Runs the dialogue or a listing in-process over memory streams, or the built binary as a child
 * process, and hands back the text, status or peak memory for tests to compare. In-process runs
 * collect their output through memory_output; binary runs go through temporary files that are
 * removed afterwards.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string transcript_path(const std::string& name) {
    return std::string(TRANSCRIPT_DIR) + "/" + name;
}

namespace {

// A memory stream that collects what is written to it.
struct memory_output {
    char* data = nullptr;
    size_t size = 0;
    // Declared last because its initializer takes the addresses of data and size, which must
    // already be initialized.
    std::FILE* stream = open_memstream(&data, &size);

    // open_memstream brings data and size up to date only on a flush or close, hence the flush
    // before reading them.
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
    // The close comes first because it may still write to the buffer; the buffer is then the
    // caller's to free.
    ~memory_output() {
        std::fclose(stream);
        std::free(data);
    }
};

}  // namespace

run_result dialogue_between(std::FILE* in, std::FILE* out) {
    memory_output err;
    run_result result;
    result.status = run_dialogue(in, out, err.stream);
    result.err = err.text();
    return result;
}

run_result dialogue_on(const std::string& input) {
    // fmemopen refuses an empty buffer, so an empty input reads from a
    // one-byte buffer opened with no content.
    std::string buffer = input.empty() ? std::string(1, '\0') : input;
    std::FILE* in = fmemopen(buffer.data(), buffer.size(), "r");
    if (input.empty()) std::fgetc(in);   // consume the placeholder byte
    memory_output out;
    run_result result = dialogue_between(in, out.stream);
    std::fclose(in);
    result.out = out.text();
    return result;
}

std::string listing_of(const timer_settings& settings, listing_kind kind) {
    memory_output out;
    output_sink sink;
    sink.stream = out.stream;
    list_combinations(sink, settings, kind);
    // Empties the sink into the stream; text() then flushes the stream itself.
    write_flush(sink);
    return out.text();
}

run_result run_binary(const std::string& redirections) {
    char out_name[] = "/tmp/timerrechner-out-XXXXXX";
    char err_name[] = "/tmp/timerrechner-err-XXXXXX";
    close(mkstemp(out_name));
    close(mkstemp(err_name));
    // The shell applies redirections from left to right, so appended ones override the two files:
    // with ">&-" the out file stays empty.
    const std::string command = std::string("'") + TIMERRECHNER_BINARY + "' >'" + out_name +
                                "' 2>'" + err_name + "' " + redirections;
    const int raw = std::system(command.c_str());
    run_result result;
    // A normal exit gives its own code, death by a signal 128 plus its number, so signal 9 gives
    // 137.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = read_file(out_name);
    result.err = read_file(err_name);
    std::remove(out_name);
    std::remove(err_name);
    return result;
}

int64_t peak_memory_kib(const std::string& input) {
    char in_name[] = "/tmp/timerrechner-in-XXXXXX";
    const int fd = mkstemp(in_name);
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
    // The child shares this descriptor's offset, which the write left at the end; without
    // rewinding it would read no input.
    lseek(fd, 0, SEEK_SET);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 0);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        execl(TIMERRECHNER_BINARY, "timerrechner", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd);
    // Only the name goes; the child's open descriptor keeps the contents readable.
    std::remove(in_name);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}
