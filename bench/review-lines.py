#!/usr/bin/env python3
"""Counts what a reviewer reads of real catalog commits: `git diff` against `tessaly --changes`.

For each of the last COMMITS commits (merges left out) that modify a catalog under PATHSPEC, every
catalog it modifies is taken before and after the commit; for each it counts the lines of
`git diff` of that path (all of them, and the changed ones alone), the messages that really
changed (`tessaly --changes --json`: changed, added, removed) and the lines of the text output.
With --check, each pair is checked against gettext's tools (tests/compare/changes_agree.py).

usage: review-lines.py [--commits N] [--pathspec 'po/*.po'] [--check] TESSALY REPO
  REPO is a git directory or a work tree with history, e.g. a clone of git/git.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def git(repo, *args):
    return subprocess.run(["git", "--git-dir", repo, *args], check=True,
                          capture_output=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--commits", type=int, default=50)
    parser.add_argument("--pathspec", default="po/*.po")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("tessaly")
    parser.add_argument("repo")
    args = parser.parse_args()
    repo = args.repo
    if os.path.isdir(os.path.join(repo, ".git")):
        repo = os.path.join(repo, ".git")

    commits = git(repo, "log", "--no-merges", "--format=%H", f"-{args.commits}", "--",
                  args.pathspec).decode().split()
    totals = {"diff": 0, "diffChanged": 0, "messages": 0, "lines": 0, "pairs": 0, "failed": 0,
              "unchecked": 0, "unreadable": 0}
    print(f"{'commit':10} {'path':18} {'git diff':>9} {'changed':>8} {'messages':>9} "
          f"{'tessaly':>8}")
    with tempfile.TemporaryDirectory() as tmp:
        old, new = os.path.join(tmp, "old.po"), os.path.join(tmp, "new.po")
        for commit in commits:
            paths = git(repo, "diff", "--name-only", "--diff-filter=M", f"{commit}~1", commit,
                        "--", args.pathspec).decode().split()
            for path in paths:
                with open(old, "wb") as f:
                    f.write(git(repo, "show", f"{commit}~1:{path}"))
                with open(new, "wb") as f:
                    f.write(git(repo, "show", f"{commit}:{path}"))
                diff = git(repo, "diff", "--no-color", "--no-ext-diff", "--no-textconv",
                           f"{commit}~1", commit, "--", path).decode(errors="replace")
                diff_lines = diff.splitlines()
                changed = sum(1 for line in diff_lines if line[:1] in "+-"
                              and not line.startswith(("+++ ", "--- ")))
                env = dict(os.environ, LC_ALL="C.UTF-8")
                run = subprocess.run([args.tessaly, "--changes", "--json", old, new],
                                     capture_output=True, env=env)
                if run.returncode == 1:
                    # A commit that broke the catalog, which msgfmt refuses too.
                    print(f"{commit[:10]} {path}: {run.stderr.decode(errors='replace').strip()}")
                    totals["unreadable"] += 1
                    continue
                run.check_returncode()
                result = json.loads(run.stdout)
                messages = sum(len(result[k]) for k in ("changed", "added", "removed"))
                text = subprocess.run([args.tessaly, "--changes", "--color=never", old, new],
                                      check=True, capture_output=True, env=env).stdout
                lines = len(text.splitlines())
                if lines < messages:
                    sys.exit(f"{commit[:10]} {path}: {lines} lines for {messages} messages")
                if args.check:
                    checked = subprocess.run(
                        [sys.executable, os.path.join(HERE, "..", "tests", "compare",
                                                      "changes_agree.py"), args.tessaly, old, new],
                        capture_output=True, text=True)
                    if checked.returncode == 77:
                        totals["unchecked"] += 1
                    elif checked.returncode != 0:
                        totals["failed"] += 1
                        print(f"{commit[:10]} {path}: gettext's tools disagree\n"
                              f"{checked.stdout}{checked.stderr}", end="")
                print(f"{commit[:10]} {path:18} {len(diff_lines):9} {changed:8} {messages:9} "
                      f"{lines:8}", flush=True)
                totals["diff"] += len(diff_lines)
                totals["diffChanged"] += changed
                totals["messages"] += messages
                totals["lines"] += lines
                totals["pairs"] += 1
    t = totals
    print(f"{t['pairs']} catalogs in {len(commits)} commits: git diff {t['diff']} lines "
          f"({t['diffChanged']} changed), {t['messages']} messages changed, tessaly --changes "
          f"{t['lines']} lines = {t['lines'] / max(1, t['diff']):.3f} of git diff's lines, "
          f"{t['lines'] / max(1, t['diffChanged']):.3f} of its changed lines")
    if t["unreadable"]:
        print(f"{t['unreadable']} catalogs left out: a side could not be read")
    if args.check:
        print(f"gettext's tools disagree on {t['failed']} of {t['pairs']} catalogs; "
              f"{t['unchecked']} they refuse to compare")
    sys.exit(1 if t["failed"] else 0)


if __name__ == "__main__":
    main()
