#!/usr/bin/env python3
"""Large and hostile inputs, run through the programs' command modes as a user would run them.

usage: bench/hostile.py BUILD_DIR [--work DIR] [--keep] [CASE...]

Each case writes its input into the work folder (default: a temporary one, removed unless
--keep), runs the program under /usr/bin/time and prints one row: the case, the input's size,
the exit status, the wall time, the peak memory and its multiple of the input, and the first
line of the program's message. A case fails when the program crashes (killed by a signal or
an exit status other than the ones the suite uses), runs past its time limit, exceeds its
stated memory bound, or refuses without naming the file. The script exits 1 when any failed.

The cases and their memory bounds (peak resident memory, as a multiple of the input):
  catalog-500mb    a 500 MB catalog built by make-huge.py; kelvry --stats          6x
  diff-500mb       the same catalog against itself; tessaly --diff                 3x the pair
  line-100mb       one translation of 100 MB on a single line; kelvry --stats      4x
                   (the line's bytes and its text, two bytes a character, once each)
  line-diff        the same against a copy whose line differs; tessaly --diff      4x the pair
  shared-key       a million entries whose ids share their first line; kelvry     8x
  shared-key-diff  the same catalog against itself; tessaly --diff                 8x the pair
                   (entries of 70 bytes: the entry records outweigh the text)
  deep-form        a unit whose text form nests 10,000 objects; orvane --list      read
  deep-binary-form the same nesting in a binary form; orvane --list               refused
  deep-ifdef       a unit of 10,000 nested conditional blocks; orvane --list       bounded
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.environ.get("QLT_CORPUS_DIR", os.path.join(ROOT, "..", "shared", "corpus"))
HEADER = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
# Exit statuses of the suite: done, a file error, wrong usage, a check that did not pass.
SUITE_STATUSES = {0, 1, 2, 3}


def write_catalog_500mb(path):
    make_huge = os.path.join(CORPUS, "make-huge.py")
    if not os.path.exists(make_huge):
        return False
    subprocess.run([sys.executable, make_huge, path, "500"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return True


def write_line_100mb(path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER)
        f.write('msgid "A very long translation"\nmsgstr "')
        chunk = "Lorem ipsum dolor sit amet, " * 1000
        for _ in range(100_000_000 // len(chunk)):
            f.write(chunk)
        f.write('"\n')
    return True


def write_changed_copy(source, path):
    """A copy of source whose last translation ends in another letter."""
    shutil.copyfile(source, path)
    with open(path, "r+b") as f:
        f.seek(-3, os.SEEK_END)
        f.write(b'X"\n')
    return True


def write_shared_key(path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for i in range(1_000_000):
            f.write(f'msgid ""\n"Shared first line\\n"\n"entry {i}"\nmsgstr "Eintrag {i}"\n\n')
    return True


def write_unit(folder, name, source, form=None):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".pas"), "w", encoding="utf-8") as f:
        f.write(source)
    if form is not None:
        with open(os.path.join(folder, name + ".dfm"), "w", encoding="utf-8") as f:
            f.write(form)


def write_deep_form(folder):
    depth = 10_000
    form = "".join(f"object P{i}: TPanel\n  Caption = 'Level {i}'\n" for i in range(depth))
    form += "end\n" * depth
    write_unit(folder, "Deep", "unit Deep;\ninterface\nimplementation\n{$R *.dfm}\nend.\n", form)
    return True


def write_deep_binary_form(folder):
    depth = 10_000
    form = b"TPF0" + b"\x06TPanel\x01P\x00" * depth + b"\x00" * depth
    write_unit(folder, "DeepBin", "unit DeepBin;\ninterface\nimplementation\n{$R *.dfm}\nend.\n")
    with open(os.path.join(folder, "DeepBin.dfm"), "wb") as f:
        f.write(form)
    return True


def write_deep_ifdef(folder):
    depth = 10_000
    body = "".join(f"{{$IFDEF LEVEL{i}}}\n" for i in range(depth))
    body += "  ShowMessage(_('Inside'));\n" + "{$ENDIF}\n" * depth
    write_unit(folder, "Nested", "unit Nested;\ninterface\nimplementation\nprocedure Show;\n"
               "begin\n" + body + "end;\nend.\n")
    return True


def write_small_catalog(path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEADER + 'msgid "Inside"\nmsgstr "Drinnen"\n\n')


def peak_and_wall(time_log):
    values = dict(line.split("=", 1) for line in open(time_log).read().split() if "=" in line)
    return float(values.get("wall", "nan")), int(values.get("rss", "0"))


def run(build, program, args, timeout):
    log = tempfile.mktemp(prefix="hostile-time-")
    cmd = ["/usr/bin/time", "-f", "wall=%e rss=%M", "-o", log,
           os.path.join(build, "bin", program)] + args
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    env["LC_ALL"] = "C"
    try:
        p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           timeout=timeout, env=env)
        status = p.returncode
        message = p.stderr.decode("utf-8", "replace").strip().split("\n")[0]
        wall, rss_kb = peak_and_wall(log)
    except subprocess.TimeoutExpired:
        status, message, wall, rss_kb = None, f"no result after {timeout} s", timeout, 0
    finally:
        if os.path.exists(log):
            os.remove(log)
    return status, wall, rss_kb * 1024, message


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--work")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("cases", nargs="*")
    a = parser.parse_intermixed_args()
    build = os.path.abspath(a.build)
    work = os.path.abspath(a.work) if a.work else tempfile.mkdtemp(prefix="qlt-hostile-")
    os.makedirs(work, exist_ok=True)
    big = os.path.join(work, "huge-500.po")
    line = os.path.join(work, "line-100mb.po")
    line_changed = os.path.join(work, "line-100mb-changed.po")
    shared = os.path.join(work, "shared-key.po")
    small = os.path.join(work, "small.po")
    # name: (make input, program, args, input files for the multiple, memory bound, limit s,
    #        the exit statuses that count as handled)
    cases = {
        "catalog-500mb": (lambda: write_catalog_500mb(big), "kelvry", ["--stats", big],
                          [big], 6, 1800, {0}),
        "diff-500mb": (lambda: os.path.exists(big) or write_catalog_500mb(big), "tessaly",
                       ["--diff", big, big], [big, big], 3, 3600, {0}),
        "line-100mb": (lambda: write_line_100mb(line), "kelvry", ["--stats", line], [line], 4,
                       600, {0}),
        "line-diff": (lambda: (os.path.exists(line) or write_line_100mb(line)) and
                      write_changed_copy(line, line_changed), "tessaly",
                      ["--diff", line, line_changed], [line, line_changed], 4, 600, {0}),
        "shared-key": (lambda: write_shared_key(shared), "kelvry", ["--stats", shared],
                       [shared], 8, 600, {0}),
        "shared-key-diff": (lambda: os.path.exists(shared) or write_shared_key(shared),
                            "tessaly", ["--diff", shared, shared], [shared, shared], 8, 600,
                            {0}),
        "deep-form": (lambda: write_small_catalog(small) or write_deep_form(work), "orvane",
                      ["--list", small, os.path.join(work, "Deep.pas")],
                      [os.path.join(work, "Deep.dfm")], None, 120, {0}),
        "deep-binary-form": (lambda: write_small_catalog(small) or write_deep_binary_form(work),
                             "orvane", ["--list", small, os.path.join(work, "DeepBin.pas")],
                             [os.path.join(work, "DeepBin.dfm")], None, 120, {1}),
        "deep-ifdef": (lambda: write_small_catalog(small) or write_deep_ifdef(work), "orvane",
                       ["--list", small, os.path.join(work, "Nested.pas")],
                       [os.path.join(work, "Nested.pas")], None, 120, {0, 1}),
    }
    names = a.cases or list(cases)
    unknown = [n for n in names if n not in cases]
    if unknown:
        parser.error("unknown case " + ", ".join(unknown) + "; cases: " + ", ".join(cases))
    print(f"{'case':17}{'input':>10} {'exit':>4} {'wall s':>8} {'peak MiB':>9} "
          f"{'multiple':>8}  result / message")
    failed = False
    try:
        for name in names:
            make, program, args, inputs, bound, limit, statuses = cases[name]
            if make() is False:
                print(f"{name:17}skipped: no make-huge.py in {CORPUS}")
                continue
            size = sum(os.path.getsize(f) for f in inputs)
            status, wall, peak, message = run(build, program, args, limit)
            multiple = peak / size if size else 0
            problems = []
            if status is None:
                problems.append("hang")
            elif status not in SUITE_STATUSES:
                problems.append(f"crash (status {status})")
            elif status not in statuses:
                problems.append(f"unexpected status {status}")
            if bound is not None and multiple > bound:
                problems.append(f"memory above {bound}x")
            if status not in (None, 0) and not any(os.path.basename(f) in message for f in
                                                   inputs + args):
                problems.append("message names no file")
            failed = failed or bool(problems)
            verdict = "FAILED: " + ", ".join(problems) if problems else "ok"
            print(f"{name:17}{size / 1e6:8.1f}MB {status if status is not None else '-':>4} "
                  f"{wall:8.2f} {peak / 2**20:9.0f} {multiple:7.2f}x  {verdict}"
                  + (f" / {message}" if message else ""), flush=True)
    finally:
        if not a.keep and not a.work:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
