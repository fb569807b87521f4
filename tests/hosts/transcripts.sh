#!/usr/bin/env bash
# Runs a build of timerrechner on every transcript fixture and checks it
# byte for byte: the expected output, exit status 0 and nothing on standard
# error; then the write and read errors: standard output a full device or
# closed, standard input a directory. Given the command that starts the
# program, it checks a Linux build (messages as the GNU C library words
# them), on this machine or on another processor under qemu-user:
#
#     tests/hosts/transcripts.sh build/timerrechner
#     tests/hosts/transcripts.sh qemu-arm build-hosts/arm-linux-gnueabihf/timerrechner
#
# tools/check-hosts.sh builds every cross host and runs this on each.
# tests/hosts/wine_transcripts.sh sources this file for the Windows build
# and adds what is its own: the line ends, Ctrl-Z, the DLLs.
#
# Every run has a time limit and an output limit, so a program that hangs
# or writes without end fails at once; the first run that does not end
# stops the check. A failure shows the lengths and the first difference.
set -uo pipefail

transcripts_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixtures=$transcripts_root/tests/transcripts
run_seconds=${TRANSCRIPT_RUN_SECONDS:-10}   # each run's limit; its own test sets less
output_limit_kib=1024   # the largest transcript is a few KiB

# What the caller may set or redefine before runner_start:
#   program      the command that starts the program (an array)
#   report_label what the last line calls the check
#   line_end     the line end the program writes (LF)
#   host_cleanup whatever the caller must stop or remove at the end
#   check_fixture NAME IN OUT   how one fixture is checked
program=()
report_label=transcripts
line_end=$'\n'
host_cleanup() { :; }
check_fixture() { check_transcript "$@"; }

passed=0
failed=0
count=0
work=

runner_cleanup() {
    host_cleanup
    [ -z "$work" ] || rm -rf "$work"
}

runner_start() {
    work=$(mktemp -d)
    trap runner_cleanup EXIT
}

pass() { passed=$((passed + 1)); }

# fail NAME REASON [DETAIL]: the name and reason of every failure, the
# detail of the first five only.
fail() {
    failed=$((failed + 1))
    echo "FAIL $1: $2"
    if [ $# -gt 2 ] && [ "$failed" -le 5 ]; then
        printf '%s\n' "$3"
    fi
}

# The end of the check: the counts, and status 0 when all passed.
runner_report() {
    echo "$report_label: $count fixtures; $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# with_line_end END FILE: FILE with each LF replaced by END.
with_line_end() {
    END=$1 perl -pe 's/\n/$ENV{END}/' "$2"
}

# run REDIRECTIONS: runs the program with the shell redirections given
# (stdout goes to $work/out, stderr to $work/err, later ones override) and
# sets $status. The shell's own report of a program killed (by the output
# limit) is not shown; the status tells.
run() {
    (
        ulimit -f "$output_limit_kib"
        eval "timeout -k 5 \"\$run_seconds\" \"\${program[@]}\" >\"\$work/out\" 2>\"\$work/err\" $1"
    ) 2>/dev/null
    status=$?
}

# first_difference WANTED WRITTEN: both lengths, where they first differ,
# and 70 bytes of each from a little before that, on one line, with line
# ends and other bytes outside printable ASCII escaped.
first_difference() {
    perl -e '
        sub slurp {
            open(my $f, "<:raw", $_[0]) or die "$_[0]: $!\n";
            local $/;
            return <$f> // "";
        }
        my ($w, $g) = (slurp($ARGV[0]), slurp($ARGV[1]));
        my $i = 0;
        $i++ while $i < length $w && $i < length $g && substr($w, $i, 1) eq substr($g, $i, 1);
        my $line = 1 + (substr($w, 0, $i) =~ tr/\n//);
        my $from = $i < 30 ? 0 : $i - 30;
        my %name = ("\n" => "\\n", "\r" => "\\r", "\t" => "\\t");
        sub show {
            my $t = substr($_[0], $from, 70);
            $t =~ s/([^ -~])/$name{$1} \/\/ sprintf("\\x%02x", ord $1)/ge;
            return $t . ($from + 70 >= length $_[0] ? "<end>" : "...");
        }
        printf "  %d bytes wanted, %d written; first difference at byte %d (line %d)\n",
            length $w, length $g, $i + 1, $line;
        printf "  wanted:  %s\n  written: %s\n", show($w), show($g);' "$1" "$2"
}

# wrong_status NAME WANT: true, with the failure recorded, when the last
# run's exit status is not WANT. A run that did not end stops the check,
# as the rest would most likely hang as well.
wrong_status() {
    local name=$1 want=$2
    [ "$status" -eq "$want" ] && return 1
    case $status in
    124 | 137)
        fail "$name" "did not end within $run_seconds s"
        echo "stopped: a run did not end"
        runner_report
        exit 1
        ;;
    153) fail "$name" "wrote more than $output_limit_kib KiB (SIGXFSZ, exit status 153)" ;;
    *) fail "$name" "exit status $status, want $want" "  stderr: $(head -c 300 "$work/err")" ;;
    esac
    return 0
}

# expect_output NAME STATUS WANT: the last run ended with STATUS, wrote
# the LF file WANT with the host's line ends and nothing on stderr.
expect_output() {
    local name=$1 want=$3
    with_line_end "$line_end" "$want" >"$work/want"
    if wrong_status "$name" "$2"; then
        return
    elif ! cmp -s "$work/out" "$work/want"; then
        fail "$name" "output differs" "$(first_difference "$work/want" "$work/out")"
    elif [ -s "$work/err" ]; then
        fail "$name" "wrote to stderr: $(head -c 300 "$work/err")"
    else
        pass
    fi
}

# expect_error NAME MESSAGE WANT: the last run ended with status 1, wrote
# one line to stderr that matches the glob pattern MESSAGE, and the LF
# file WANT to stdout.
expect_error() {
    local name=$1 message=$2 want=$3 err
    with_line_end "$line_end" "$want" >"$work/want"
    err=$(cat "$work/err"; echo .)
    err=${err%.}
    if wrong_status "$name" 1; then
        return
    elif [[ "$err" != $message"$line_end" ]] || [ "$(grep -c '' "$work/err")" -ne 1 ]; then
        fail "$name" "stderr is not one line matching '$message'" \
            "$(head -c 300 "$work/err" | od -c | head -5)"
    elif ! cmp -s "$work/out" "$work/want"; then
        fail "$name" "output differs" "$(first_difference "$work/want" "$work/out")"
    else
        pass
    fi
}

# check_transcript NAME IN OUT: the program reads IN and writes OUT.
check_transcript() {
    run "<\"$2\""
    expect_output "$1" 0 "$3"
}

run_transcripts() {
    local in_file name
    for in_file in "$fixtures"/*.in; do
        [ -f "$in_file" ] || continue
        name=$(basename "$in_file" .in)
        count=$((count + 1))
        check_fixture "$name" "$in_file" "$fixtures/$name.out"
    done
    if [ "$count" -eq 0 ]; then
        fail "fixtures" "none found in $fixtures"
    fi
}

# run_error_cases CLOSED DIRECTORY: write errors stop the program at once
# with status 1, and nothing reaches the full device or the closed
# descriptor; a read error leaves the banner and the first prompt, no line
# end after it. CLOSED and DIRECTORY are the messages (glob patterns) for
# a closed descriptor and a directory as stdin, as the C library words them.
run_error_cases() {
    local example=$fixtures/worked_example.in
    : >"$work/empty"
    run "<\"$example\" >/dev/full"
    expect_error "stdout to a full device" \
        "timerrechner: standard output: No space left on device" "$work/empty"
    run "<\"$example\" >&-"
    expect_error "stdout closed" "timerrechner: standard output: $1" "$work/empty"

    head -c -1 "$fixtures/eof_at_answer.out" >"$work/banner"
    run "<\"$transcripts_root\""
    expect_error "stdin a directory" "timerrechner: standard input: $2" "$work/banner"
}

# Run by itself: a Linux build, started by the command given.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    if [ $# -eq 0 ] || [ ! -f "${!#}" ]; then
        echo "usage: $0 [EMULATOR] PROGRAM (an existing file)" >&2
        exit 2
    fi
    program=("$@")
    report_label="transcripts of ${program[*]}"
    runner_start
    run_transcripts
    run_error_cases "Bad file descriptor" "Is a directory"
    runner_report
fi
