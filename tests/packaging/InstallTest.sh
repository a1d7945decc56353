#!/usr/bin/env bash
# Installs the suite into a temporary prefix, moves that prefix elsewhere, and runs each
# installed program from there: --version and its command mode on a sample. The installed
# programs must stand on their own: no run path into the build tree, their data in the
# prefix where their look-up finds it, and the same output as the programs of the build tree
# (German help included, so translations are found wherever the build tree finds them).
#
# InstallTest.sh BUILD_DIR CMAKE DATA_DIR_FROM_BIN MODULE_DIR_FROM_BIN VERSION COMPARE_FIXTURES
#                UNIT_FIXTURES
set -euo pipefail
build=$1 cmake=$2 data_from_bin=$3 modules_from_bin=$4 version=$5 compare_fixtures=$6
unit_fixtures=$7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
prefix=$work/moved
bin=$prefix/bin
data=$(cd "$bin/$data_from_bin" 2>/dev/null && pwd) || {
    echo "FAIL: no data folder at bin/$data_from_bin" >&2
    exit 1
}
[[ $data == "$prefix/share/qlt-suite" ]] || fail "data folder is $data"

for file in images/default-plain.zip images/dialogs-plain.zip locale/de/LC_MESSAGES/kelvry.mo \
    locale/de/LC_MESSAGES/units.mo help/en/tools.html help/de/tools.html \
    examples/notizen-de.po; do
    [[ -f $data/$file ]] || fail "share/qlt-suite/$file is missing"
done
# The copyright statement in Debian's machine-readable format: a header paragraph naming
# the format, then paragraphs of files, each with its copyright and a licence that, not
# being one of the format's short names, carries its text.
copyright=$prefix/share/doc/qlt-suite/copyright
if [[ ! -f $copyright ]]; then
    fail "share/doc/qlt-suite/copyright is missing"
else
    problems=$(awk '
        function check() {
            if (n == 1 && fields["Format"] != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
                print "the first paragraph names no format 1.0"
            if ("Files" in fields) {
                ++files
                if (!("Copyright" in fields) || fields["Copyright"] == "") print "a Files paragraph has no Copyright"
                if (!("License" in fields) || fields["License"] == "") print "a Files paragraph has no License"
                else if (!text) print "the licence " fields["License"] " has no text"
            }
            delete fields; text = 0; last = ""
        }
        /^$/ { if (last != "") check(); next }
        /^[ \t]/ { if (last == "") print "a continuation line starts a paragraph"; if (last == "License") text = 1; next }
        /^[A-Za-z-]+:/ {
            if (last == "") ++n
            last = substr($0, 1, index($0, ":") - 1)
            value = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
            fields[last] = value
            next
        }
        { print "not a field: " $0 }
        END { if (last != "") check(); if (!files) print "no Files paragraph" }' "$copyright")
    [[ -z $problems ]] || fail "share/doc/qlt-suite/copyright: $problems"
fi
if [[ -n $(find "$prefix" -name '.git*') ]]; then
    fail "files of version control are installed: $(find "$prefix" -name '.git*' | head -3)"
fi
for program in kelvry tessaly orvane; do
    id=org.qltsuite.$program
    for file in bin/$program share/applications/$id.desktop \
        share/icons/hicolor/scalable/apps/$id.svg share/metainfo/$id.metainfo.xml \
        share/man/man1/$program.1.gz; do
        [[ -f $prefix/$file ]] || fail "$file is missing"
    done
    [[ -x $bin/$program ]] || fail "bin/$program is not executable"
    module=$bin/$modules_from_bin/$program-window.so
    [[ -f $module ]] || fail "$program's window module is not at bin/$modules_from_bin"
    for file in "$bin/$program" "$module"; do
        if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
            fail "$file has a run path into the build tree"
        fi
    done
    # The command mode must not load the GUI libraries; the window module does.
    if readelf -d "$bin/$program" | grep NEEDED | grep -qE 'Qt6(Gui|Widgets)|libzip'; then
        fail "bin/$program needs a GUI library or libzip"
    fi
done

# A program beside ours may bear a data folder's name, as /usr/bin/locale does.
printf '#!/bin/sh\n' >"$bin/locale"
chmod +x "$bin/locale"

# Run from an empty folder with a home of its own, the build tree on no path.
mkdir -p "$work/run" "$work/home"
cp "$compare_fixtures/edit.po" "$compare_fixtures/comp.po" "$work/run/"
cp -r "$unit_fixtures/." "$work/run/unit/"
cd "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config PATH=$bin:/usr/bin:/bin

# check NAME EXPECTED_STATUS PROGRAM ARGS...: runs the installed program and the build tree's
# with the same arguments; both must end with the status and print the same.
check() {
    local name=$1 status=$2 program=$3
    shift 3
    local got=0 want=0
    "$bin/$program" "$@" >"$work/installed.out" 2>&1 || got=$?
    "$build/bin/$program" "$@" >"$work/build.out" 2>&1 || want=$?
    [[ $got == "$status" ]] || fail "$name: installed $program exited with $got, not $status: $(head -c 400 "$work/installed.out")"
    [[ $want == "$status" ]] || fail "$name: build tree's $program exited with $want, not $status"
    [[ -s $work/installed.out ]] || fail "$name: installed $program printed nothing"
    cmp -s "$work/installed.out" "$work/build.out" ||
        fail "$name: installed and build tree's $program differ: $(diff "$work/build.out" "$work/installed.out" | head -20)"
}

for program in kelvry tessaly orvane; do
    check "$program --version" 0 "$program" --version
    grep -qF "$version" "$work/installed.out" || fail "$program --version does not name $version"
    LANGUAGE=de check "$program --help in German" 0 "$program" --help
    check "$program -lang:de --help" 0 "$program" -lang:de --help
done

# A window that starts stays up until timeout ends it (124); one whose module is not found
# ends at once.
for program in kelvry tessaly orvane; do
    status=0
    timeout 3 "$bin/$program" -platform offscreen >"$work/window.out" 2>&1 || status=$?
    [[ $status == 124 ]] ||
        fail "installed $program's window did not start ($status): $(head -c 400 "$work/window.out")"
done

check "kelvry --stats" 0 kelvry --stats "$data/examples/notizen-de.po"
grep -q "41" "$work/installed.out" || fail "kelvry --stats does not count the sample's 41 entries"
check "tessaly --diff" 0 tessaly --diff edit.po comp.po
check "orvane --list" 0 orvane --list unit/de/orvane.po unit/MainWin.pas
grep -q "Adressbuch" "$work/installed.out" || fail "orvane --list shows no translation"

if ((failures)); then
    echo "$failures failures" >&2
    exit 1
fi
echo "installed programs ran from $prefix"
