#!/usr/bin/env bash
# Starts the real Kelvry on a virtual display with a catalog given by argument, checks that
# its window appears with the version caption, quits it with its own button and checks that
# the settings were written. Usage: KelvryWindowE2E.sh KELVRY CATALOG SCREENSHOT
set -euo pipefail
kelvry="$1" catalog="$2" shot="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" LANG=en_US.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
# The test runner may ask for offscreen windows; this test needs a real one on the X display.
export QT_QPA_PLATFORM=xcb
# The session bus library keeps a buffer to the end when there is no bus: not ours.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
# libxkbcommon-x11 reads key names with strndup from buffers that are not terminated, which
# strict string checks report though strndup stops at the length: not ours either.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" "$1" & pid=$!
    id=""
    # A sanitizer build on a busy machine may take long to show its first window.
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^Kelvry \(Version [0-9]+\.[0-9]+\.[0-9]+\)$" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    if [[ -z "$id" ]]; then echo "no Kelvry window appeared"; kill "$pid"; exit 1; fi
    echo "window: $(xdotool getwindowname "$id")"
    sleep 0.5
    import -window "$id" "$2" || echo "screenshot failed (not a failure of Kelvry)"
    # The quit button sits 36 pixels from the right and bottom edges.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove --window "$id" $((WIDTH - 20)) $((HEIGHT - 20)) click 1
    wait "$pid"
' "$kelvry" "$catalog" "$shot"

ini="$XDG_CONFIG_HOME/QltRodarodaz/kelvry.ini"
grep -qx "LastPo=$(realpath "$catalog")" "$ini" || { echo "settings not written:"; cat "$ini" 2>&1; exit 1; }
echo "settings written: $ini"
