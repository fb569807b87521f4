#!/usr/bin/env bash
# The transcript runner checked against the built program and against a
# program that answers wrongly: with the built program every check passes
# and the runner exits 0; with the wrong one, which adds one byte to every
# output, every check fails and the runner exits 1; with one that never
# ends, the first run is stopped at its time limit and so is the check,
# with exit status 1. Each time its last line gives the counts, and its
# exit status is checked as well as they.
#
#     tests/hosts/runner_test.sh build/timerrechner
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$1
fixtures=$(find "$here/../transcripts" -name '*.in' | wc -l)
checks=$((fixtures + 3))   # every fixture, then the three error cases
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect WANT_STATUS WANT_PASSED WANT_FAILED COMMAND...: the runner's exit
# status and the counts on its last line.
failures=0
expect() {
    local status passed failed last
    "$here/transcripts.sh" "${@:4}" >"$work/log" 2>&1
    status=$?
    last=$(tail -n 1 "$work/log")
    passed=$(sed -n 's/.*; \([0-9]*\) passed, [0-9]* failed$/\1/p' <<<"$last")
    failed=$(sed -n 's/.*; [0-9]* passed, \([0-9]*\) failed$/\1/p' <<<"$last")
    if [ "$status" -ne "$1" ] || [ "$passed" != "$2" ] || [ "$failed" != "$3" ]; then
        echo "FAIL: ${*:4}: exit status $status, want $1; last line: $last"
        echo "      want $2 passed, $3 failed; the first lines of its report:"
        head -n 20 "$work/log" | sed 's/^/      /'
        failures=$((failures + 1))
    fi
}

# The wrong program: the program under test, and one byte more.
cat >"$work/one_byte_more.sh" <<'SCRIPT'
"$@"
status=$?
printf x
exit "$status"
SCRIPT
# The program that never ends: it reads its input and then waits.
cat >"$work/never_ends.sh" <<'SCRIPT'
cat >/dev/null
exec sleep 600
SCRIPT

expect 0 "$checks" 0 "$program"
expect 1 0 "$checks" sh "$work/one_byte_more.sh" "$program"
TRANSCRIPT_RUN_SECONDS=1 expect 1 0 1 sh "$work/never_ends.sh" "$program"

if [ "$failures" -eq 0 ]; then
    echo "runner_test: 3 passed, 0 failed"
else
    echo "runner_test: $((3 - failures)) passed, $failures failed"
    exit 1
fi
