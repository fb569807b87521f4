#!/bin/sh
# The package test of install_test.sh on a PATH without file: one line
# naming file and exit status 77 (skipped), and under CI (CI=true) a
# failure that names it.
#
#   install_without_file_test.sh INSTALL_TEST
set -u

install_test=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# What install_test.sh runs before its check for file.
for tool in sh mktemp rm; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done

failures=0
# expect CI STATUS LINE: a run with CI set as given ends with STATUS and
# writes exactly LINE (standard output and error together).
expect() {
    output=$(env -i PATH="$bin" CI="$1" sh "$install_test" deb build source 1.0 cpack tests 0 2>&1)
    status=$?
    if [ "$status" -ne "$2" ] || [ "$output" != "$3" ]; then
        printf 'CI=%s: expected status %s and the line\n  %s\ngot status %s and\n  %s\n' \
            "$1" "$2" "$3" "$status" "$output" >&2
        failures=$((failures + 1))
    fi
}

expect "" 77 "install_test deb: skipped: file is not installed, and cpack -G DEB needs it (Debian: file)"
expect true 1 "install_test deb: file is not installed: cpack -G DEB needs it (Debian: file)"
[ "$failures" -eq 0 ] || exit 1
echo "install_test deb without file: skipped, and a failure under CI"
