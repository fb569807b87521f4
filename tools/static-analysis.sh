#!/usr/bin/env bash
# Static analysis of the program's sources (output/, listing/, dialogue/),
# the tests' harness (harness/: POSIX processes, terminals and pipes) and
# the page's entry point (web/program/web_main.cpp, with Emscripten's
# headers): clang-tidy with the checks in .clang-tidy (harness/.clang-tidy
# for the harness), and cppcheck's warning, style, performance and
# portability checks. The program and the harness are read with the
# compiler's flags from the compile_commands.json of a build of their own;
# the entry point with Emscripten's system root, as em++ compiles it. Any
# finding fails the run; a missing tool is named, with its Debian package,
# before anything runs.
#
#     tools/static-analysis.sh
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v clang-tidy >/dev/null || missing+=(clang-tidy)
command -v cppcheck >/dev/null || missing+=(cppcheck)
command -v cmake >/dev/null || missing+=(cmake)
[ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)   # the harness is configured with the tests
command -v em++ >/dev/null || missing+=(emscripten)
if [ ${#missing[@]} -gt 0 ]; then
    echo "static analysis: install the Debian packages ${missing[*]}" >&2
    exit 2
fi

# Emscripten's system root, with its C and C++ headers (Debian: under
# /usr/share/emscripten; EM_CACHE names another).
sysroot=${EM_CACHE:-$(dirname "$(readlink -f "$(command -v em++)")")/cache}/sysroot
[ -e "$sysroot/include/emscripten.h" ] || sysroot=/usr/share/emscripten/cache/sysroot
[ -e "$sysroot/include/emscripten.h" ] ||
    { echo "static analysis: no emscripten.h in Emscripten's system root $sysroot" >&2; exit 2; }
web_flags=(-std=c++20 -I. --target=wasm32-unknown-emscripten "--sysroot=$sysroot"
           -isystem "$sysroot/include/c++/v1" -isystem "$sysroot/include" -D__EMSCRIPTEN__)

build=${ANALYSIS_BUILD:-build-analysis}
cmake -S . -B "$build" -DTIMERRECHNER_TESTS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The compile commands of the analysed files only, for cppcheck (the tests'
# own are left out).
/usr/bin/python3 - "$build" <<'PYTHON'
import json, os, sys
build = sys.argv[1]
with open(os.path.join(build, "compile_commands.json")) as f:
    commands = json.load(f)
kept = [c for c in commands
        if os.path.relpath(c["file"]).split(os.sep)[0] in ("output", "listing", "dialogue", "harness")]
with open(os.path.join(build, "analysed_commands.json"), "w") as f:
    json.dump(kept, f)
PYTHON

sources=(output/*.cpp listing/*.cpp dialogue/*.cpp harness/*.cpp)

# One clang-tidy a file, as many at once as there are cores; each prints its
# findings when it ends, and any finding fails the whole (xargs exits 123).
jobs=$(nproc 2>/dev/null || echo 2)
echo "== clang-tidy on ${#sources[@]} files and web/program/web_main.cpp, $jobs at a time"
status=0
# shellcheck disable=SC2016 # $0 and $1 are the inner sh's: the build and the file
printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P "$jobs" sh -c 'out=$(clang-tidy --quiet -p "$0" "$1" 2>&1); status=$?
        printf "%s\n" "$out" | sed "/^[0-9]* warnings* generated\.$/d;/^$/d"; exit $status' "$build" ||
    status=1
clang-tidy --quiet web/program/web_main.cpp -- "${web_flags[@]}" 2>&1 |
    sed "/^[0-9]* warnings* generated\.$/d;/^$/d" || status=1

echo "== cppcheck"
cppcheck --project="$build/analysed_commands.json" --std=c++20 \
    --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --error-exitcode=1 --quiet || status=1
cppcheck --std=c++20 -I . -D__EMSCRIPTEN__ web/program/web_main.cpp \
    --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --error-exitcode=1 --quiet || status=1

if [ "$status" -ne 0 ]; then
    echo "static analysis: FAILED" >&2
    exit 1
fi
echo "static analysis: no findings"
