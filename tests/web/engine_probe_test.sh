#!/bin/sh
# The page tests' look for the browser engines, as a newcomer meets it:
# configured on a machine without any engine, the build says in one line
# what to install and make web-test stops with exit status 2; configured
# again once the engines are there, it finds them, though the first
# configure found nothing.
#
#     engine_probe_test.sh SOURCE_DIR PROGRAM
set -eu
source_dir=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "engine probe: $*" >&2
    exit 1
}

# A PATH of every program of this one but the engines' own; CMake is told
# to look for programs on the PATH only, not in the system's folders too.
# The PATH looked through starts with two empty folders, as root's does on
# a fresh Debian (/usr/local/sbin, /usr/local/bin).
mkdir "$work/bin" "$work/empty-sbin" "$work/empty-bin"
search=$work/empty-sbin:$work/empty-bin:$PATH
old_ifs=$IFS
IFS=:
for dir in $search; do
    [ -d "$dir" ] || continue
    for tool in "$dir"/*; do
        # An empty folder gives its pattern back, which names no program.
        [ -e "$tool" ] || [ -L "$tool" ] || continue
        name=${tool##*/}
        case $name in
            chromium | chromium-browser | chromedriver | firefox | firefox-esr | WebKitWebDriver | Xvfb) continue ;;
        esac
        [ -e "$work/bin/$name" ] || ln -s "$tool" "$work/bin/$name"
    done
done
IFS=$old_ifs

configure() {
    emcmake cmake -S "$source_dir" -B "$work/web" -DTIMERRECHNER_PROGRAM="$program" \
        -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
        > "$work/configure.log" 2>&1 || { tail -n 20 "$work/configure.log" >&2; fail "configure failed"; }
}

# Without any engine.
PATH=$work/bin configure
grep -q "No page tests in Chromium: install the Debian packages chromium chromium-driver$" "$work/configure.log" ||
    fail "the configure does not name Chromium's packages in one line"
[ -f "$work/web/web-tests-unavailable.txt" ] || fail "no web-tests-unavailable.txt without an engine"
[ "$(wc -l < "$work/web/web-tests-unavailable.txt")" -eq 1 ] || fail "web-tests-unavailable.txt is not one line"
status=0
make -s -C "$source_dir" -o build -o web web-test WEB_BUILD="$work/web" > "$work/make.out" 2> "$work/make.err" ||
    status=$?
[ "$status" -eq 2 ] || fail "make web-test without an engine exited with $status, not 2"
grep -q "^make web-test: the page's tests need a browser engine: install the Debian packages chromium chromium-driver" \
    "$work/make.err" || fail "make web-test without an engine does not name the packages: $(head -c 300 "$work/make.err")"

# The engines back on the PATH: the next configure finds them.
configure
[ ! -e "$work/web/web-tests-unavailable.txt" ] || fail "web-tests-unavailable.txt kept once an engine is there"
ctest --test-dir "$work/web" -N > "$work/tests.txt"
grep -q " console_chromium$" "$work/tests.txt" || fail "Chromium installed later is not found: $(grep -c Test "$work/tests.txt") tests"
echo "engine probe: passed"
