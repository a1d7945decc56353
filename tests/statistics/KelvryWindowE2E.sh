#!/usr/bin/env bash
# Starts the real Kelvry on a virtual display with a catalog given by argument, checks that
# its window appears with the version caption, quits it with Ctrl+Q and checks that the
# settings were written. Usage: KelvryWindowE2E.sh KELVRY CATALOG SCREENSHOT
set -euo pipefail
kelvry="$1" catalog="$2" shot="$3"
source "$(dirname "$0")/../common/WindowE2E.sh"

on_display '
    "$1" "$2" & pid=$!
    wait_for_window Kelvry "$pid"
    import -window "$id" "$3" || echo "screenshot failed (not a failure of Kelvry)"
    # Without a window manager the keys go to the window under the pointer.
    xdotool mousemove --window "$id" 100 100
    sleep 0.3
    xdotool key ctrl+q
    wait "$pid"
' "$kelvry" "$catalog" "$shot"

ini="$XDG_CONFIG_HOME/QltRodarodaz/kelvry.ini"
grep -qx "LastPo=$(realpath "$catalog")" "$ini" || { echo "settings not written:"; cat "$ini" 2>&1; exit 1; }
echo "settings written: $ini"
