"""What the checks of tessaly against the gettext tools share: running a tool, reading the
strings gettext writes, and the report of the groups each side found."""
import subprocess

# The C escapes gettext writes.
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b",
           "f": "\f", "v": "\v"}


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw).stdout


def unquote(literal):
    out, i = [], 0
    while i < len(literal):
        c = literal[i]
        if c == "\\" and i + 1 < len(literal):
            out.append(ESCAPES.get(literal[i + 1], literal[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def report(ours, theirs, groups):
    """Prints each group's counts and the first entries found on one side only; True when
    every group agrees."""
    agree = True
    for group in groups:
        same = ours[group] == theirs[group]
        agree = agree and same
        print(f"{group}: tessaly {len(ours[group])}, gettext {len(theirs[group])}"
              f"{'' if same else ' DIFFER'}")
        if not same:
            for e in sorted(ours[group] - theirs[group], key=str)[:10]:
                print("  only tessaly:", e)
            for e in sorted(theirs[group] - ours[group], key=str)[:10]:
                print("  only gettext:", e)
    return agree
