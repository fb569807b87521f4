#!/usr/bin/env bash
# Runs the Windows build of timerrechner under wine on every transcript
# fixture and checks that it behaves as the Linux build: the same output,
# with each line end written as CR LF by the C runtime's text mode, and
# exit status 0. Each fixture runs twice, once with its input as it is and
# once with CR LF line ends, which the runtime reads as one line end. A few
# more cases cover a pipe, Ctrl-Z in the input, and read and write errors.
#
#     tests/windows/wine_transcripts.sh [build-windows/timerrechner.exe]
#
# The wine prefix lives beside the .exe (WINEPREFIX overrides it); its first
# start takes a while. Runs headless: no display is used.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$root/build-windows/timerrechner.exe}
if [ ! -f "$exe" ]; then
    echo "no such program: $exe" >&2
    exit 2
fi
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
fixtures=$root/tests/transcripts

wine=$(command -v wine || command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
if [ -z "$wine" ]; then
    echo "wine is not installed" >&2
    exit 2
fi

export WINEPREFIX=${WINEPREFIX:-$(dirname "$exe")/wineprefix}
export WINEDEBUG=-all
# No Mono or Gecko installer on the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=${HOME:-$WINEPREFIX}
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d)
holder=
sleeper=
cleanup() {
    # The end of the pipe's input ends the holding run at its first read.
    if [ -n "$sleeper" ]; then
        kill "$sleeper" 2>/dev/null
        wait "$holder" 2>/dev/null
    fi
    # This prefix's wineserver would linger for a few seconds more.
    "${wine%/*}/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    if ! "$wine" wineboot -i </dev/null >"$work/wineboot.log" 2>&1; then
        cat "$work/wineboot.log" >&2
        echo "wineboot failed" >&2
        exit 1
    fi
fi

# When its last program ends, wine shuts its prefix's services down, and a
# program started at that moment may lose its connection to the wineserver
# ("wine client error ... Connection reset by peer"). One more run of the
# program, waiting for its first answer on a pipe that stays open until the
# end, keeps the prefix up between the checked runs. Only the sleep holds
# the pipe's writing end, so no program that wine starts inherits it.
mkfifo "$work/hold"
"$wine" "$exe" <"$work/hold" >/dev/null 2>&1 &
holder=$!
sleep 900 >"$work/hold" &
sleeper=$!

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "FAIL $1: $2"
}

# The program must start on any Windows: it may import only system DLLs,
# no libstdc++, libgcc or winpthread ones.
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ -n "$objdump" ]; then
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    foreign=$(grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' <<<"$dlls")
    if [ -z "$dlls" ]; then
        fail "imported DLLs" "objdump lists none"
    elif [ -n "$foreign" ]; then
        fail "imported DLLs" "not part of Windows: $(echo $foreign)"
    else
        pass
    fi
fi

# LF to CR LF, as the runtime's text mode writes and as a Windows editor
# saves a file.
crlf() { perl -pe 's/\n/\r\n/' "$1"; }

# Runs the program with the shell redirections in $2 (stdout goes to
# $work/out, stderr to $work/err) and sets $status.
run() {
    eval "\"\$wine\" \"\$exe\" >\"\$work/out\" 2>\"\$work/err\" $1"
    status=$?
}

# Checks the last run: exit status $2, stdout the LF file $3 with CR LF line
# ends, nothing on stderr.
expect_output() {
    local name=$1 want_status=$2 want=$3
    crlf "$want" >"$work/want"
    if [ "$status" -ne "$want_status" ]; then
        fail "$name" "exit status $status, want $want_status; stderr: $(head -c 300 "$work/err")"
    elif ! cmp -s "$work/out" "$work/want"; then
        fail "$name" "output differs (- wanted, + written, CR LF shown as LF):"
        diff <(tr -d '\r' <"$work/want") <(tr -d '\r' <"$work/out") | head -20
        if cmp -s <(tr -d '\r' <"$work/want") <(tr -d '\r' <"$work/out"); then
            echo "  (the texts agree: the line ends differ)"
        fi
    elif [ -s "$work/err" ]; then
        fail "$name" "wrote to stderr: $(head -c 300 "$work/err")"
    else
        pass
    fi
}

# Checks the last run of an error case: exit status 1, one CR LF line on
# stderr that starts with $2, and stdout $3 (a file of LF lines).
expect_error() {
    local name=$1 message=$2 want=$3
    crlf "$want" >"$work/want"
    local err
    err=$(cat "$work/err"; echo .)
    err=${err%.}
    if [ "$status" -ne 1 ]; then
        fail "$name" "exit status $status, want 1"
    elif [[ "$err" != "$message"*$'\r\n' ]] || [ "$(grep -c '' "$work/err")" -ne 1 ]; then
        fail "$name" "stderr is not one line starting with '$message': $(head -c 300 "$work/err" | od -c | head -5)"
    elif ! cmp -s "$work/out" "$work/want"; then
        fail "$name" "output differs from the expected $(wc -c <"$work/want") bytes"
    else
        pass
    fi
}

count=0
for in_file in "$fixtures"/*.in; do
    name=$(basename "$in_file" .in)
    out_file=$fixtures/$name.out
    count=$((count + 1))

    # A fixture written with CR LF line ends shows how the Linux reader
    # takes the CR (as white space before a number, as the answer after a
    # pass); the Windows runtime reads CR LF as one line end instead, so as
    # it stands such a fixture is another's LF input. Its CR LF run below
    # still holds: CR CR LF reads as CR LF.
    if grep -q $'\r' "$in_file"; then
        echo "skip $name as it stands: its input has CR LF line ends"
    else
        run "<\"$in_file\""
        expect_output "$name" 0 "$out_file"
    fi

    crlf "$in_file" >"$work/in-crlf"
    run "<\"$work/in-crlf\""
    expect_output "$name, CR LF input" 0 "$out_file"
done
if [ "$count" -eq 0 ]; then
    fail "fixtures" "none found in $fixtures"
fi

# A pipe, as `type answers.txt | timerrechner.exe` gives it.
crlf "$fixtures/answers.in" >"$work/in-crlf"
cat "$work/in-crlf" | { "$wine" "$exe" >"$work/out" 2>"$work/err"; }
status=$?
expect_output "answers through a pipe" 0 "$fixtures/answers.out"

# Text mode ends the input at Ctrl-Z, as an old DOS editor wrote it at the
# end of a file: what follows it is never read.
{ crlf "$fixtures/worked_example.in"; printf '\032y\r\n5\r\n'; } >"$work/in-ctrl-z"
run "<\"$work/in-ctrl-z\""
expect_output "input ending at Ctrl-Z" 0 "$fixtures/worked_example.out"

# Write errors stop the program at once with status 1. Nothing reaches
# the full device; a closed stdout takes nothing either.
: >"$work/empty"
run "<\"$fixtures/worked_example.in\" >/dev/full"
expect_error "stdout to a full device" "timerrechner: standard output: No space left on device" "$work/empty"
run "<\"$fixtures/worked_example.in\" >&-"
expect_error "stdout closed" "timerrechner: standard output: " "$work/empty"

# A read error (a directory as standard input): the banner and the first
# prompt, no line end after it, then the message.
head -c -1 "$fixtures/eof_at_answer.out" >"$work/banner"
run "<\"$root\""
expect_error "stdin a directory" "timerrechner: standard input: " "$work/banner"

echo "wine transcripts: $count fixtures, each with LF and CR LF input"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
