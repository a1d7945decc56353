#!/usr/bin/env python3
"""Writes the template a catalog would be updated from after a release that changed some ids.

usage: make-update-template.py CATALOG.po OUT.pot [PERCENT]   (default 2)

Every message of the catalog is in the template, untranslated, in the same order, with its
comments and flags; PERCENT of them, spread evenly, have an id changed as a release changes
one (a word put in front), and the obsolete entries are left out. Needs polib.
"""
import sys

import polib


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, out = sys.argv[1], sys.argv[2]
    percent = float(sys.argv[3]) if len(sys.argv) > 3 else 2.0
    catalog = polib.pofile(source, wrapwidth=79)
    pot = polib.POFile(wrapwidth=79)
    pot.metadata = {
        "Project-Id-Version": "PACKAGE VERSION",
        "POT-Creation-Date": "2030-01-01 00:00+0000",
        "MIME-Version": "1.0",
        "Content-Type": "text/plain; charset=UTF-8",
        "Content-Transfer-Encoding": "8bit",
    }
    every = max(1, round(100 / percent))
    messages = [e for e in catalog if not e.obsolete and e.msgid]
    taken = {(e.msgctxt, e.msgid) for e in messages}
    for i, e in enumerate(messages):
        msgid = e.msgid
        if i % every == every // 2:
            while (e.msgctxt, msgid) in taken:
                msgid = "Now " + msgid
            taken.add((e.msgctxt, msgid))
        entry = polib.POEntry(msgid=msgid, msgctxt=e.msgctxt, msgid_plural=e.msgid_plural,
                              occurrences=e.occurrences, comment=e.comment,
                              flags=[f for f in e.flags if f != "fuzzy"])
        if e.msgid_plural:
            entry.msgstr_plural = {0: "", 1: ""}
        pot.append(entry)
    pot.save(out)


if __name__ == "__main__":
    main()
