#!/bin/sh
# The packages' fallback file time: cmake/changelog_epoch.cmake reads the
# date of a Debian changelog's latest entry as seconds since the epoch.
# GNU date is the reference, over dates around leap days, century years,
# the turn of a year and time zones on either side of UTC; the project's
# own changelog is also read with dpkg-parsechangelog where it is installed.
#
#   changelog_epoch_test.sh SOURCE CMAKE
set -eu

source=$1 cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    printf 'changelog_epoch_test: %s\n' "$*" >&2
    exit 1
}

date -u -d '@0' > /dev/null 2>&1 || { echo "no GNU date: skipped"; exit 77; }

cat > "$work/read.cmake" <<END
include("$source/cmake/changelog_epoch.cmake")
timerrechner_changelog_epoch("\${CHANGELOG}" epoch)
message("\${epoch}")
END
read_epoch() {
    "$cmake" -DCHANGELOG="$1" -P "$work/read.cmake" 2>&1
}

# Two entries: only the first (latest) trailer counts.
while IFS= read -r when; do
    cat > "$work/changelog" <<END
timerrechner (2.0.0) unstable; urgency=medium

  * Second.

 -- A Maintainer <a@example.org>  $when

timerrechner (1.0.0) unstable; urgency=medium

  * First.

 -- A Maintainer <a@example.org>  Mon, 01 Jan 2001 00:00:00 +0000
END
    expected=$(date -u -d "$when" +%s)
    got=$(read_epoch "$work/changelog") || fail "$when: $got"
    [ "$got" = "$expected" ] || fail "$when: read $got, date says $expected"
done <<END
Thu, 01 Jan 1970 00:00:00 +0000
Thu, 29 Feb 2024 12:34:56 +0000
Fri, 01 Mar 2024 00:00:00 +0000
Tue, 28 Feb 2023 23:59:59 +0000
Wed, 01 Mar 2000 00:00:00 +0000
Mon, 01 Mar 2100 08:09:07 +0000
Fri, 31 Dec 1999 23:30:00 -0800
Sat, 01 Jan 2000 05:00:00 +0530
Sun,  3 Jan 2038 03:14:08 +0100
Sun, 20 Dec 2026 23:00:00 +0000
END

# A trailer without a date is an error, not some time.
printf 'timerrechner (1.0.0) unstable; urgency=medium\n\n  * First.\n\n -- A Maintainer <a@example.org>  yesterday\n' \
    > "$work/undated"
if out=$(read_epoch "$work/undated"); then
    fail "a trailer without a date was read as $out"
fi

if command -v dpkg-parsechangelog > /dev/null; then
    expected=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -STimestamp)
    got=$(read_epoch "$source/packaging/debian/changelog") || fail "packaging/debian/changelog: $got"
    [ "$got" = "$expected" ] ||
        fail "packaging/debian/changelog: read $got, dpkg-parsechangelog says $expected"
fi
