#!/usr/bin/env python3
"""Checks tessaly --changes against the gettext tools on two states of a catalog.

The three groups are worked out again with msgattrib, msgcomm and msgcat:
  removed   msgcomm --unique of the two, then what of that OLD holds;
  added     the same with NEW;
  changed   msgcomm --more-than=1 of OLD and NEW: the messages both have, whose
            translations or translator comments, as msgcat writes both catalogs
            without wrapping, differ, or which msgattrib --only-fuzzy finds fuzzy in
            one catalog only.
Where msgcomm refuses the pair (an id plural on one side only), the messages of the
catalogs msgcat wrote give the three groups. Obsolete entries and the header are left
out on both sides. Prints the counts of each
group and exits 1 when a group differs, 77 when a tool or a file is missing.

usage: changes_agree.py TESSALY OLD NEW
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from gettext_check import report, run, unquote


def messages(path):
    """{(context, id): (forms, translator comments)} of a catalog msgcat wrote unwrapped."""
    result = {}
    entry = {"ctxt": None, "id": None, "strs": [], "comments": []}
    key = None

    def flush():
        nonlocal entry, key
        if entry["id"] is not None and (entry["id"] != "" or entry["ctxt"] is not None):
            result[(entry["ctxt"], entry["id"])] = (tuple(entry["strs"]),
                                                   tuple(entry["comments"]))
        entry = {"ctxt": None, "id": None, "strs": [], "comments": []}
        key = None

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip():
                flush()
                continue
            if line.startswith("#"):
                if key == "str":
                    flush()
                if line == "#" or line.startswith("# "):
                    entry["comments"].append(line[2:].rstrip())
                continue
            if line.startswith('"'):
                text = unquote(line[1:-1])
                if key == "str":
                    entry["strs"][-1] += text
                elif key in ("ctxt", "id"):
                    entry[key] += text
                continue
            word, _, rest = line.partition(" ")
            text = unquote(rest.strip()[1:-1])
            if key == "str" and not word.startswith("msgstr"):
                flush()
            if word == "msgctxt":
                entry["ctxt"], key = text, "ctxt"
            elif word == "msgid":
                entry["id"], key = text, "id"
            elif word == "msgid_plural":
                key = "plural"
            elif word.startswith("msgstr"):
                entry["strs"].append(text)
                key = "str"
    flush()
    return result


def worked_out(old, new, env):
    """The three groups as gettext's tools find them."""
    with tempfile.TemporaryDirectory() as tmp:
        def t(name):
            return os.path.join(tmp, name)
        opts = ["--no-wrap", "--force-po"]
        for side, path in (("o", old), ("n", new)):
            run(["msgattrib", *opts, "--no-obsolete", "-o", t(side + ".po"), path], env=env)
            run(["msgcat", *opts, "--no-location", "-o", t(side + "c.po"), t(side + ".po")],
                env=env)
            run(["msgattrib", *opts, "--only-fuzzy", "-o", t(side + "f.po"), t(side + ".po")],
                env=env)
        before, after = messages(t("oc.po")), messages(t("nc.po"))
        fuzzy_before, fuzzy_after = set(messages(t("of.po"))), set(messages(t("nf.po")))
        try:
            run(["msgcomm", *opts, "--unique", "-o", t("u.po"), t("o.po"), t("n.po")], env=env)
            for out, first, second in (("uo", "u", "o"), ("un", "u", "n"), ("both", "o", "n")):
                run(["msgcomm", *opts, "--more-than=1", "-o", t(out + ".po"),
                     t(first + ".po"), t(second + ".po")], env=env)
            removed, added = set(messages(t("uo.po"))), set(messages(t("un.po")))
            both = set(messages(t("both.po")))
        except subprocess.CalledProcessError as e:
            # msgcomm refuses a pair where an id is plural on one side only: the sets of the
            # messages msgcat wrote then stand in for its groups.
            print("msgcomm refuses the pair:", e.stderr.decode(errors="replace").strip())
            removed, added = set(before) - set(after), set(after) - set(before)
            both = set(before) & set(after)
        return {
            "removed": removed,
            "added": added,
            "changed": {k for k in both
                        if before[k] != after[k] or (k in fuzzy_before) != (k in fuzzy_after)},
        }


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tessaly, old, new = sys.argv[1:]
    if not all(shutil.which(t) for t in ("msgattrib", "msgcomm", "msgcat")):
        print("the gettext tools are not installed")
        sys.exit(77)
    if not (os.path.isfile(old) and os.path.isfile(new)):
        print("the catalogs are not there:", old, new)
        sys.exit(77)

    env = dict(os.environ, LC_ALL="C")
    changes = json.loads(run([tessaly, "--changes", "--json", old, new], env=env))
    ours = {group: {(e["context"], e["id"]) for e in changes[group]}
            for group in ("changed", "added", "removed")}

    theirs = worked_out(old, new, env)

    sys.exit(0 if report(ours, theirs, ("changed", "added", "removed")) else 1)


if __name__ == "__main__":
    main()
