#!/usr/bin/env bash
# The stack that each function of the program needs, as the compiler
# counts it (-fstack-usage): none may need more than 64 KiB, so that the
# program runs where stacks are small (WebAssembly, threads, small hosts),
# and none may take a size known only at run time. Builds the program
# alone, with g++, into a folder of its own.
#
#     tools/stack-usage.sh [limit in bytes, default 65536]
set -euo pipefail
cd "$(dirname "$0")/.."

limit=${1:-65536}
build=${STACK_BUILD:-build-stack}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
    -DTIMERRECHNER_TESTS=OFF -DCMAKE_CXX_FLAGS=-fstack-usage >/dev/null
cmake --build "$build" --parallel --target timerrechner >/dev/null

# Each line of a .su file: place and function, bytes, and static, dynamic
# or dynamic,bounded.
mapfile -t reports < <(find "$build/CMakeFiles" -name '*.su' | sort)
if [ ${#reports[@]} -eq 0 ]; then
    echo "stack usage: the compiler wrote no .su files" >&2
    exit 1
fi
cat "${reports[@]}" | sort -t$'\t' -k2,2n | awk -F'\t' -v limit="$limit" '
    { largest = $0 }
    $2 > limit || $3 !~ /^static$|bounded/ { print "too much stack: " $0; bad = 1 }
    END {
        split(largest, f, "\t")
        printf "stack usage: %d functions, the largest %d bytes (%s), limit %d\n", NR, f[2], f[1], limit
        exit bad
    }'
