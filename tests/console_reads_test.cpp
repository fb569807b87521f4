#include <gtest/gtest.h>

#include <cerrno>

#include "dialogue/dialogue_private.h"
#include "fixtures.h"
#include "harness/harness.h"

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
    {"2147483647", INT32_MAX, EOF},
    {"2147483648", INT32_MAX, EOF},
    {"5000000000", INT32_MAX, EOF},
    {"0xFFFFFFFF", INT32_MAX, EOF},
    {"-2147483648", INT32_MIN, EOF},
    {"-2147483649", INT32_MIN, EOF},
    {"-99999999999999999999", INT32_MIN, EOF},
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

    explicit memory_console(const char* text) : in(text) {
        con.in = in.stream;
        con.out.stream = out.stream;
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

TEST(ReadError, StopsTheDialogueWithStatusOne) {
    // A stream opened for writing only fails every read.
    std::FILE* in = std::fopen("/dev/null", "w");
    capped_output out;
    const run_result r = dialogue_between(in, out.stream);
    std::fclose(in);
    out.close();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, error_line("standard input", EBADF));
    EXPECT_EQ(out.text, banner_and_first_prompt());
}

}  // namespace
