#!/usr/bin/env bash
# Builds the fuzz target with clang, replays every saved input under the
# sanitizers, then fuzzes the whole dialogue for a while.
#
#   fuzz/run.sh [seconds]      default 60; 0 only replays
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
    echo "== fuzzing for $seconds s"
    "$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=1 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/" "$build/corpus" fuzz/corpus "$build/seeds"
fi
