#!/usr/bin/env bash
# Checks that a build is reproducible: builds the program twice, in two
# fresh build folders of different names, a few seconds apart, under
# different umasks and time zones, and compares the sha256 of the
# binaries; with the MinGW-w64 cross compiler installed, the same for
# timerrechner.exe and the Windows zip, both builds given the same page
# for the zip: REPRODUCIBLE_PAGE, else build-web/timerrechner.html, which
# make web builds first where it is missing and Emscripten is installed
# (under CI=true a zip without the page fails the run). Then the Debian
# package: the source package and the .deb built with dpkg-buildpackage
# from the files of this work tree (those git knows or would add, as they
# are now), its tests run; and again, under another umask and time zone,
# from that source package unpacked with dpkg-source -x into another
# folder, with DEB_BUILD_OPTIONS=nocheck, beside the first once its source
# package is made: the same .deb bytes. Any
# difference fails the run.
#
#     tools/reproducible-build.sh [--no-deb | --deb-only] [CMAKE OPTION...]
#
# e.g. -DTIMERRECHNER_WERROR=ON. The builds go to build-reproducible/
# (REPRODUCIBLE_BUILD overrides it), which is emptied first; the Debian
# package's first build stays in its deb/first/ (the source package, the
# .debs and their .changes), its source tree in deb/first/timerrechner/.
# SOURCE_DATE_EPOCH is taken out of the environment: the builds must agree
# by themselves (cmake/reproducible.cmake, and dpkg-buildpackage's from
# debian/changelog). The package builds run as many jobs as there are
# cores (DEB_BUILD_OPTIONS parallel=N).
set -euo pipefail
cd "$(dirname "$0")/.."

parts=all
case ${1:-} in
--no-deb) parts=cmake; shift ;;
--deb-only) parts=deb; shift ;;
esac
root=${REPRODUCIBLE_BUILD:-build-reproducible}
unset SOURCE_DATE_EPOCH
rm -rf "$root"
mkdir -p "$root"

# build FOLDER UMASK TZ TOOLCHAIN-OPTION [CMAKE OPTION...]: configure and
# build in a fresh folder, and with a toolchain make its zip; the log goes
# to FOLDER.log.
build() {
    local dir=$1 mask=$2 zone=$3 toolchain=$4
    shift 4
    echo "building in $dir (umask $mask, TZ=$zone)"
    if ! (
        umask "$mask"
        export TZ=$zone
        cmake -S . -B "$dir" -DTIMERRECHNER_TESTS=OFF ${toolchain:+"$toolchain"} "$@"
        cmake --build "$dir" --parallel
        if [ -n "$toolchain" ]; then cd "$dir" && cpack -G ZIP; fi
    ) > "$dir.log" 2>&1; then
        cat "$dir.log" >&2
        echo "reproducible-build: the build in $dir failed" >&2
        exit 1
    fi
}

# same NAME FILE1 FILE2: both files exist and have the same sha256.
failed=0
same() {
    local name=$1 first=$2 second=$3 sum1 sum2
    for file in "$first" "$second"; do
        [ -f "$file" ] || { echo "reproducible-build: no $name: $file" >&2; exit 1; }
    done
    sum1=$(sha256sum < "$first" | cut -d' ' -f1)
    sum2=$(sha256sum < "$second" | cut -d' ' -f1)
    if [ "$sum1" = "$sum2" ]; then
        echo "same $name: $sum1"
    else
        echo "NOT REPRODUCIBLE: $name differs between the two builds" >&2
        echo "  $sum1  $first" >&2
        echo "  $sum2  $second" >&2
        failed=1
    fi
}

# deb_build FOLDER UMASK TZ OPTIONS COMMAND...: COMMAND (which leaves the
# sources in FOLDER/timerrechner) and then dpkg-buildpackage there with
# DEB_BUILD_OPTIONS=OPTIONS, the log in FOLDER.log.
deb_build() {
    local dir=$1 mask=$2 zone=$3 options=$4
    shift 4
    echo "building the Debian package in $dir (umask $mask, TZ=$zone, DEB_BUILD_OPTIONS=$options)"
    mkdir -p "$dir"
    if ! (
        umask "$mask"
        "$@"
        cd "$dir/timerrechner"
        TZ=$zone DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc
    ) > "$dir.log" 2>&1; then
        tail -n 60 "$dir.log" >&2
        echo "reproducible-build: the package build in $dir failed (the log: $dir.log)" >&2
        exit 1
    fi
}

# The files of the work tree that git tracks or would add.
export_work_tree() {
    mkdir -p "$1"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [ -f "$file" ] && [ ! -L "$file" ]; then printf '%s\0' "$file"; fi
        done | tar --null -T - -cf - | tar -xf - -C "$1"
}

# The second folder's name has another length, so that a build path
# anywhere in the output shows.
first=$root/first second=$root/second-build
if [ "$parts" != deb ]; then
    build "$first" 022 UTC "" "$@"
    sleep 2
    build "$second" 002 Pacific/Kiritimati "" "$@"
    same "program (timerrechner)" "$first/timerrechner" "$second/timerrechner"

    if command -v x86_64-w64-mingw32-g++-win32 > /dev/null || command -v x86_64-w64-mingw32-g++-posix > /dev/null ||
        command -v x86_64-w64-mingw32-g++ > /dev/null; then
        toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
        # The page the zip carries, the same file for both builds.
        page=${REPRODUCIBLE_PAGE:-}
        if [ -z "$page" ]; then
            page=$PWD/build-web/timerrechner.html
            if [ ! -f "$page" ] && command -v emcmake > /dev/null; then
                echo "building the page for the zip (make web)"
                if ! make web CMAKE_FLAGS="$*" > "$root/page.log" 2>&1; then
                    cat "$root/page.log" >&2
                    echo "reproducible-build: make web failed" >&2
                    exit 1
                fi
            fi
        fi
        page_option=()
        if [ -f "$page" ]; then
            page_option=("-DTIMERRECHNER_PAGE=$(cd "$(dirname "$page")" && pwd)/$(basename "$page")")
        elif [ -n "${REPRODUCIBLE_PAGE:-}" ] || [ "${CI:-}" = true ]; then
            echo "reproducible-build: no page for the Windows zip: $page" >&2
            exit 1
        else
            echo "no page ($page, make web needs Emscripten): the Windows zip is checked without it"
        fi
        build "$first-windows" 022 UTC "$toolchain" "${page_option[@]}" "$@"
        sleep 2
        build "$second-windows" 002 Pacific/Kiritimati "$toolchain" "${page_option[@]}" "$@"
        grep -h 'SOURCE_DATE_EPOCH=' "$first-windows.log"
        same "Windows program (timerrechner.exe)" "$first-windows/timerrechner.exe" "$second-windows/timerrechner.exe"
        zips=("$first-windows"/timerrechner-*-windows-x86_64.zip)
        same "Windows zip (${zips[0]##*/})" "${zips[0]}" "$second-windows/${zips[0]##*/}"
    elif [ "${CI:-}" = true ]; then
        echo "reproducible-build: no MinGW-w64 cross compiler (CI checks the Windows build too)" >&2
        failed=1
    else
        echo "no MinGW-w64 cross compiler: the Windows build is not checked"
    fi
fi

if [ "$parts" != cmake ]; then
    jobs=$(nproc 2>/dev/null || echo 2)
    deb_first=$root/deb/first deb_second=$root/deb/second-build
    # The second build starts from the first's source package as soon as
    # that is made (the first then builds its binaries, and runs its tests,
    # mostly on one core), and at least two seconds after the first began.
    deb_build "$deb_first" 022 UTC "parallel=$jobs" export_work_tree "$deb_first/timerrechner" &
    first_build=$!
    trap 'wait' EXIT   # a run that fails does not leave the first build running
    source_made() { grep -q '^ debian/rules binary' "$deb_first.log" 2> /dev/null; }
    sleep 2
    until source_made; do
        kill -0 "$first_build" 2> /dev/null || break
        sleep 0.2
    done
    source_made || wait "$first_build" || exit 1
    dscs=("$deb_first"/timerrechner_*.dsc)
    deb_build "$deb_second" 002 Pacific/Kiritimati "nocheck parallel=$jobs" \
        dpkg-source -x "$(realpath "${dscs[0]}")" "$deb_second/timerrechner"
    wait "$first_build" || exit 1
    for deb in "$deb_first"/*.deb; do
        same "Debian package ${deb##*/} (nocheck, from the source package)" "$deb" "$deb_second/${deb##*/}"
    done
fi

if [ "$failed" -ne 0 ]; then
    echo "reproducible-build: the two builds differ (diffoscope shows where)" >&2
    exit 1
fi
echo "reproducible-build: both builds agree byte for byte"
