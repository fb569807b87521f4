#!/usr/bin/env bash
# Builds the fuzz target with clang, replays every saved input under the
# sanitizers, then fuzzes the whole dialogue for a while.
#
#   fuzz/run.sh [seconds [processes]]    default 60 s, 1 process; 0 s only replays
#
# With more than one process the fuzzer forks that many workers (libFuzzer's
# -fork), which share one corpus; a timeout, a crash or running out of
# memory in any of them ends the run as it does with one.
#
# Seeds are the transcript fixtures' inputs (tests/transcripts/*.in) and
# the saved regression inputs (fuzz/corpus/). New inputs that the fuzzer
# finds go to build-fuzz/corpus/, which later runs reuse; an input that
# crashes, leaks, trips a sanitizer, breaks the dialogue's contract or runs
# longer than a second is written to build-fuzz/artifacts/ and fails the
# run. Keep such an input in fuzz/corpus/ once its fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
processes=${2:-1}
build=${FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTIMERRECHNER_FUZZ=ON -DTIMERRECHNER_TESTS=OFF -DTIMERRECHNER_WERROR=ON >/dev/null
cmake --build "$build" --parallel --target fuzz_dialogue
fuzzer="$build/fuzz/fuzz_dialogue"

rm -rf "$build/seeds"
mkdir -p "$build/seeds" "$build/corpus" "$build/artifacts"
cp tests/transcripts/*.in "$build/seeds/"

shopt -s nullglob
saved=(fuzz/corpus/* "$build"/seeds/*)
echo "== replaying ${#saved[@]} saved inputs"
"$fuzzer" -timeout=1 -artifact_prefix="$build/artifacts/" "${saved[@]}" 2>"$build/replay.log" || {
    cat "$build/replay.log" >&2
    echo "fuzz: a saved input failed; see above" >&2
    exit 1
}
grep -c '^Executed ' "$build/replay.log" | sed 's/^/executed: /'

if [ "$seconds" -gt 0 ]; then
    workers=()
    if [ "$processes" -gt 1 ]; then
        # Fork mode lets timeouts and running out of memory pass unless told.
        workers=(-fork="$processes" -ignore_timeouts=0 -ignore_ooms=0 -ignore_crashes=0)
    fi
    echo "== fuzzing for $seconds s in $processes process(es)"
    "$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=1 -print_final_stats=1 "${workers[@]}" \
        -artifact_prefix="$build/artifacts/" "$build/corpus" fuzz/corpus "$build/seeds"
fi
