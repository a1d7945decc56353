#!/usr/bin/env python3
"""Runs two or more commands alternately on the same input and reports what a user waits for.

Each round runs every command once, in turn, so that a machine that grows busier or quieter
during the run affects all of them alike. For each command it prints the median wall time,
the median CPU time (user + system) and the largest peak resident memory over all rounds,
then each other command's median wall time as a multiple of the first command's.

usage: alternate.py [--rounds N] [--size BYTES] [--ok-status N] NAME=COMMAND [NAME=COMMAND ...]
  COMMAND is split like a shell line (shlex); its output is discarded. A command that fails
  (an exit status other than 0 and those of --ok-status, as a check that finds problems)
  ends the run with its error output. --size gives the input size, to state memory as a
  multiple of it.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(argv, log, ok=(0,)):
    """Runs argv; returns (wall seconds, CPU seconds, peak resident bytes)."""
    # The command runs under /usr/bin/time: a child forked from this interpreter would count
    # the interpreter's own memory in its peak. time's figures include a program that starts
    # itself again with exec, since the pid stays the same.
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", log] + argv,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if proc.returncode not in ok:
        err = proc.stderr.decode(errors="replace")
        sys.exit(f"failed with status {proc.returncode}: {shlex.join(argv)}\n{err}")
    with open(log) as f:
        user, system, kib = f.read().split()[-3:]
    return wall, float(user) + float(system), int(kib) * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--size", type=int, default=0)
    parser.add_argument("--ok-status", type=int, action="append", default=[])
    parser.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()

    named = []
    for item in args.commands:
        name, sep, line = item.partition("=")
        if not sep or not line:
            parser.error(f"expected NAME=COMMAND, got {item!r}")
        named.append((name, shlex.split(line)))

    results = {name: [] for name, _ in named}
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "time")
        for _ in range(args.rounds):
            for name, argv in named:
                results[name].append(run_once(argv, log, [0] + args.ok_status))

    first = named[0][0]
    base_wall = statistics.median(r[0] for r in results[first])
    width = max(len(name) for name, _ in named)
    for name, _ in named:
        runs = results[name]
        wall = statistics.median(r[0] for r in runs)
        cpu = statistics.median(r[1] for r in runs)
        peak = max(r[2] for r in runs)
        line = f"{name:<{width}}  wall {wall:7.3f} s  cpu {cpu:7.3f} s  peak {peak / 2**20:7.1f} MiB"
        if args.size:
            line += f" ({peak / args.size:4.2f} x input)"
        if name != first:
            line += f"  -> {first} {wall / base_wall:5.2f} x faster"
        print(line, flush=True)


if __name__ == "__main__":
    main()
