#!/usr/bin/env bash
# Starts the real Tessaly on a virtual display with the two sample catalogs, copies the first
# listed entry with Alt+Left, saves with Ctrl+S and quits with Ctrl+Q, as a real keyboard
# presses them; then
# the edited file must differ from its original in that one line only and the ".bak" file
# must be the original, byte for byte. The edited file's name begins with "-": it is given
# after "--", from its own folder, as a user must give it.
# Usage: TessalyWindowE2E.sh TESSALY EXAMPLES_DIR SCREENSHOT
set -euo pipefail
tessaly="$1" examples="$2" shot="$3"
source "$(dirname "$0")/../common/WindowE2E.sh"

mkdir "$work/de"
edit="$work/de/-rechner.po" comp="$work/de/rechner-review.po"
cp "$examples/rechner.po" "$edit"
cp "$examples/rechner-review.po" "$comp"

on_display '
    cd "$(dirname "$2")"
    "$1" -- "$(basename "$2")" "$3" & pid=$!
    wait_for_window Tessaly "$pid"
    # Without a window manager the keys go to the window under the pointer; a click into
    # the left translation gives it the focus.
    xdotool mousemove --window "$id" 100 190 click 1
    sleep 0.3
    xdotool key alt+Left
    sleep 0.5
    import -window "$id" "$4" || echo "screenshot failed (not a failure of Tessaly)"
    xdotool key ctrl+s
    sleep 0.5
    xdotool key ctrl+q
    wait "$pid"
' "$tessaly" "$edit" "$comp" "$shot"

sed 's/^msgstr "Über Rechner"$/msgstr "Über den Rechner"/' "$examples/rechner.po" >"$work/expected.po"
if ! cmp "$edit" "$work/expected.po"; then
    echo "the saved file is not the original with the one entry copied:"
    diff "$work/expected.po" "$edit" || true
    exit 1
fi
cmp "$edit.bak" "$examples/rechner.po" || { echo "the backup is not the original"; exit 1; }
[[ ! -e "$edit.tmp" ]] || { echo "the temporary file was left behind"; exit 1; }
echo "saved with one entry copied; the backup holds the original"
