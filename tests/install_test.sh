#!/bin/sh
# Installs the program the two ways a user can and checks what arrives.
#
#   install_test.sh tree BUILD SOURCE VERSION CMAKE TESTS [PAGE]
#       cmake --install into a fresh prefix: exactly bin/timerrechner and
#       share/man/man1/timerrechner.1; with the page PAGE (the build's
#       TIMERRECHNER_PAGE) also share/timerrechner/timerrechner.html, the
#       same bytes, and share/applications/timerrechner.desktop, which
#       opens that installed page.
#   install_test.sh deb DEB SOURCE VERSION TESTS
#       the package DEB that dpkg-buildpackage made: its fields, exactly
#       usr/bin/timerrechner (stripped), usr/share/man/man1/timerrechner.1.gz,
#       the page and its desktop entry, lintian's overrides and, in
#       usr/share/doc/timerrechner/,
#       copyright (debian/copyright, which must hold LICENSE in Debian's
#       machine-readable format) and changelog.gz (debian/changelog, its
#       latest entry for VERSION). Every member of the package is owned by
#       root and has the time of that entry, the .gz files carry no name
#       and no time; desktop-file-validate finds nothing to say of the
#       desktop entry (under CI, CI=true, it must be installed).
#
# Either way the installed manual must be the one in doc/, and the installed
# program must pass every transcript fixture: the test program TESTS runs
# them on it, as it runs them on the built one.
set -eu

kind=$1
case $kind in
tree) build=$2 source=$3 version=$4 tool=$5 tests=$6 page=${7:-} ;;
deb) deb=$2 source=$3 version=$4 tests=$5 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DESTDIR

fail() {
    printf 'install_test %s: %s\n' "$kind" "$*" >&2
    exit 1
}

# gzip -n: the header's flags (no file name) and time are all zero.
check_gzip_header() {
    [ "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' ')" = 0000000000 ] ||
        fail "${1#"$work/root/"}: gzip header has a file name or a time"
}

# The regular files under a folder, one relative path a line, sorted.
files_under() {
    (cd "$1" && find . -type f | sort)
}

# check_page ROOT PAGE: under ROOT (empty for none), the page PAGE is an
# HTML file, and the desktop entry beside it in share/applications opens
# exactly PAGE (its path as installed, without ROOT) in the browser.
check_page() {
    head -c 64 "$1$2" | grep -qi '^<!doctype html>' || fail "$2: not an HTML page"
    entry=${2%/share/timerrechner/timerrechner.html}/share/applications/timerrechner.desktop
    grep -qxF "Exec=xdg-open $2" "$1$entry" ||
        fail "${entry##*/} does not open $2: $(grep '^Exec=' "$1$entry")"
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
    {
        printf '%s\n' ./bin/timerrechner ./share/man/man1/timerrechner.1
        [ -z "$page" ] ||
            printf '%s\n' ./share/applications/timerrechner.desktop ./share/timerrechner/timerrechner.html
    } | sort > "$work/expected"
    diff "$work/expected" "$work/files" || fail "installed files differ (< expected, > installed)"
    cmp "$work/prefix/share/man/man1/timerrechner.1" "$source/doc/timerrechner.1" ||
        fail "installed manual differs from doc/timerrechner.1"
    if [ -n "$page" ]; then
        cmp "$work/prefix/share/timerrechner/timerrechner.html" "$page" ||
            fail "installed page differs from $page"
        check_page "" "$work/prefix/share/timerrechner/timerrechner.html"
    fi
    run_transcripts "$work/prefix/bin/timerrechner"
    ;;
deb)
    [ "$(dpkg-deb -f "$deb" Package)" = timerrechner ] || fail "Package field"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version field"
    for field in Maintainer Description Architecture; do
        [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "empty $field field"
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6"

    # Regular files of the listing: its lines start with the mode, -rw...
    dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $NF }' | sort > "$work/listed"
    printf '%s\n' ./usr/bin/timerrechner ./usr/share/applications/timerrechner.desktop \
        ./usr/share/doc/timerrechner/changelog.gz ./usr/share/doc/timerrechner/copyright \
        ./usr/share/lintian/overrides/timerrechner ./usr/share/man/man1/timerrechner.1.gz \
        ./usr/share/timerrechner/timerrechner.html > "$work/expected"
    diff "$work/expected" "$work/listed" || fail "packaged files differ (< expected, > listed)"

    # Owner, time and mode of every member, of the files and of the control
    # part.
    epoch=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
    time=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
    for part in --fsys-tarfile --ctrl-tarfile; do
        dpkg-deb "$part" "$deb" | TZ=UTC tar -tv --numeric-owner --full-time > "$work/members"
        awk -v time="$time" '
            { mode = "-rw-r--r--" }
            $1 ~ /^d/ { mode = "drwxr-xr-x" }
            $6 ~ /^\.\/usr\/bin\/[^\/]+$/ { mode = "-rwxr-xr-x" }
            $1 != mode || $2 != "0/0" || ($4 " " $5) != time' "$work/members" > "$work/odd"
        [ ! -s "$work/odd" ] ||
            { cat "$work/odd" >&2; fail "dpkg-deb $part: members not of root, $time and the usual mode"; }
    done

    dpkg-deb -x "$deb" "$work/root"
    files_under "$work/root" | diff "$work/expected" - || fail "unpacked files differ from the listing"
    gzip -dc "$work/root/usr/share/man/man1/timerrechner.1.gz" | cmp - "$source/doc/timerrechner.1" ||
        fail "packaged manual differs from doc/timerrechner.1"
    check_page "$work/root" /usr/share/timerrechner/timerrechner.html
    entry=$work/root/usr/share/applications/timerrechner.desktop
    if command -v desktop-file-validate > /dev/null; then
        if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
            fail "desktop-file-validate: ${report:-failed}"
        fi
    elif [ "${CI:-}" = true ]; then
        fail "desktop-file-validate is not installed (Debian: desktop-file-utils)"
    fi

    doc=$work/root/usr/share/doc/timerrechner
    gzip -dc "$doc/changelog.gz" > "$work/changelog" || fail "changelog.gz does not decompress"
    cmp "$work/changelog" "$source/debian/changelog" ||
        fail "packaged changelog differs from debian/changelog"
    case $(head -n 1 "$work/changelog") in
    "timerrechner ($version) "*) ;;
    *) fail "the changelog's latest entry is not for version $version" ;;
    esac
    for gz in "$doc/changelog.gz" "$work/root/usr/share/man/man1/timerrechner.1.gz"; do
        check_gzip_header "$gz"
    done

    # The copyright file against LICENSE, read back from Debian's format:
    # the Copyright field is LICENSE's copyright line; after "License:
    # Expat", each line is a line of LICENSE from "Permission" on, one space
    # further in, " ." standing for an empty line.
    copyright=$doc/copyright
    cmp "$copyright" "$source/debian/copyright" || fail "packaged copyright differs from debian/copyright"
    head -n 1 "$copyright" |
        grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright: first line is not the Format field"
    for field in 'Upstream-Name: timerrechner' 'Files: *' \
        "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")"; do
        grep -qxF "$field" "$copyright" || fail "copyright: no line $field"
    done
    sed -n '/^License: Expat$/,$p' "$copyright" | sed 1d > "$work/licence"
    [ -s "$work/licence" ] || fail "copyright: no License: Expat with its text"
    if grep -qv '^ ' "$work/licence"; then
        fail "copyright: a line of the licence text is not indented"
    fi
    sed -n '/^Permission /,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /' |
        diff - "$work/licence" || fail "copyright: licence text differs from LICENSE (< LICENSE, > copyright)"

    if readelf -S "$work/root/usr/bin/timerrechner" | grep -q '\.symtab'; then
        fail "packaged program is not stripped"
    fi
    run_transcripts "$work/root/usr/bin/timerrechner"
    ;;
*)
    fail "unknown kind (tree or deb)"
    ;;
esac
