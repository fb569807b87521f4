#!/usr/bin/env bash
# Static analysis of the program's sources (output/, listing/ and
# dialogue/, not the tests): clang-tidy with the checks in .clang-tidy, and cppcheck's
# warning, style, performance and portability checks. Both read the
# compiler's flags from the compile_commands.json of a build of their own.
# Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ANALYSIS_BUILD:-build-analysis}
cmake -S . -B "$build" -DTIMERRECHNER_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

sources=(output/*.cpp listing/*.cpp dialogue/*.cpp)

# One clang-tidy a file, as many at once as there are cores; each prints its
# findings when it ends, and any finding fails the whole (xargs exits 123).
jobs=$(nproc 2>/dev/null || echo 2)
echo "== clang-tidy on ${#sources[@]} files, $jobs at a time"
printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P "$jobs" sh -c 'out=$(clang-tidy --quiet -p "$0" "$1" 2>&1); status=$?
        printf "%s\n" "$out" | sed "/^[0-9]* warnings* generated\.$/d;/^$/d"; exit $status' "$build"

echo "== cppcheck"
cppcheck --project="$build/compile_commands.json" --std=c++20 \
    --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --error-exitcode=1 --quiet
echo "static analysis: no findings"
