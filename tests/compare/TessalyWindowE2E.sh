#!/usr/bin/env bash
# Starts the real Tessaly on a virtual display with the two sample catalogs, copies the first
# listed entry with Alt+Left, saves with the save button and quits with the quit button; then
# the edited file must differ from its original in that one line only and the ".bak" file
# must be the original, byte for byte.
# Usage: TessalyWindowE2E.sh TESSALY EXAMPLES_DIR SCREENSHOT
set -euo pipefail
tessaly="$1" examples="$2" shot="$3"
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

mkdir "$work/de"
edit="$work/de/rechner.po" comp="$work/de/rechner-review.po"
cp "$examples/rechner.po" "$edit"
cp "$examples/rechner-review.po" "$comp"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$0" "$1" "$2" & pid=$!
    id=""
    # A sanitizer build on a busy machine may take long to show its first window.
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^Tessaly \(Version [0-9]+\.[0-9]+\.[0-9]+\)$" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    if [[ -z "$id" ]]; then echo "no Tessaly window appeared"; kill "$pid"; exit 1; fi
    echo "window: $(xdotool getwindowname "$id")"
    sleep 0.5
    # Without a window manager the keys go to the window under the pointer; a click into
    # the left translation gives it the focus.
    xdotool mousemove --window "$id" 100 190 click 1
    sleep 0.3
    xdotool key alt+Left
    sleep 0.5
    import -window "$id" "$3" || echo "screenshot failed (not a failure of Tessaly)"
    # The save button is at 335,5 and the quit button at 720,5 of the lower panel, which
    # begins 46 pixels above the bottom edge.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove --window "$id" 353 $((HEIGHT - 23)) click 1
    sleep 0.5
    xdotool mousemove --window "$id" 738 $((HEIGHT - 23)) click 1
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
