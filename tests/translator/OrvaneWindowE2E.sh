#!/usr/bin/env bash
# Starts the real Orvane on a virtual display with a settings file that names a catalog and
# a unit, presses "Replace strings" with the mouse, checks the written copies byte for byte
# against the expected ones, and quits with the window's own button.
# Usage: OrvaneWindowE2E.sh ORVANE FIXTURES SCREENSHOT
set -euo pipefail
orvane="$1" fixtures="$2" shot="$3"
source "$(dirname "$0")/../common/WindowE2E.sh"

mkdir -p "$work/src" "$work/locale/de" "$XDG_CONFIG_HOME/QltRodarodaz"
cp "$fixtures/MainWin.pas" "$fixtures/MainWin.dfm" "$work/src/"
cp "$fixtures/de/orvane.po" "$work/locale/de/"
cat >"$XDG_CONFIG_HOME/QltRodarodaz/orvane.ini" <<INI
[Config]
PoFile=$work/locale/de/orvane.po
LastUnit=$work/src/MainWin.pas
INI

on_display '
    "$1" & pid=$!
    wait_for_window Orvane "$pid"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # "Replace strings" is 76 by 91 pixels, 5 from the right edge and 115 from the top.
    xdotool mousemove --window "$id" $((WIDTH - 43)) 160 click 1
    for _ in $(seq 300); do
        [[ -f "$3/src/de/MainWin.dfm" ]] && break
        sleep 0.2
    done
    sleep 0.5
    import -window "$id" "$2" || echo "screenshot failed (not a failure of Orvane)"
    # The quit button is 76 by 36 pixels, 5 from the right and 25 from the bottom edge.
    xdotool mousemove --window "$id" $((WIDTH - 43)) $((HEIGHT - 43)) click 1
    wait "$pid"
' "$orvane" "$shot" "$work"

for file in MainWin.pas MainWin.dfm; do
    cmp "$fixtures/expected-de/$file" "$work/src/de/$file" || { echo "copy $file differs"; exit 1; }
done
echo "copies written as expected"
ini="$XDG_CONFIG_HOME/QltRodarodaz/orvane.ini"
grep -qx "History0=$work/locale/de/orvane.po" "$ini" || { echo "settings not written:"; cat "$ini"; exit 1; }
echo "settings written: $ini"
