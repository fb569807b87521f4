#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "dialogue/dialogue_private.h"
#include "fixtures.h"

namespace {

// One numeric read from the given input into a field holding 42: the value
// it leaves, and the character the next read would see.
struct number_case {
    const char* input;
    int32_t value;
    int next;   // EOF when nothing is left
};

const number_case number_cases[] = {
    {"100\n", 100, '\n'},
    {"  \n\t 12x", 12, 'x'},
    {"\r\n\v\f 9\r", 9, '\r'},   // every white space of the C locale
    {"+7 ", 7, ' '},
    {"-7", -7, EOF},
    {"010", 8, EOF},
    {"08", 0, '8'},
    {"0", 0, EOF},
    {"0x10", 16, EOF},
    {"0X1f;", 31, ';'},
    {"-0x80000000", INT32_MIN, EOF},
    {"0x", 0, EOF},        // the prefix alone reads as 0
    {"0xg", 0, 'g'},
    {"1e5", 1, 'e'},
    // Both sides of both limits: the largest magnitude of a negative value
    // is one more than that of a positive one.
    {"2147483646", INT32_MAX - 1, EOF},
    {"2147483647", INT32_MAX, EOF},
    {"2147483648", INT32_MAX, EOF},
    {"5000000000", INT32_MAX, EOF},
    {"0xFFFFFFFF", INT32_MAX, EOF},
    {"-2147483647", INT32_MIN + 1, EOF},
    {"-2147483648", INT32_MIN, EOF},
    {"-2147483649", INT32_MIN, EOF},
    {"-99999999999999999999", INT32_MIN, EOF},
    // Past 2^64 an unclamped magnitude would wrap to a small value.
    {"18446744073709551621", INT32_MAX, EOF},   // 2^64 + 5
    {"-18446744073709551621", INT32_MIN, EOF},
    {"0x10000000000000007", INT32_MAX, EOF},    // 2^68 + 7
    {"-04000000000000000000000005", INT32_MIN, EOF},   // 2^66 + 5, octal
    {"x", 42, 'x'},        // no number: the field keeps its value
    {"-x", 42, 'x'},       // the sign is consumed
    {"- 5", 42, ' '},
    {"+-1", 42, '-'},
    {"-", 42, EOF},
};

// A console reading the given input, its output kept in memory.
struct memory_console {
    input_stream in;
    capped_output out;
    console con;

    explicit memory_console(std::string_view text, size_t fail_at = never)
        : in(text, fail_at) {
        open_console(con, in.stream, out.stream);
    }
};

TEST(ReadNumber, FollowsTheStandardConversionAndSaturates) {
    for (const number_case& c : number_cases) {
        SCOPED_TRACE(c.input);
        memory_console mc(c.input);
        int32_t field = 42;
        read_number(mc.con, field);
        EXPECT_TRUE(console_running(mc.con));
        EXPECT_EQ(field, c.value);
        EXPECT_EQ(std::fgetc(mc.in.stream), c.next);
    }
}

TEST(ReadNumber, WhiteSpaceUpToTheEndIsTheEndOfInput) {
    for (const char* input : {"", " ", "\n\n\t ", "\r\n\v\f"}) {
        memory_console mc(input);
        int32_t field = 42;
        read_number(mc.con, field);
        EXPECT_TRUE(mc.con.input_ended);
        EXPECT_EQ(field, 42);
    }
}

TEST(ReadAnswer, TakesTheVeryNextCharacter) {
    for (const char* input : {"y", "\n", " ", "7"}) {
        memory_console mc(input);
        char answer = 0;
        read_answer(mc.con, answer);
        EXPECT_EQ(answer, input[0]);
        EXPECT_TRUE(console_running(mc.con));
    }
    memory_console empty("");
    char answer = 'q';
    read_answer(empty.con, answer);
    EXPECT_TRUE(empty.con.input_ended);
    EXPECT_EQ(answer, 'q');
}

TEST(ReadError, EachReadStopsAtOnceWithoutALineEnd) {
    // The input fails with EIO after the given bytes. A read error is no end
    // of input: the program stops at the read it failed, as at the end of
    // input but without the line end, with one error line and status 1.
    struct error_case {
        std::string input;       // the bytes before the error
        const char* stops_as;    // the transcript whose end of input is at the same read
    };
    const auto input_of = [](const char* transcript) {
        return read_file(transcript_path(std::string(transcript) + ".in"));
    };
    const error_case cases[] = {
        {"", "eof_at_answer"},
        {input_of("eof_at_rate"), "eof_at_rate"},
        {input_of("eof_at_mode"), "eof_at_mode"},
        {input_of("eof_at_fixed_prescaler"), "eof_at_fixed_prescaler"},
        {input_of("eof_at_nmax"), "eof_at_nmax"},
        {input_of("eof_at_postscaler"), "eof_at_postscaler"},
        {input_of("eof_after_white_space"), "eof_after_white_space"},
        {input_of("worked_example"), "worked_example"},   // the answer of the next pass
        {"n\n10", "eof_at_rate"},                         // in the middle of a number
        {"n\n-", "eof_at_rate"},                          // after its sign
        {input_of("eof_at_discard"), "eof_at_postscaler"},   // after the postscaler's digit
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.stops_as);
        input_stream in(c.input, c.input.size());
        capped_output out;
        const run_result r = dialogue_between(in.stream, out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "timerrechner: standard input: Input/output error\n");
        EXPECT_SAME_BYTES(r.out, without_last_line_end(
                                     read_file(transcript_path(std::string(c.stops_as) + ".out"))));
    }
}

TEST(ReadError, AStreamThatCannotBeReadStopsTheFirstRead) {
    // A stream opened for writing only fails every read.
    std::FILE* in = std::fopen("/dev/null", "w");
    capped_output out;
    const run_result r = dialogue_between(in, out);
    std::fclose(in);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timerrechner: standard input: Bad file descriptor\n");
    EXPECT_SAME_BYTES(r.out, banner_and_first_prompt());
}

TEST(ReadError, EveryKindOfReadStopsTheDialogue) {
    // The answer, a number and the discarded character, each at a stream
    // that fails after its first line: the read error is kept, nothing is
    // written, and the dialogue stops.
    const std::function<void(console&)> reads[] = {
        [](console& con) { char answer = 'q'; read_answer(con, answer); EXPECT_EQ(answer, 'q'); },
        [](console& con) { int32_t field = 42; read_number(con, field); EXPECT_EQ(field, 42); },
        [](console& con) { discard_character(con); },
    };
    for (const auto& read : reads) {
        memory_console mc("n\n", 2);
        char answer = 0;
        read_answer(mc.con, answer);   // the n
        discard_character(mc.con);     // its line end
        read(mc.con);
        EXPECT_FALSE(console_running(mc.con));
        EXPECT_EQ(mc.con.read_error, EIO);
        EXPECT_FALSE(mc.con.input_ended);
        EXPECT_EQ(mc.out.text, "");
    }
}

}  // namespace
