#!/usr/bin/env bash
# Starts the real Orvane on a virtual display with a settings file that names a catalog and
# a unit, presses "Replace strings" with the mouse, checks the written copies byte for byte
# against the expected ones, and quits with the window's own button.
# Usage: OrvaneWindowE2E.sh ORVANE FIXTURES SCREENSHOT
set -euo pipefail
orvane="$1" fixtures="$2" shot="$3"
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

mkdir -p "$work/src" "$work/locale/de" "$XDG_CONFIG_HOME/QltRodarodaz"
cp "$fixtures/MainWin.pas" "$fixtures/MainWin.dfm" "$work/src/"
cp "$fixtures/de/orvane.po" "$work/locale/de/"
cat >"$XDG_CONFIG_HOME/QltRodarodaz/orvane.ini" <<INI
[Config]
PoFile=$work/locale/de/orvane.po
LastUnit=$work/src/MainWin.pas
INI

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" & pid=$!
    id=""
    # A sanitizer build on a busy machine may take long to show its first window.
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^Orvane \(Version [0-9]+\.[0-9]+\.[0-9]+\)$" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    if [[ -z "$id" ]]; then echo "no Orvane window appeared"; kill "$pid"; exit 1; fi
    echo "window: $(xdotool getwindowname "$id")"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # "Replace strings" is 76 by 91 pixels, 5 from the right edge and 115 from the top.
    xdotool mousemove --window "$id" $((WIDTH - 43)) 160 click 1
    for _ in $(seq 300); do
        [[ -f "$2/src/de/MainWin.dfm" ]] && break
        sleep 0.2
    done
    sleep 0.5
    import -window "$id" "$1" || echo "screenshot failed (not a failure of Orvane)"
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
