#!/usr/bin/env bash
# Builds the program for each Linux host below with Debian's cross compiler
# (cmake/<host>.cmake, warnings as errors, the program only) and runs every
# transcript on it under qemu-user (tests/hosts/transcripts.sh). The hosts
# show what x86-64 hides: on all three char is unsigned, on 32-bit ARM
# size_t and long have 32 bits, and s390x is big-endian.
#
#     tools/check-hosts.sh [HOST...]    e.g. tools/check-hosts.sh arm-linux-gnueabihf
#
# The hosts are built and checked side by side in build-hosts/<host>/
# (HOSTS_BUILD overrides the folder), each with its log in
# build-hosts/<host>.log. Each host gets one line; a host that fails shows
# the end of its log, and the last line names every host that failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

# Each host and the qemu-user program that runs it.
declare -A emulator=(
    [aarch64-linux-gnu]=qemu-aarch64
    [arm-linux-gnueabihf]=qemu-arm
    [s390x-linux-gnu]=qemu-s390x
)
hosts=("$@")
[ ${#hosts[@]} -gt 0 ] || mapfile -t hosts < <(printf '%s\n' "${!emulator[@]}" | sort)
for host in "${hosts[@]}"; do
    if [ -z "${emulator[$host]:-}" ]; then
        echo "check-hosts: unknown host $host (known: ${!emulator[*]})" >&2
        exit 2
    fi
done

root=${HOSTS_BUILD:-build-hosts}
mkdir -p "$root"
jobs=$(nproc 2>/dev/null || echo 2)

# check HOST: configure, build and run the transcripts; the log is the
# output, the exit status says whether all went well.
check() {
    local host=$1 dir=$root/$1 tool
    for tool in "$host-g++" "${emulator[$host]}"; do
        command -v "$tool" >/dev/null || { echo "not installed: $tool"; return 1; }
    done
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/$host.cmake" -DTIMERRECHNER_WERROR=ON &&
        cmake --build "$dir" --target timerrechner --parallel "$jobs" &&
        tests/hosts/transcripts.sh "${emulator[$host]}" "$dir/timerrechner"
}

pids=()
for host in "${hosts[@]}"; do
    check "$host" >"$root/$host.log" 2>&1 &
    pids+=($!)
done

failed=()
for i in "${!hosts[@]}"; do
    host=${hosts[$i]}
    if wait "${pids[$i]}"; then
        echo "$host: $(tail -n 1 "$root/$host.log")"
    else
        failed+=("$host")
        echo "$host: FAILED; the end of $root/$host.log:"
        tail -n 25 "$root/$host.log" | sed 's/^/    /'
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "check-hosts: failed on ${failed[*]}"
    exit 1
fi
echo "check-hosts: all ${#hosts[@]} hosts passed"
