#!/usr/bin/env bash
# The whole loop on real units: orvane --extract makes the template, msginit makes a catalog
# of it, a script fills every entry, orvane --replace writes the copy, and the copy scans
# again. Every string --list finds must be translated and written, every template must pass
# msgfmt -c, and the copy must list the translations. Skips (77) without the gettext tools.
# Usage: TemplateLoop.sh ORVANE EXAMPLES [CORPUS]
set -euo pipefail
orvane="$1" examples="$2" corpus="${3:-}"
for tool in msginit msgen msgfilter msgfmt python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"

units=("$examples/orvane/Notizen.pas")
if [[ -n "$corpus" && -d "$corpus/lazarus-shared" ]]; then
  units+=("$corpus/lazarus-shared/bhyvemgr/src/form_about.pas"
          "$corpus/lazarus-shared/bhyvemgr/src/form_vm_create.pas"
          "$corpus/lazarus-shared/doublecmd/src/fFindDlg.pas"
          "$corpus/lazarus-shared/doublecmd/src/fmultirename.pas"
          "$corpus/lazarus-shared/doublecmd/src/ulng.pas")
else
  echo "no corpus: the example unit alone"
fi

count_rows() { # JSON rows on stdin: all, translated, plural
  python3 -c '
import json, sys
rows = json.load(sys.stdin)
print(len(rows), sum(1 for r in rows if r["checked"]), sum(1 for r in rows if r["plural"]))'
}

status=0
for unit in "${units[@]}"; do
  name="$(basename "$unit" .pas)"
  dir="$work/$name"
  mkdir -p "$dir"
  cp "$unit" "$dir/"
  for form in "${unit%.pas}.dfm" "${unit%.pas}.lfm"; do
    [[ -f "$form" ]] && cp "$form" "$dir/"
  done
  cd "$dir"
  # 1. The template, checked as gettext checks a catalog.
  "$orvane" --extract --project="$name" --output="$name.pot" "$name.pas"
  msgfmt -c -o /dev/null "$name.pot" 2>/dev/null
  # 2. A catalog of it, 3. every entry filled by a script: the text in brackets.
  msginit --no-translator --locale=de_DE.UTF-8 -i "$name.pot" -o de.po 2>/dev/null
  msgen de.po | msgfilter --keep-header -o de.po sed -e '1s/^/[/' -e '$s/$/]/' 2>/dev/null
  msgfmt -c -o /dev/null de.po
  # 4. Every string the scan finds is translated.
  read -r rows translated plural < <("$orvane" --list --json de.po "$name.pas" | count_rows)
  # 5. The copy writes every one but the plural calls, whose literals stay.
  out="$("$orvane" --replace --lang=de de.po "$name.pas")"
  replaced="$(sed -n 's/^\([0-9]*\) strings replaced by translation$/\1/p' <<<"$out")"
  # 6. The copy scans again, and what it lists now are the translations.
  read -r again _ _ < <("$orvane" --list --json de.po "de/$name.pas" | count_rows)
  untranslated="$("$orvane" --list de.po "de/$name.pas" | cut -f3 | grep -vc '^\[' || true)"
  echo "$name: $rows strings, $translated translated, $plural plural, $replaced written;" \
       "the copy lists $again, $untranslated of them not translations"
  if [[ $translated -ne $rows || $replaced -ne $((rows - plural)) || $again -ne $rows ||
        $untranslated -ne $plural ]]; then
    echo "FAIL: $name"
    status=1
  fi
  cd "$work"
done
exit $status
