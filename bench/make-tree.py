#!/usr/bin/env python3
"""Builds a tree of catalogs from the real catalogs of the corpus, for benchmarks of Kelvry's
tree counting.

usage: make-tree.py CORPUS_PO_DIR OUT_DIR [COUNT]   (default 3000)

Each catalog is the header of one corpus catalog and a run of its entries, copied byte for
byte (comments, flags, plural forms, obsolete entries, its charset and line ends). Sizes vary
as in a real project: most catalogs are small, some medium, a few hold a whole corpus file.
Catalogs are laid out as projects lay them out: DOMAIN/po/LANG.po and
DOMAIN/locale/LANG/LC_MESSAGES/DOMAIN.po. The same arguments give the same tree.
"""
import os, random, re, sys

src, out = sys.argv[1], sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
rnd = random.Random(3000)
blank = re.compile(rb'(?:\r?\n){2,}')

sources = []
for name in sorted(os.listdir(src)):
    if not name.endswith('.po'):
        continue
    data = open(os.path.join(src, name), 'rb').read()
    eol = b'\r\n' if b'\r\n' in data[:4000] else b'\n'
    blocks = [b for b in blank.split(data) if b.strip()]
    # The header is the first block; the rest are entries in the order of the file.
    sources.append((name[:-3], blocks[0], blocks[1:], eol))

written = 0
for i in range(count):
    name, header, body, eol = sources[i % len(sources)]
    domain, _, lang = name.rpartition('.')
    # From 5 entries to the whole file, small ones far more often than large ones.
    size = min(len(body), max(5, int(5 * (len(body) / 5) ** (rnd.random() ** 3))))
    start = rnd.randrange(0, len(body) - size + 1)
    project = 'project%03d' % (i // 60)
    if i % 2:
        path = os.path.join(out, project, domain, 'po', '%s-%d.po' % (lang, i))
    else:
        path = os.path.join(out, project, domain, 'locale', lang, 'LC_MESSAGES',
                            '%s-%d.po' % (domain, i))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(header + eol + eol + (eol + eol).join(body[start:start + size]) + eol)
        written += f.tell()
print('%s: %d catalogs, %.1f MB' % (out, count, written / 1e6))
