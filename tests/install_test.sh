#!/bin/sh
# Installs the program the two ways a user can and checks what arrives.
#
#   install_test.sh tree BUILD SOURCE VERSION CMAKE TESTS
#       cmake --install into a fresh prefix: exactly bin/timerrechner and
#       share/man/man1/timerrechner.1.
#   install_test.sh deb BUILD SOURCE VERSION CPACK TESTS
#       cpack -G DEB: the package's fields, exactly usr/bin/timerrechner
#       (stripped) and usr/share/man/man1/timerrechner.1.gz.
#
# Either way the installed manual must be the one in doc/, and the installed
# program must pass every transcript fixture: the test program TESTS runs
# them on it, as it runs them on the built one.
set -eu

kind=$1 build=$2 source=$3 version=$4 tool=$5 tests=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DESTDIR

fail() {
    printf 'install_test %s: %s\n' "$kind" "$*" >&2
    exit 1
}

# The regular files under a folder, one relative path a line, sorted.
files_under() {
    (cd "$1" && find . -type f | sort)
}

run_transcripts() {
    TIMERRECHNER_PROGRAM=$1 "$tests" --gtest_brief=1 \
        --gtest_filter='Fixtures/Transcript.ProgramWritesExactlyTheExpectedOutput/*' \
        > "$work/transcripts.log" 2>&1 ||
        { cat "$work/transcripts.log" >&2; fail "$1 fails transcripts"; }
    grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.$' "$work/transcripts.log" ||
        { cat "$work/transcripts.log" >&2; fail "no transcript fixtures ran"; }
}

case $kind in
tree)
    "$tool" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install failed"; }
    files_under "$work/prefix" > "$work/files"
    printf '%s\n' ./bin/timerrechner ./share/man/man1/timerrechner.1 > "$work/expected"
    diff "$work/expected" "$work/files" || fail "installed files differ (< expected, > installed)"
    cmp "$work/prefix/share/man/man1/timerrechner.1" "$source/doc/timerrechner.1" ||
        fail "installed manual differs from doc/timerrechner.1"
    run_transcripts "$work/prefix/bin/timerrechner"
    ;;
deb)
    "$tool" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
    set -- "$work/out"/timerrechner_"$version"_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fail "expected one timerrechner_${version}_*.deb, found: $*"
    deb=$1

    [ "$(dpkg-deb -f "$deb" Package)" = timerrechner ] || fail "Package field"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version field"
    for field in Maintainer Description Architecture; do
        [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "empty $field field"
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6"

    # Regular files of the listing: its lines start with the mode, -rw...
    dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $NF }' | sort > "$work/listed"
    printf '%s\n' ./usr/bin/timerrechner ./usr/share/man/man1/timerrechner.1.gz > "$work/expected"
    diff "$work/expected" "$work/listed" || fail "packaged files differ (< expected, > listed)"

    dpkg-deb -x "$deb" "$work/root"
    files_under "$work/root" | diff "$work/expected" - || fail "unpacked files differ from the listing"
    gzip -dc "$work/root/usr/share/man/man1/timerrechner.1.gz" | cmp - "$source/doc/timerrechner.1" ||
        fail "packaged manual differs from doc/timerrechner.1"
    if readelf -S "$work/root/usr/bin/timerrechner" | grep -q '\.symtab'; then
        fail "packaged program is not stripped"
    fi
    run_transcripts "$work/root/usr/bin/timerrechner"
    ;;
*)
    fail "unknown kind (tree or deb)"
    ;;
esac
