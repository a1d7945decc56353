#!/usr/bin/env python3
"""Checks tessaly --diff against the gettext tools on two catalogs.

The three groups are worked out again with msgattrib, msgcomm and msgcat:
  only in EDIT        msgcomm --unique of the two, then what of that EDIT holds;
  only in COMP        the same with COMP;
  different           msgcomm --more-than=1 of EDIT and COMP's translated, not fuzzy
                      messages (msgattrib), whose translations, as msgcat writes
                      both catalogs, differ.
Obsolete entries and the header are left out on both sides. Prints the counts of each
group and exits 1 when a group differs, 77 when a tool or a file is missing.

usage: diff_agrees.py TESSALY EDIT COMP
"""
import json
import os
import shutil
import sys
import tempfile

from gettext_check import report, run, unquote


def entries(path):
    """(context, id, translation forms joined) of every message of a catalog gettext wrote."""
    result = []
    ctxt = msgid = None
    strs = []
    key = None

    def flush():
        if msgid is not None and msgid != "" or (msgid == "" and ctxt is not None):
            result.append((ctxt, msgid, "\0".join(strs)))

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip():
                continue
            if line.startswith("#"):
                if key == "str":
                    flush()
                    ctxt = msgid = None
                    strs = []
                    key = None
                continue
            if line.startswith('"'):
                text = unquote(line[1:-1])
                if key == "ctxt":
                    ctxt += text
                elif key == "id":
                    msgid += text
                elif key == "str":
                    strs[-1] += text
                continue
            word, _, rest = line.partition(" ")
            text = unquote(rest.strip()[1:-1])
            if word == "msgctxt":
                if key == "str":
                    flush()
                    msgid = None
                    strs = []
                ctxt, key = text, "ctxt"
            elif word == "msgid":
                if key == "str":
                    flush()
                    ctxt = None if key != "ctxt" else ctxt
                    strs = []
                msgid, key = text, "id"
            elif word == "msgid_plural":
                key = "plural"
            elif word.startswith("msgstr"):
                strs.append(text)
                key = "str"
    if key == "str":
        flush()
    return result


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tessaly, edit, comp = sys.argv[1:]
    if not all(shutil.which(t) for t in ("msgattrib", "msgcomm", "msgcat")):
        print("the gettext tools are not installed")
        sys.exit(77)
    if not (os.path.isfile(edit) and os.path.isfile(comp)):
        print("the catalogs are not there:", edit, comp)
        sys.exit(77)

    env = dict(os.environ, LC_ALL="C")
    diff = json.loads(run([tessaly, "--diff", "--json", edit, comp], env=env))
    ours = {group: {(e["context"], e["id"]) for e in diff[group]}
            for group in ("different", "onlyInEdit", "onlyInComparison")}

    with tempfile.TemporaryDirectory() as tmp:
        def t(name):
            return os.path.join(tmp, name)
        opts = ["--no-wrap", "--force-po"]
        run(["msgattrib", *opts, "--no-obsolete", "-o", t("e.po"), edit], env=env)
        run(["msgattrib", *opts, "--no-obsolete", "-o", t("c.po"), comp], env=env)
        run(["msgcomm", *opts, "--unique", "-o", t("u.po"), t("e.po"), t("c.po")], env=env)
        run(["msgcomm", *opts, "--more-than=1", "-o", t("ue.po"), t("u.po"), t("e.po")], env=env)
        run(["msgcomm", *opts, "--more-than=1", "-o", t("uc.po"), t("u.po"), t("c.po")], env=env)
        run(["msgattrib", *opts, "--translated", "--no-fuzzy", "-o", t("ct.po"), t("c.po")],
            env=env)
        run(["msgcomm", *opts, "--more-than=1", "-o", t("both.po"), t("e.po"), t("ct.po")],
            env=env)
        edit_forms = {(c, i): s for c, i, s in entries(t("e.po"))}
        comp_forms = {(c, i): s for c, i, s in entries(t("ct.po"))}
        theirs = {
            "onlyInEdit": {(c, i) for c, i, _ in entries(t("ue.po"))},
            "onlyInComparison": {(c, i) for c, i, _ in entries(t("uc.po"))},
            "different": {(c, i) for c, i, _ in entries(t("both.po"))
                          if edit_forms[(c, i)] != comp_forms[(c, i)]},
        }

    sys.exit(0 if report(ours, theirs, ("different", "onlyInEdit", "onlyInComparison")) else 1)


if __name__ == "__main__":
    main()
