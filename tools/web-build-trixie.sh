#!/usr/bin/env bash
# Builds the page with Debian 13's Emscripten, so that the page is proven
# with both the Emscripten of Debian 12 (make web) and the newer one of
# Debian 13.
#
#     tools/web-build-trixie.sh [BUILD_FOLDER]    (default build-web-trixie)
#
# On Debian 13 itself, or wherever the Emscripten on PATH is 3.1.69 (Debian
# 13's) or newer, the page is built with that Emscripten, directly.
# Elsewhere it is built in a minimal Debian 13 kept on this machine between
# runs, in $TIMERRECHNER_TRIXIE_ROOT (default /var/cache/timerrechner/trixie):
# made with debootstrap when it is missing (a few minutes, its progress
# shown), given with apt-get whatever package it lacks, and once made the
# build takes seconds. That needs root and debootstrap. The sources are
# bound into the root read-only; the build folder is written in place.
# Prints the page's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build_dir=$(realpath -m "${1:-build-web-trixie}")
root=${TIMERRECHNER_TRIXIE_ROOT:-/var/cache/timerrechner/trixie}
# Debian 13's Emscripten, and what the build needs with it.
trixie_emscripten=3.1.69
packages=(emscripten esbuild cmake make python3)
targets=(timerrechner_page timerrechner_trap_page)

# The version of the Emscripten on PATH, empty when there is none.
host_emscripten() {
    command -v emcc > /dev/null || return 0
    emcc --version 2>/dev/null | head -n 1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1
}

# Whether version $1 is $2 or newer.
at_least() {
    [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n 1)" = "$2" ]
}

# Whether this machine is Debian 13, or has its Emscripten or a newer one.
host_has_trixie_emscripten() {
    local codename version
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
    version=$(host_emscripten)
    [ -n "$version" ] || return 1
    [ "$codename" = trixie ] || at_least "$version" "$trixie_emscripten"
}

# Runs a command in the root as root, with /proc and /dev of this machine,
# in a mount namespace of its own that ends with it. Further arguments are
# bound into the root: SOURCE:TARGET read-only, SOURCE=TARGET writable,
# given before the command and ended by --.
in_root() {
    local dir=$1 binds=()
    shift
    while [ "$1" != -- ]; do binds+=("$1"); shift; done
    shift
    # shellcheck disable=SC2016 # the script's own variables, expanded by the inner bash
    unshare --mount --fork -- bash -c '
        set -e
        dir=$1; shift
        while [ "$1" != -- ]; do
            case $1 in
            *:*) mkdir -p "$dir${1#*:}"; mount --bind "${1%%:*}" "$dir${1#*:}"
                 mount -o remount,bind,ro "$dir${1#*:}" ;;
            *=*) mkdir -p "$dir${1#*=}"; mount --bind "${1%%=*}" "$dir${1#*=}" ;;
            esac
            shift
        done
        shift
        mount --rbind /proc "$dir/proc"
        mount --rbind /dev "$dir/dev"
        exec chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"' \
        bash "$dir" "${binds[@]}" -- "$@"
}

# Installs packages into the root with apt-get, its progress shown.
install_into() {
    local dir=$1
    shift
    echo "installing into the Debian 13 at $dir: $*"
    cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
    in_root "$dir" -- bash -c 'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' \
        bash "$@"
}

make_root() {
    echo "making a Debian 13 for its Emscripten in $root (a few minutes)"
    rm -rf "$root.partial"
    mkdir -p "$(dirname "$root")"
    # debootstrap's own lines show each step; the log keeps them for a
    # failure.
    echo "debootstrap: a minimal Debian 13"
    debootstrap --variant=minbase trixie "$root.partial" 2>&1 | tee "$root.partial.log" ||
        { echo "debootstrap failed (its log: $root.partial.log)" >&2; exit 1; }
    install_into "$root.partial" "${packages[@]}" 2>&1 | tee -a "$root.partial.log" ||
        { echo "installing ${packages[*]} failed (the log: $root.partial.log)" >&2; exit 1; }
    mv "$root.partial" "$root"
    rm -f "$root.partial.log"
}

# The packages that the root lacks, one a line.
missing_in_root() {
    local package
    for package in "${packages[@]}"; do
        # shellcheck disable=SC2016 # dpkg-query's own field, not the shell's
        chroot "$root" dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null |
            grep -qx 'install ok installed' || echo "$package"
    done
}

mkdir -p "$build_dir"
if host_has_trixie_emscripten; then
    echo "building with this machine's Emscripten $(host_emscripten)"
    emcmake cmake -S "$source_dir" -B "$build_dir" -DTIMERRECHNER_TESTS=OFF > "$build_dir/configure.log"
    cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}"
else
    [ -x "$root/usr/bin/emcc" ] || make_root
    mapfile -t lacking < <(missing_in_root)
    [ ${#lacking[@]} -eq 0 ] || install_into "$root" "${lacking[@]}"
    in_root "$root" "$source_dir:/src" "$build_dir=/build" -- bash -c "
        set -e
        export HOME=/build
        emcmake cmake -S /src -B /build -DTIMERRECHNER_TESTS=OFF > /build/configure.log
        cmake --build /build --parallel \$(nproc) --target ${targets[*]}"
fi
echo "The page: $build_dir/timerrechner.html, built with Emscripten $(cat "$build_dir/emscripten-version.txt")"
