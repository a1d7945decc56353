#!/usr/bin/env bash
# Starts the real Kelvry on a virtual display with a catalog given by argument, checks that
# its window appears with the version caption, quits it with its own button and checks that
# the settings were written. Usage: KelvryWindowE2E.sh KELVRY CATALOG SCREENSHOT
set -euo pipefail
kelvry="$1" catalog="$2" shot="$3"
source "$(dirname "$0")/../common/WindowE2E.sh"

on_display '
    "$1" "$2" & pid=$!
    wait_for_window Kelvry "$pid"
    import -window "$id" "$3" || echo "screenshot failed (not a failure of Kelvry)"
    # The quit button sits 36 pixels from the right and bottom edges.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove --window "$id" $((WIDTH - 20)) $((HEIGHT - 20)) click 1
    wait "$pid"
' "$kelvry" "$catalog" "$shot"

ini="$XDG_CONFIG_HOME/QltRodarodaz/kelvry.ini"
grep -qx "LastPo=$(realpath "$catalog")" "$ini" || { echo "settings not written:"; cat "$ini" 2>&1; exit 1; }
echo "settings written: $ini"
