#!/usr/bin/env bash
# Builds the page with Debian 13's Emscripten, in a minimal Debian 13 kept
# on this machine between runs, so that the page is proven with both the
# Emscripten of Debian 12 (make web) and the newer one of Debian 13.
#
#     tools/web-build-trixie.sh [BUILD_FOLDER]    (default build-web-trixie)
#
# The root is made with debootstrap when it is missing (a few minutes),
# in $TIMERRECHNER_TRIXIE_ROOT (default /var/cache/timerrechner/trixie);
# once made, the build takes seconds. Needs root and debootstrap. The
# sources are bound into the root read-only; the build folder is written
# in place. Prints the page's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build_dir=$(realpath -m "${1:-build-web-trixie}")
root=${TIMERRECHNER_TRIXIE_ROOT:-/var/cache/timerrechner/trixie}
packages="emscripten cmake make python3"

make_root() {
    echo "making a Debian 13 for its Emscripten in $root (a few minutes)"
    rm -rf "$root.partial"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase trixie "$root.partial" > "$root.partial.log" 2>&1 ||
        { tail -n 20 "$root.partial.log" >&2; echo "debootstrap failed" >&2; exit 1; }
    cp /etc/resolv.conf "$root.partial/etc/resolv.conf" 2>/dev/null || true
    chroot "$root.partial" /usr/bin/env DEBIAN_FRONTEND=noninteractive bash -c \
        "apt-get update -q && apt-get install -y -q --no-install-recommends $packages" \
        >> "$root.partial.log" 2>&1 ||
        { tail -n 20 "$root.partial.log" >&2; echo "installing $packages failed" >&2; exit 1; }
    mv "$root.partial" "$root"
    rm -f "$root.partial.log"
}

[ -x "$root/usr/bin/emcc" ] || make_root

mkdir -p "$root/src" "$root/build" "$build_dir"
unshare --mount --fork -- bash -c '
    set -e
    root=$1 source_dir=$2 build_dir=$3
    mount --bind "$source_dir" "$root/src"
    mount -o remount,bind,ro "$root/src"
    mount --bind "$build_dir" "$root/build"
    mount --rbind /proc "$root/proc"
    mount --rbind /dev "$root/dev"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/build LANG=C.UTF-8 bash -c "
        set -e
        emcmake cmake -S /src -B /build -DTIMERRECHNER_TESTS=OFF > /build/configure.log
        cmake --build /build --parallel \$(nproc) --target timerrechner_page timerrechner_trap_page"' \
    bash "$root" "$source_dir" "$build_dir"
echo "The page: $build_dir/timerrechner.html, built with Emscripten $(cat "$build_dir/emscripten-version.txt")"
