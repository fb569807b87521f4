#!/bin/sh
# Checks the manual page:
#   - groff formats it without a single warning (-ww turns all of them on);
#   - its .TH line names the project version;
#   - every program text it quotes in DIALOGUE (each bold quoted argument,
#     .B "..." or .BI "...", and each line of an .EX block), formatted as
#     man would show it, appears in what the program writes.
#
#   manual_test.sh PAGE PROGRAM VERSION
set -eu

page=$1 program=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    printf 'manual_test: %s\n' "$*" >&2
    exit 1
}

groff -man -ww -z "$page" > "$work/warnings" 2>&1 || fail "groff failed"
if [ -s "$work/warnings" ]; then
    cat "$work/warnings" >&2
    fail "groff reports warnings"
fi

grep -q "^\.TH TIMERRECHNER 1 [0-9-]* \"timerrechner $version\" " "$page" ||
    fail ".TH line does not name timerrechner $version"

# One pass in mode 4 writes every prompt and echo line.
printf 'n\n100\n4\n3\n4\n1\n' | "$program" > "$work/output"

sed -n '/^\.SH DIALOGUE/,/^\.SH /p' "$page" | awk '
    /^\.EX/ { ex = 1; next }
    /^\.EE/ { ex = 0; next }
    ex { print; next }
    /^\.BI? "/ { s = $0; sub(/^\.BI? "/, "", s); sub(/".*/, "", s); print s }
' > "$work/quoted"
[ -s "$work/quoted" ] || fail "no program texts found in DIALOGUE"

{ printf '.ll 300n\n.nf\n'; cat "$work/quoted"; } | groff -Tascii | sed '/^ *$/d' > "$work/shown"
while IFS= read -r text; do
    grep -qF -e "$text" "$work/output" || fail "the program never writes: $text"
done < "$work/shown"
