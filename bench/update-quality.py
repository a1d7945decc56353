#!/usr/bin/env python3
"""Judges the fuzzy suggestions of catalog updaters against what translators later made.

A case is a catalog before an update, the template after it and the same catalog months
later, all taken from a public repository's history. Each updater merges the old catalog
with the template; then, for every new id (its context, id and plural id are nowhere in the
old catalog, obsolete entries included) that the later catalog has translated and not fuzzy:
  good    something was suggested, close to the translators' text (difflib ratio >= 0.8,
          without difflib's autojunk)
  bad     something was suggested, not that close
  missed  nothing was suggested, though the old catalog held a translation that close
          (in any entry, fuzzy and obsolete ones included)
precision = good / (good + bad); recall = good / (good + missed + bad ones where the old
catalog held a close translation). A plural entry's forms are compared joined by newlines.

usage: update-quality.py [--build DIR] [--cases FILE] [--cache DIR] [--mirrors DIR] [--jobs N]
                         [--only REPO] [--examples FILE [--count N]] [--detail FILE]
                         [NAME=COMMAND ...]
       update-quality.py --choose [--mirrors DIR] > bench/update-quality.cases
  COMMAND is split like a shell line; {old}, {pot} and {out} stand for the old catalog, the
  template and the file to write. A tool whose program is not found is skipped. Without
  commands, msgmerge --previous and tessaly --update (from PATH, or from the build folder
  that --build names) are measured; another peer is measured as, e.g.,
  "pot2po=pot2po --progress=none -t {old} {pot} {out}".
  --cases names the list of cases (commit ids, so that every run judges the same files);
  --choose writes that list anew from the mirrors by the rules in CHOICES below. The cases'
  files are taken from the mirrors (bare git directories, as DIR/owner+name/repo) into the
  cache once. --examples writes a sample of each tool's bad and missed ids, --detail every
  judged id as JSON lines. Needs polib (Debian: python3-polib).
"""

import argparse
import concurrent.futures
import difflib
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

try:
    import polib
except ImportError:
    sys.exit("update-quality.py needs polib (Debian: apt install python3-polib)")

HERE = os.path.dirname(os.path.abspath(__file__))
CLOSE = 0.8
TIMEOUT = 900  # seconds an updater may take on one catalog: a hang fails its case, not the run
DEFAULT_TOOLS = [
    "msgmerge=msgmerge --previous --quiet --output-file={out} {old} {pot}",
    "tessaly=tessaly --update --template={pot} --output={out} {old}",
]

# How --choose picks the cases. Months later is six months after the update, or the newest
# commit of the mirror where that is sooner.
LATER_DAYS = 182
CHOICES = {
    # git's po/ keeps its template: each round 1 of a release (the template regenerated from
    # the sources), every language as its catalog stood at that commit.
    "git/git": {
        "kind": "pot",
        "branch": "master",
        "updates": ["6b0f1a9b43", "e13da2db28", "2b95ebb4fd", "79aed79241"],
        "template": "po/git.pot",
    },
    # GNOME commits no template: each translator commit holds its catalog as merged with the
    # template of that day, so two successive commits of one language give the old catalog
    # and, by its ids, the template.
    "GNOME/glib": {
        "kind": "ids",
        "branch": "main",
        "since": "2019-01-01",
        "until": "2024-01-01",
        "least_new": 15,
        "per_language": 3,
        "languages": ["cs", "de", "es", "fr", "hu", "it", "ja", "ko", "pl", "pt_BR", "ru",
                      "sv", "tr", "uk", "zh_CN"],
    },
    "GNOME/gnome-control-center": {
        "kind": "ids",
        "branch": "main",
        "since": "2019-01-01",
        "until": "2024-01-01",
        "least_new": 15,
        "per_language": 2,
        "languages": ["cs", "de", "es", "fr", "hu", "it", "ja", "ko", "pl", "pt_BR", "ru",
                      "sv", "tr", "uk", "zh_CN"],
    },
    # The French Python documentation, from a copy that kept its history (the original
    # repository was moved elsewhere): each "make merge" ran msgmerge on every file with the
    # templates of that day, so the merge commit gives each template's ids.
    "slouma300/python-docs-fr": {
        "kind": "merge",
        "branch": "3.8",
        "updates": ["707f05d2@origin/3.6", "cce28097@origin/3.6", "bb8b1ee9@origin/3.6",
                    "2641e7ed@origin/3.6", "e810d134@origin/3.6", "ceb04f1c@origin/3.6",
                    "c8045391@origin/3.6", "a3c425d5@origin/3.6", "46b1f959@origin/3.7",
                    "4ce73f59@origin/3.7", "003d0f1c@origin/3.7", "91e26c88", "f2ab89f5",
                    "005e8791", "294e8b93", "fa3683a1", "1cf1d214", "94f3eb50", "dcd871ae"],
    },
}


def git(gitdir, *args):
    return subprocess.run(["git", "--git-dir", gitdir, *args], check=True,
                          capture_output=True).stdout


def find_mirror(mirrors, repo):
    owner, name = repo.split("/")
    for candidate in (os.path.join(mirrors, f"{owner}+{name}", "repo"),
                      os.path.join(mirrors, f"{owner}+{name}", "repo", ".git"),
                      os.path.join(mirrors, owner, f"{name}.git")):
        if os.path.isfile(os.path.join(candidate, "HEAD")):
            return candidate
    sys.exit(f"no mirror of {repo} under {mirrors} (bring it with the fetch tool)")


def entry_key(entry):
    return (entry.msgctxt, entry.msgid, entry.msgid_plural or "")


def translation(entry):
    """The entry's translation as one text, or "" when it has none."""
    if entry.msgid_plural:
        forms = [entry.msgstr_plural[i] for i in sorted(entry.msgstr_plural)]
        return "\n".join(forms) if any(forms) else ""
    return entry.msgstr


def load(path_or_text):
    return polib.pofile(path_or_text, wrapwidth=0)


def later_commit(gitdir, branch, commit):
    when = int(git(gitdir, "log", "-1", "--format=%ct", commit).strip())
    return git(gitdir, "rev-list", "-1", "--first-parent",
               f"--before={when + LATER_DAYS * 86400}", branch).decode().strip()


def ids_of(text):
    """The keys of a catalog's messages, then those of its messages that are not obsolete."""
    po = load(text)
    return ({entry_key(e) for e in po if e.msgid},
            {entry_key(e) for e in po if e.msgid and not e.obsolete})


# --- choosing the cases ---------------------------------------------------------------------

def choose(mirrors):
    print("# Cases of bench/update-quality.py, written by its --choose; one a line:")
    print("# repository, kind (pot: the template is a file; ids: the template is the ids of a")
    print("# catalog), old catalog, template, later catalog, each as commit:path.")
    for repo, rule in CHOICES.items():
        gitdir = find_mirror(mirrors, repo)
        count = 0
        for line in CHOOSERS[rule["kind"]](gitdir, rule):
            print(f"{repo}\t{line}")
            count += 1
        print(f"{repo}: {count} cases", file=sys.stderr)


def full(gitdir, commit):
    return git(gitdir, "rev-parse", commit).decode().strip()


def choose_pot(gitdir, rule):
    for update in rule["updates"]:
        commit = full(gitdir, update)
        later = later_commit(gitdir, rule["branch"], commit)
        names = git(gitdir, "ls-tree", "--name-only", commit, "po/").decode().split()
        for path in sorted(n for n in names if n.endswith(".po")):
            later_names = git(gitdir, "ls-tree", "--name-only", later, path).decode().split()
            if later_names:
                yield f"pot\t{commit}:{path}\t{commit}:{rule['template']}\t{later}:{path}"


def choose_ids(gitdir, rule):
    for language in rule["languages"]:
        path = f"po/{language}.po"
        commits = git(gitdir, "log", "--first-parent", "--reverse", "--format=%H %cs",
                      rule["branch"], "--", path).decode().split("\n")
        commits = [c.split() for c in commits if c]
        chosen = 0
        for (older, _), (newer, day) in zip(commits, commits[1:]):
            if chosen == rule["per_language"]:
                break
            if not rule["since"] <= day < rule["until"]:
                continue
            old_all, _ = ids_of(git(gitdir, "show", f"{older}:{path}").decode())
            _, new_active = ids_of(git(gitdir, "show", f"{newer}:{path}").decode())
            if len(new_active - old_all) < rule["least_new"]:
                continue
            later = later_commit(gitdir, rule["branch"], newer)
            chosen += 1
            yield f"ids\t{older}:{path}\t{newer}:{path}\t{later}:{path}"


def choose_merge(gitdir, rule):
    for update in rule["updates"]:
        # A commit of another branch than the usual one names it: its later catalog is there.
        update, _, branch = update.partition("@")
        commit = full(gitdir, update)
        parent = full(gitdir, commit + "^1")
        later = later_commit(gitdir, branch or rule["branch"], commit)
        paths = git(gitdir, "diff", "--name-only", "--diff-filter=M", parent, commit, "--",
                    "*.po").decode().split()
        for path in sorted(paths):
            if not git(gitdir, "ls-tree", "--name-only", later, path).decode().split():
                continue
            old_all, _ = ids_of(git(gitdir, "show", f"{parent}:{path}").decode())
            _, new_active = ids_of(git(gitdir, "show", f"{commit}:{path}").decode())
            if new_active - old_all:
                yield f"ids\t{parent}:{path}\t{commit}:{path}\t{later}:{path}"


CHOOSERS = {"pot": choose_pot, "ids": choose_ids, "merge": choose_merge}


# --- building and judging the cases ---------------------------------------------------------

def read_cases(path):
    cases = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                repo, kind, old, template, later = line.split("\t")
                cases.append({"repo": repo, "kind": kind, "old": old, "template": template,
                              "later": later, "id": hashlib.sha1(line.encode()).hexdigest()[:16]})
    return cases


def template_from_catalog(text):
    """A template holding a catalog's ids with their comments, references and flags."""
    po = load(text)
    pot = polib.POFile(wrapwidth=0)
    pot.metadata = {
        "Project-Id-Version": po.metadata.get("Project-Id-Version", "PACKAGE VERSION"),
        "Report-Msgid-Bugs-To": po.metadata.get("Report-Msgid-Bugs-To", ""),
        "POT-Creation-Date": po.metadata.get("POT-Creation-Date", ""),
        "PO-Revision-Date": "YEAR-MO-DA HO:MI+ZONE",
        "Last-Translator": "FULL NAME <EMAIL@ADDRESS>",
        "Language-Team": "LANGUAGE <LL@li.org>",
        "Language": "",
        "MIME-Version": "1.0",
        "Content-Type": "text/plain; charset=UTF-8",
        "Content-Transfer-Encoding": "8bit",
    }
    pot.metadata_is_fuzzy = True
    for e in po:
        if e.obsolete or not e.msgid:
            continue
        kept = polib.POEntry(msgctxt=e.msgctxt, msgid=e.msgid, occurrences=e.occurrences,
                             comment=e.comment, flags=[f for f in e.flags if f != "fuzzy"])
        if e.msgid_plural:
            kept.msgid_plural = e.msgid_plural
            kept.msgstr_plural = {0: "", 1: ""}
        pot.append(kept)
    return str(pot)


def build(case, mirrors, cache):
    folder = os.path.join(cache, case["id"])
    if os.path.isfile(os.path.join(folder, "later.po")):
        return folder
    gitdir = find_mirror(mirrors, case["repo"])
    os.makedirs(folder, exist_ok=True)
    old = git(gitdir, "show", case["old"])
    template = git(gitdir, "show", case["template"])
    if case["kind"] == "ids":
        template = template_from_catalog(template.decode()).encode()
    for name, data in (("old.po", old), ("template.pot", template)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "later.po.tmp"), "wb") as f:
        f.write(git(gitdir, "show", case["later"]))
    os.replace(os.path.join(folder, "later.po.tmp"), os.path.join(folder, "later.po"))
    return folder


def ratio(suggested, final):
    # Without autojunk: from 200 characters on, difflib would otherwise drop every frequent
    # letter from the comparison, and two near-identical paragraphs would not be close.
    return difflib.SequenceMatcher(None, suggested, final, autojunk=False).ratio()


def closest(final, candidates):
    """The old (id, translation) closest to final, if one is close enough, else None."""
    best, best_ratio = None, CLOSE
    matcher = difflib.SequenceMatcher(None, "", final, autojunk=False)
    n = len(final)
    for msgid, text in candidates:
        m = len(text)
        if 2 * min(m, n) < CLOSE * (m + n):
            continue
        matcher.set_seq1(text)
        if matcher.real_quick_ratio() < best_ratio or matcher.quick_ratio() < best_ratio:
            continue
        r = matcher.ratio()
        if r >= best_ratio:
            best, best_ratio = (msgid, text), r
            if r == 1.0:
                break
    return best


def run_tool(argv, folder, name):
    out = os.path.join(folder, f"out-{name}.po")
    if os.path.exists(out):
        os.remove(out)
    # The old catalog is copied first: an updater may only write in place, and neither may
    # change the cached file.
    with tempfile.TemporaryDirectory() as tmp:
        values = {"old": os.path.join(tmp, "old.po"), "out": out,
                  "pot": os.path.join(folder, "template.pot")}
        shutil.copy(os.path.join(folder, "old.po"), values["old"])
        command = [part.format(**values) for part in argv]
        try:
            proc = subprocess.run(command, capture_output=True, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return None, f"no result after {TIMEOUT} s"
    if proc.returncode != 0 or not os.path.exists(out):
        error = proc.stderr.decode(errors="replace").strip()[-400:]
        missing = ", no output" if proc.returncode == 0 else ""
        return None, f"status {proc.returncode}{missing}: {error}"
    return out, ""


def judge_case(case, folder, tools):
    """Counts and examples of every tool on one case."""
    old = load(os.path.join(folder, "old.po"))
    template = load(os.path.join(folder, "template.pot"))
    later = load(os.path.join(folder, "later.po"))
    old_keys = {entry_key(e) for e in old}
    candidates = sorted({(e.msgid, translation(e)) for e in old if e.msgid and translation(e)},
                        key=lambda c: len(c[1]))
    finals = {}
    for e in later:
        if e.msgid and not e.obsolete and not e.fuzzy and translation(e):
            finals[entry_key(e)] = translation(e)
    judged = [entry_key(e) for e in template
              if e.msgid and entry_key(e) not in old_keys and entry_key(e) in finals]
    reachable = {key: closest(finals[key], candidates) for key in judged}

    results = {}
    for name, argv in tools:
        counts = dict(cases=len(judged), good=0, bad=0, bad_reachable=0, missed=0)
        # A tool that fails on a catalog suggested nothing there: leaving the case out would
        # flatter a tool that fails on the hard ones.
        out, error = run_tool(argv, folder, name)
        merged = {}
        if out is not None:
            merged = {entry_key(e): e for e in load(out) if e.msgid and not e.obsolete}
        verdicts = []
        for key in judged:
            entry = merged.get(key)
            suggested = translation(entry) if entry is not None else ""
            close = reachable[key]
            if suggested:
                verdict = "good" if ratio(suggested, finals[key]) >= CLOSE else "bad"
                source = entry.previous_msgid or ""
            else:
                verdict = "missed" if close else "none"
                source = close[0] if close else ""
            if verdict != "none":
                counts[verdict] += 1
            if verdict == "bad" and close:
                counts["bad_reachable"] += 1
            verdicts.append({
                "repo": case["repo"], "catalog": case["old"], "verdict": verdict,
                "ctxt": key[0], "new": key[1], "source": source, "suggested": suggested,
                "final": finals[key], "close_source": close[0] if close else None,
                "close_translation": close[1] if close else None})
        results[name] = (counts, verdicts, error)
    return case, results


# --- the report ---------------------------------------------------------------------------

FIELDS = ["cases", "good", "bad", "bad_reachable", "missed"]


def table(name, rows):
    lines = [f"{name}",
             f"  {'repository':<28} {'cases':>7} {'good':>6} {'bad':>6} {'missed':>7} "
             f"{'precision':>9} {'recall':>6}"]
    for repo, c in rows:
        suggested = c["good"] + c["bad"]
        reach = c["good"] + c["missed"] + c["bad_reachable"]
        precision = f"{c['good'] / suggested:.2f}" if suggested else "-"
        recall = f"{c['good'] / reach:.2f}" if reach else "-"
        lines.append(f"  {repo:<28} {c['cases']:>7} {c['good']:>6} {c['bad']:>6} "
                     f"{c['missed']:>7} {precision:>9} {recall:>6}")
    return "\n".join(lines)


def short(text, width=70):
    text = text.replace("\n", "\\n")
    return text if len(text) <= width else text[:width - 3] + "..."


def sample(verdicts, kind, count):
    """Up to count verdicts of a kind, taken in turn from each repository in an order fixed by
    a hash of each id, so that the sample is the same every run and no one file fills it."""
    by_repo = {}
    for v in verdicts:
        if v["verdict"] == kind:
            by_repo.setdefault(v["repo"], []).append(v)
    for found in by_repo.values():
        found.sort(key=lambda v: hashlib.sha1((v["catalog"] + v["new"]).encode()).digest())
    picked = []
    while len(picked) < count and any(by_repo.values()):
        for repo in sorted(by_repo):
            if by_repo[repo] and len(picked) < count:
                picked.append(by_repo[repo].pop(0))
    return picked


def examples_text(name, verdicts, count):
    lines = [f"## {name}: bad suggestions (old id -> new id; suggested | translators')", ""]
    for v in sample(verdicts, "bad", count):
        lines.append(f"- {v['repo']}: `{short(v['source'])}` -> `{short(v['new'])}`")
        lines.append(f"  suggested `{short(v['suggested'])}` | kept `{short(v['final'])}`")
        if v["close_source"] is not None:
            lines.append(f"  a close one was there, from `{short(v['close_source'])}`")
    lines += ["", f"## {name}: missed (old id whose translation was close -> new id)", ""]
    for v in sample(verdicts, "missed", count):
        lines.append(f"- {v['repo']}: `{short(v['source'])}` -> `{short(v['new'])}`")
        lines.append(f"  old translation `{short(v['close_translation'])}` | kept "
                     f"`{short(v['final'])}`")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--choose", action="store_true")
    parser.add_argument("--cases", default=os.path.join(HERE, "update-quality.cases"))
    parser.add_argument("--cache", default=os.path.normpath(
        os.path.join(HERE, "..", ".cache", "update-quality")))
    parser.add_argument("--mirrors", default=os.environ.get("QLT_MIRRORS", "/work/.mirror"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--build", help="take the default tessaly from this build folder")
    parser.add_argument("--only", help="judge only the cases of this repository")
    parser.add_argument("--examples", help="write examples of bad and missed suggestions here")
    parser.add_argument("--count", type=int, default=10, help="examples of each kind a tool")
    parser.add_argument("--detail", help="write every judged id of every tool here, as JSON lines")
    parser.add_argument("tools", nargs="*", metavar="NAME=COMMAND")
    args = parser.parse_args()

    if args.choose:
        choose(args.mirrors)
        return

    tools = []
    defaults = DEFAULT_TOOLS
    if args.build:
        program = os.path.join(os.path.abspath(args.build), "bin", "tessaly")
        defaults = [d.replace("tessaly=tessaly ", f"tessaly={shlex.quote(program)} ")
                    for d in defaults]
    for item in args.tools or defaults:
        name, sep, line = item.partition("=")
        if not sep or not line:
            parser.error(f"expected NAME=COMMAND, got {item!r}")
        argv = shlex.split(line)
        if shutil.which(argv[0]) is None:
            print(f"{name}: skipped, {argv[0]} not found", file=sys.stderr)
            continue
        tools.append((name, argv))
    if not tools:
        sys.exit("no tool to measure")

    cases = read_cases(args.cases)
    if args.only:
        cases = [c for c in cases if c["repo"] == args.only]
    cache = os.path.abspath(args.cache)
    folders = [build(case, args.mirrors, cache) for case in cases]

    totals = {name: {} for name, _ in tools}
    verdicts = {name: [] for name, _ in tools}
    failures = {name: [] for name, _ in tools}
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        jobs = [pool.submit(judge_case, case, folder, tools)
                for case, folder in zip(cases, folders)]
        for job in jobs:
            case, results = job.result()
            for name, (counts, found, error) in results.items():
                if error:
                    failures[name].append(f"{case['old']}: {error}")
                for repo in (case["repo"], "all"):
                    row = totals[name].setdefault(repo, dict.fromkeys(FIELDS, 0))
                    for field in FIELDS:
                        row[field] += counts[field]
                verdicts[name] += found

    print(f"{len(cases)} catalog updates; the tables' cases are their new ids that "
          f"translators later translated")
    for name, _ in tools:
        rows = sorted((r, c) for r, c in totals[name].items() if r != "all")
        rows.append(("all", totals[name].get("all", dict.fromkeys(FIELDS, 0))))
        print()
        print(table(name, rows))
        if failures[name]:
            print(f"  {len(failures[name])} cases failed (judged as suggesting nothing), the "
                  f"first: {failures[name][0]}")
    if args.examples:
        with open(args.examples, "w") as f:
            for name, _ in tools:
                f.write(examples_text(name, verdicts[name], args.count) + "\n")
    if args.detail:
        with open(args.detail, "w") as f:
            for name, _ in tools:
                for verdict in verdicts[name]:
                    f.write(json.dumps(dict(verdict, tool=name), ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
