# Sourced first by the end-to-end window scripts: a private home in $work (removed on exit),
# the environment a program on a virtual display needs, and on_display, which runs a script on
# a new virtual display.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" LANG=en_US.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
# The test runner may ask for offscreen windows; these tests need a real one on the X display.
export QT_QPA_PLATFORM=xcb
# The session bus library keeps a buffer to the end when there is no bus: not ours.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
# libxkbcommon-x11 reads key names with strndup from buffers that are not terminated, which
# strict string checks report though strndup stops at the length: not ours either.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# wait_for_window NAME PID: sets id to the window captioned "NAME (Version x.y.z)" of the
# program started as PID; stops the script when none appears.
wait_for_window() {
    id=""
    # A sanitizer build on a busy machine may take long to show its first window.
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1 \(Version [0-9]+\.[0-9]+\.[0-9]+\)$" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    if [[ -z "$id" ]]; then echo "no $1 window appeared"; kill "$2"; exit 1; fi
    echo "window: $(xdotool getwindowname "$id")"
    sleep 0.5
}

# on_display SCRIPT ARG...: runs SCRIPT with bash on a new virtual display, the ARGs as $1...,
# wait_for_window at hand.
on_display() {
    local script="$1"
    shift
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f wait_for_window)
$script" on_display "$@"
}
