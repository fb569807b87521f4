#!/usr/bin/env bash
# Checks that a build is reproducible: builds the program and its Debian
# package twice, in two fresh build folders of different names, a few
# seconds apart, under different umasks and time zones, and compares the
# sha256 of the binaries and of the packages. With the MinGW-w64 cross
# compiler installed, the same for timerrechner.exe and the Windows zip,
# both builds given the same page for the zip: REPRODUCIBLE_PAGE, else
# build-web/timerrechner.html, which make web builds first where it is
# missing and Emscripten is installed (under CI=true a zip without the
# page fails the run). Any difference fails the run.
#
#     tools/reproducible-build.sh [CMAKE OPTION...]    e.g. -DTIMERRECHNER_WERROR=ON
#
# The builds go to build-reproducible/ (REPRODUCIBLE_BUILD overrides it),
# which is emptied first. SOURCE_DATE_EPOCH is taken out of the
# environment: the builds must agree by themselves (cmake/reproducible.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

root=${REPRODUCIBLE_BUILD:-build-reproducible}
unset SOURCE_DATE_EPOCH
rm -rf "$root"
mkdir -p "$root"

# build FOLDER UMASK TZ TOOLCHAIN-OPTION [CMAKE OPTION...]: configure, build
# and package in a fresh folder; the log goes to FOLDER.log.
build() {
    local dir=$1 mask=$2 zone=$3 toolchain=$4 generator=DEB
    shift 4
    [ -z "$toolchain" ] || generator=ZIP
    echo "building in $dir (umask $mask, TZ=$zone)"
    if ! (
        umask "$mask"
        export TZ=$zone
        cmake -S . -B "$dir" -DTIMERRECHNER_TESTS=OFF ${toolchain:+"$toolchain"} "$@"
        cmake --build "$dir" --parallel
        cd "$dir" && cpack -G "$generator"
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

# The second folder's name has another length, so that a build path
# anywhere in the output shows.
first=$root/first second=$root/second-build
build "$first" 022 UTC "" "$@"
sleep 2
build "$second" 002 Pacific/Kiritimati "" "$@"
grep -h 'SOURCE_DATE_EPOCH=' "$first.log"
same "program (timerrechner)" "$first/timerrechner" "$second/timerrechner"
debs=("$first"/timerrechner_*.deb)
same "Debian package (${debs[0]##*/})" "${debs[0]}" "$second/${debs[0]##*/}"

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
    same "Windows program (timerrechner.exe)" "$first-windows/timerrechner.exe" "$second-windows/timerrechner.exe"
    zips=("$first-windows"/timerrechner-*-windows-x86_64.zip)
    same "Windows zip (${zips[0]##*/})" "${zips[0]}" "$second-windows/${zips[0]##*/}"
elif [ "${CI:-}" = true ]; then
    echo "reproducible-build: no MinGW-w64 cross compiler (CI checks the Windows build too)" >&2
    failed=1
else
    echo "no MinGW-w64 cross compiler: the Windows build is not checked"
fi

if [ "$failed" -ne 0 ]; then
    echo "reproducible-build: the two builds differ (diffoscope shows where)" >&2
    exit 1
fi
echo "reproducible-build: both builds agree byte for byte"
