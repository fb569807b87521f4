#!/usr/bin/env bash
# Runs the Windows build of timerrechner under wine on every transcript
# fixture, through the runner of tests/hosts/transcripts.sh, and checks that
# it behaves as the Linux build: the same output, with each line end
# written as CR LF by the C runtime's text mode, and exit status 0. Each
# fixture runs twice, once with its input as it is and once with CR LF line
# ends, which the runtime reads as one line end. A few more cases cover a
# pipe, Ctrl-Z in the input, read and write errors, and the DLLs the
# program imports.
#
#     tests/hosts/wine_transcripts.sh [build-windows/timerrechner.exe]
#
# The wine prefix lives beside the .exe (WINEPREFIX overrides it); its first
# start takes a while. Runs headless: no display is used.
set -uo pipefail

# shellcheck source=tests/hosts/transcripts.sh
. "$(dirname "$0")/transcripts.sh"

exe=${1:-$transcripts_root/build-windows/timerrechner.exe}
if [ ! -f "$exe" ]; then
    echo "no such program: $exe" >&2
    exit 2
fi
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")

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

program=("$wine" "$exe")
report_label="wine transcripts, each fixture with LF and CR LF input"
line_end=$'\r\n'

holder=
sleeper=
host_cleanup() {
    # The end of the pipe's input ends the holding run at its first read.
    if [ -n "$sleeper" ]; then
        kill "$sleeper" 2>/dev/null
        wait "$holder" 2>/dev/null
    fi
    # This prefix's wineserver would linger for a few seconds more.
    "${wine%/*}/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
}
runner_start

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    if ! timeout 300 "$wine" wineboot -i </dev/null >"$work/wineboot.log" 2>&1; then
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

# The program must start on any Windows: it may import only system DLLs,
# no libstdc++, libgcc or winpthread ones.
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ -n "$objdump" ]; then
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    foreign=$(grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' <<<"$dlls")
    if [ -z "$dlls" ]; then
        fail "imported DLLs" "objdump lists none"
    elif [ -n "$foreign" ]; then
        fail "imported DLLs" "not part of Windows: ${foreign//$'\n'/ }"
    else
        pass
    fi
elif [ "${CI:-}" = true ]; then
    fail "imported DLLs" "x86_64-w64-mingw32-objdump is not installed"
fi

# LF to CR LF, as a Windows editor saves a file.
crlf() { with_line_end $'\r\n' "$1"; }

check_fixture() {
    local name=$1 in_file=$2 out_file=$3
    # A fixture written with CR LF line ends shows how the Linux reader
    # takes the CR (as white space before a number, as the answer after a
    # pass); the Windows runtime reads CR LF as one line end instead, so as
    # it stands such a fixture is another's LF input. Its CR LF run below
    # still holds: CR CR LF reads as CR LF.
    if grep -q $'\r' "$in_file"; then
        echo "skip $name as it stands: its input has CR LF line ends"
    else
        check_transcript "$name" "$in_file" "$out_file"
    fi
    crlf "$in_file" >"$work/in-crlf"
    check_transcript "$name, CR LF input" "$work/in-crlf" "$out_file"
}
run_transcripts

# A pipe, as `type answers.txt | timerrechner.exe` gives it.
crlf "$fixtures/answers.in" >"$work/in-crlf"
run "< <(cat \"\$work/in-crlf\")"
expect_output "answers through a pipe" 0 "$fixtures/answers.out"

# Text mode ends the input at Ctrl-Z, as an old DOS editor wrote it at the
# end of a file: what follows it is never read.
{ crlf "$fixtures/worked_example.in"; printf '\032y\r\n5\r\n'; } >"$work/in-ctrl-z"
check_transcript "input ending at Ctrl-Z" "$work/in-ctrl-z" "$fixtures/worked_example.out"

# The wording of these messages comes from the Windows C runtime.
run_error_cases "*" "*"

runner_report
