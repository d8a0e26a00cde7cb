#!/usr/bin/env python3
"""Differential check of report, export and check between two builds.

    report_diff.py OLD-PROGRAM NEW-PROGRAM [--seed N] [--quick]

Generates varied project logs (written and hand-edited lines, malformed ones,
odd blanks, several years, day changes, sessions of a day and more, open
lines, ^Z, CR-only and LF-only line ends, long lines, lines across the 64 KiB
reads) and runs both programs on them with the clock stopped, through every
--by, --period, --from/--to, --open and --chart of report, both formats of
export, and check; any difference in standard output, standard error or exit
status is shown and fails the run; so does a log that check --fix leaves
otherwise. A folder with links, case twins and a subfolder is read with no
LOG and with names. Needs libfaketime. For example, against main:

    git worktree add /tmp/base main && cmake -S /tmp/base -B /tmp/base/build && \
        cmake --build /tmp/base/build --target quorvant
    tests/e2e/report_diff.py /tmp/base/build/quorvant build/quorvant
"""
import argparse
import datetime
import os
import random
import shutil
import subprocess
import sys
import tempfile

FAKETIME = os.environ.get("E2E_FAKETIME_LIB", "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1")
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
DAYS_IN = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
HEADINGS = "%-14s%9s%16s%15s%20s" % ("    Module", "Date", "Start", "Finish", "Elapsed Time")
MODULES = [b"DESIGN", b"CODE", b"TEST", b"A", b"MY MODULE", b"FOURTEEN_CHARS", b"FIFTEEN_CHARS15",
           b"SIXTEEN_CHARS_16", b"QUOTE\"D", b"COM,MA", b"BACK\\SLASH", b"\x80\x9a\xe1CP437",
           b"NUL\x00IN", b"TAB\tIN", b"  LEADING", b"lower", b"\x7f", b"{json}"]


def leap(y):
    return (y % 4 == 0 and y % 100 != 0) or y % 400 == 0


def random_date(r):
    kind = r.random()
    if kind < 0.05:
        y = r.choice([0, 1, 999, 1000, 1969, 1970, 9999])
    elif kind < 0.15:
        y = r.choice([2004, 2015, 2020, 2021, 2026, 2027, 2100, 2000])
        m, d = r.choice([(1, 1), (1, 2), (1, 3), (1, 4), (12, 28), (12, 29), (12, 30), (12, 31),
                         (2, 28), (2, 29), (3, 1)])
        if m == 2 and d == 29 and not leap(y):
            d = 28
        return y, m, d
    else:
        y = r.randint(1985, 2030)
    m = r.randint(1, 12)
    d = r.randint(1, DAYS_IN[m - 1] if m != 2 or leap(y) else 28)
    return y, m, d


def date_text(y, m, d):
    return ("%s %d, %04d" % (MONTHS[m - 1], d, y)).encode()


def clock(s):
    return ("%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)).encode()


def hours_text(sec):
    h = sec // 3600
    return (("%02d" % h) + ":%02d:%02d" % (sec // 60 % 60, sec % 60)).encode()


def rjust(b, n):
    return b.rjust(n) if len(b) < n else b


class Days:
    """A walk through the calendar: mostly the same day, sometimes the next, now and then a jump."""

    def __init__(self, r):
        self.r = r
        self.ord = self.pick()

    def pick(self):
        y, m, d = random_date(self.r)
        y = max(y, 1)
        return datetime.date(y, m, min(d, 28) if m == 2 and not leap(y) else d).toordinal()

    def next(self):
        x = self.r.random()
        if x < 0.2:
            self.ord += 1
        elif x < 0.23:
            self.ord = self.pick()
        elif x < 0.25:
            self.ord += self.r.randint(2, 400)
        self.ord = min(self.ord, datetime.date(9999, 12, 31).toordinal())
        d = datetime.date.fromordinal(self.ord)
        return d.year, d.month, d.day


def written_line(r, module, date, start, length, agree=True):
    finish = (start + length) % 86400
    if not agree:
        finish = (finish + r.choice([1, 60, 3600, 43200, 86399])) % 86400
    m = module + b" " * (15 - len(module)) if len(module) < 15 else module + b" "
    return (m + rjust(date, 10) + rjust(clock(start), 14) + rjust(clock(finish), 14) +
            rjust(hours_text(length), 17))


def open_line(module, date, start):
    m = module + b" " * (15 - len(module)) if len(module) < 15 else module + b" "
    return m + rjust(date, 10) + rjust(clock(start), 14)


def blanks(r):
    return b" " * r.choice([1, 1, 2, 3, 6, 9, 17])


def hand_line(r, module, date, start, length):
    """The same values with other spacing, as a hand edit may leave them."""
    words = date.split(b" ")
    finish = (start + length) % 86400
    fields = [b" ".join(words), clock(start), clock(finish), hours_text(length)]
    if r.random() < 0.3:
        fields = fields[:2]
    out = module[:15].ljust(15) + blanks(r)[:r.randint(0, 3)] + fields[0]
    for f in fields[1:]:
        out += blanks(r) + f
    if r.random() < 0.2:
        out += b" " * r.randint(1, 4)
    return out


EDGE_TIMES = [b"24:00:00", b"23:59:59", b"23:60:00", b"00:00:60", b"00:59:59", b"2/:00:00",
              b"0::00:00", b"00:0;:00", b"00;00:00", b"\xb0\xb0:00:00", b"99:59:59", b"9:59:59",
              b"00:00:0/", b"1\xb9:00:00", b"00:5\x3a:00", b"00:00:5\xb9", b"20:00:00", b"19:59:59"]
EDGE_BYTES = b"/:;09 \t\x00\x80\xa0\xb0\xb9\xba\xff,AZ\x1b"


def near_miss(r, module, date, start, length):
    """A line in the program's own columns with one field or byte at the edge of what is allowed."""
    base = bytearray(written_line(r, module, date, start, length))
    x = r.random()
    if x < 0.45:
        at = r.choice([len(base) - 8, len(base) - 8 - 14 - 3, len(base) - 8 - 28 - 3])
        base[at:at + 8] = r.choice(EDGE_TIMES)
    elif x < 0.55:
        base[15:len(base) - 45] = bytes(len(base) - 60)  # a date of zero bytes
    else:
        base[r.randint(0, len(base) - 1)] = r.choice(EDGE_BYTES)
    return bytes(base)


def malformed(r, module, date, start, length):
    base = written_line(r, module, date, start, length)
    if r.random() < 0.4:
        return near_miss(r, module, date, start, length)
    k = r.randint(0, 19)
    if k == 0:
        return b""
    if k == 1:
        return b" " * r.randint(1, 40)
    if k == 2:
        return base[:r.randint(1, len(base) - 1)]
    if k == 3:
        i = r.randint(0, len(base) - 1)
        return base[:i] + bytes([r.choice(b"0 9:XA,\x00\xff\x1b-+")]) + base[i + 1:]
    if k == 4:
        return base + b" X"
    if k == 5:
        return base.replace(date[:3], b"XYZ")
    if k == 6:
        return open_line(module, b"FEB 30, 1988", start)
    if k == 7:
        return open_line(module, date, 0).replace(b"00:00:00", b"25:00:00")
    if k == 8:
        return base[:-8] + b"01:60:30"
    if k == 9:
        return base[:-8] + b" 1:30:00"
    if k == 10:
        return base[:-8] + b"123456789012345:00:00"
    if k == 11:
        return base[:-8] + b"1234567:00:00"
    if k == 12:
        return HEADINGS.encode()
    if k == 13:
        return b"  Time used so far :001:30:30"
    if k == 14:
        return bytes(r.randint(1, 255) for _ in range(r.randint(1, 90)))
    if k == 15:
        return base.replace(b",", b"")
    if k == 16:
        return base.replace(b", ", b",  ")
    if k == 17:
        return module.ljust(15)[:15] + b"MAR 7, 198"
    if k == 18:
        return base.replace(b" ", b"  ", 1)
    return base[:15] + base[16:]


def make_log(r, size_lines, title=b"PROJECT", total=None, line_end=b"\r\n"):
    days = Days(r)
    modules = r.sample(MODULES, r.randint(1, 6))
    cut_head = r.random() < 0.03
    seconds = 0
    body = []
    for _ in range(size_lines):
        y, m, d = days.next()
        date = date_text(y, m, d)
        module = r.choice(modules)
        start = r.randint(0, 86399)
        x = r.random()
        if x < 0.6:
            length = r.randint(0, 7200)
        elif x < 0.8:
            length = r.randint(0, 86400 * 2)
        elif x < 0.85:
            length = r.choice([86400, 86399, 99 * 3600 + 3599, 100 * 3600, 999 * 3600 + 3599,
                               1000 * 3600, 123456 * 3600 + 61])
        else:
            length = r.randint(0, 600)
        k = r.random()
        if k < 0.70:
            line = written_line(r, module, date, start, length, agree=r.random() > 0.03)
            seconds += length
        elif k < 0.80:
            line = hand_line(r, module, date, start, length)
        elif k < 0.83:
            line = open_line(module, date, start)
        else:
            line = malformed(r, module, date, start, length)
        body.append(line)
    if r.random() < 0.4:
        y, m, d = days.next()
        body.append(open_line(r.choice(modules), date_text(y, m, d), r.randint(0, 86399)))
    if r.random() < 0.15:
        # First of all, a line in the program's columns with a date of zero bytes.
        line = bytearray(written_line(r, modules[0], r.choice([b"MAR 7, 1988", b"MAR 17, 1988"]),
                                      3600, 60))
        line[15:len(line) - 45] = bytes(len(line) - 60)
        body.insert(0, bytes(line))
    if total is None:
        x = r.random()
        if x < 0.5:
            h = min(seconds // 3600, 999)
            total = b"%03d:%02d:%02d" % (h, seconds // 60 % 60, seconds % 60)
        elif x < 0.8:
            total = b"%03d:%02d:%02d" % (r.randint(0, 999), r.randint(0, 59), r.randint(0, 59))
        else:
            total = r.choice([b"0a0:00:00", b"  0:10:00", b"000:00:0", b"000:00:000", b"999:59:59"])
    head = [b" " * 37 + title, b"  Time used so far :" + total, HEADINGS.encode()]
    if cut_head:
        head = head[:r.randint(0, 2)]
    lines = head + body
    out = bytearray()
    for i, line in enumerate(lines):
        out += line
        x = r.random()
        if x < 0.005:
            out += b"\x1a" * r.randint(1, 3)
        if i == len(lines) - 1 and r.random() < 0.3:
            break
        if x < 0.02:
            out += b"\n"
        elif x < 0.03:
            out += b"\r"
        elif x < 0.035:
            out += b"\n\r"
        else:
            out += line_end
        if r.random() < 0.004:
            out += b"\x1a"
    if r.random() < 0.1:
        out += b"\x1a" * r.randint(1, 3)
    return bytes(out)


def long_lines_log(r):
    head = [b" " * 37 + b"LONG", b"  Time used so far :000:00:00", HEADINGS.encode()]
    body = []
    for n in [254, 255, 256, 300, 1000, 70000]:
        body.append(written_line(r, b"LONG", b"MAR 7, 1988", 3600, 60) + b" " * 0)
        body.append(b"X" * n)
        body.append(b"LONG" + b" " * (n - 4 - 24) + b"MAR 7, 1988" + b" " * 5 + b"09:00:00")
        line = b"LONG" + b" " * 11 + b"MAR 7, 1988"
        line += b" " * (n - len(line) - 8) + b"09:00:00"
        body.append(line)
    return b"\r\n".join(head + body) + b"\r\n"


def edge_log(r, lines_before, end):
    """A log whose lines fall across the 64 KiB reads, each edge at another byte of a line."""
    head = b" " * 37 + b"EDGE\r\n  Time used so far :000:00:00\r\n" + HEADINGS.encode() + b"\r\n"
    out = bytearray(head)
    line = written_line(r, b"EDGE", b"MAR 7, 1988", 3600, 60) + end
    while len(out) < 65536 * 3 + 200:
        out += line
        if len(out) % 997 < 80:
            out += written_line(r, b"ODD", b"MAR 17, 1988", 7200, 61) + end
    shift = lines_before % len(line)
    return bytes(b"x" * shift + out[shift:]) if shift else bytes(out)


def build_files(r, root, quick):
    os.makedirs(root)
    logs = []
    count = 14 if quick else 40
    for i in range(count):
        size = r.choice([0, 1, 3, 10, 40, 200, 1000])
        title = r.choice([b"PROJECT", b"ALPHA", b"BETA", b"", b"   ", b"\x8e\x99 CP437", b"QUO\"TE,"])
        name = "log%02d.log" % i
        with open(os.path.join(root, name), "wb") as f:
            f.write(make_log(r, size, title=title, line_end=r.choice([b"\r\n"] * 8 + [b"\n", b"\r"])))
        logs.append(name)
    with open(os.path.join(root, "long.log"), "wb") as f:
        f.write(long_lines_log(r))
    logs.append("long.log")
    for i, end in enumerate([b"\r\n", b"\n", b"\r"]):
        for shift in ([0, 1, 2, 70] if not quick else [0, 1]):
            name = "edge%d%d.log" % (i, shift)
            with open(os.path.join(root, name), "wb") as f:
                f.write(edge_log(r, shift, end))
            logs.append(name)
    with open(os.path.join(root, "big.log"), "wb") as f:
        f.write(make_log(r, 3000 if quick else 12000))
    logs.append("big.log")
    with open(os.path.join(root, "notes.txt"), "wb") as f:
        f.write(b"milk\r\neggs\r\n")
    # What a folder holds beside its logs: links to one (read once), a link to
    # nothing, case twins, a directory, names that are no 8.3 names.
    os.symlink("log01.log", os.path.join(root, "same.log"))
    os.link(os.path.join(root, "log02.log"), os.path.join(root, "hard.log"))
    os.symlink("gone.log", os.path.join(root, "dangling.log"))
    for name in ["Twin.log", "twin.LOG", "a long name.log", ".hidden.log"]:
        with open(os.path.join(root, name), "wb") as f:
            f.write(make_log(r, 20, title=name.encode()))
    os.mkdir(os.path.join(root, "dir.log"))
    logs += ["same.log", "hard.log", "Twin.log", "twin.LOG", "a long name.log"]
    # A folder below the drive's root, with a log of its own and links out of it.
    sub = os.path.join(root, "sub")
    os.mkdir(sub)
    with open(os.path.join(sub, "own.log"), "wb") as f:
        f.write(make_log(r, 300, title=b"OWN"))
    os.symlink("../log03.log", os.path.join(sub, "up.log"))
    os.link(os.path.join(root, "log04.log"), os.path.join(sub, "hard4.log"))
    return logs


def ranges():
    yield []
    for p in ["today", "yesterday", "week", "last-week", "month", "last-month", "year"]:
        yield ["--period", p]
    yield ["--from", "1988-03-07"]
    yield ["--to", "2004-12-31"]
    yield ["--from", "1999-12-27", "--to", "2021-01-03"]
    yield ["--period", "bogus"]


def run(program, args, root, at, where=""):
    """The program's status and outputs, drive C at root, started in its folder where."""
    env = dict(os.environ, QUORVANT_DRIVE_C=root, LD_PRELOAD=FAKETIME, FAKETIME=at,
               FAKETIME_DONT_FAKE_MONOTONIC="1", LC_ALL="C.UTF-8")
    p = subprocess.run([program] + args, cwd=os.path.join(root, where), env=env,
                       capture_output=True)
    return p.returncode, p.stdout, p.stderr


def show(old, new):
    """The status, or the first line of an output where the two runs part."""
    if old[0] != new[0]:
        print("  status: old %d, new %d" % (old[0], new[0]))
    for what, o, n in zip(["stdout", "stderr"], old[1:], new[1:]):
        if o == n:
            continue
        a, b = o.split(b"\n"), n.split(b"\n")
        i = next(i for i in range(max(len(a), len(b))) if i >= min(len(a), len(b)) or a[i] != b[i])
        print("  %s line %d: old %r\n  %s line %d: new %r" % (
            what, i + 1, a[i] if i < len(a) else None, what, i + 1, b[i] if i < len(b) else None))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--quick", action="store_true")
    a = ap.parse_args()
    r = random.Random(a.seed)
    scratch = tempfile.mkdtemp(prefix="quorvant-diff.")
    try:
        root = os.path.join(scratch, "logs")
        logs = build_files(r, root, a.quick)
        calls = []
        at = "2021-01-01 12:00:00"
        bys = [[], ["--by", "module"], ["--by", "day"], ["--by", "week"], ["--by", "month"],
               ["--by", "project"], ["--by", "hour"]]
        for name in logs:
            calls.append(["check", name])
            for by in bys[:6]:
                calls.append(["report"] + by + [name])
            calls.append(["report", "--open", "--by", "day", name])
            calls.append(["export", "--csv", name])
            calls.append(["export", "--json", name])
            calls.append(["export", "--json", "--from", "1990-01-01", "--to", "2010-12-31", name])
        for rg in ranges():
            for by in bys:
                calls.append(["report"] + by + rg + logs)
                calls.append(["report", "--open"] + by + rg)
            calls.append(["export", "--csv"] + rg + logs)
            calls.append(["export", "--json"] + rg)
        for args in [["report", "--by", "project"], ["report", "--by", "day", "--open"],
                     ["export", "--csv"], ["export", "--json"],
                     ["report", "own.log", "up.log", "../log03.log", "hard4.log", "../log04.log"],
                     ["export", "--csv", "own.log", "../sub/own.log", "up.log"]]:
            calls.append((args, "sub"))
        calls.append(["report", "--chart", "--by", "month"] + logs)
        calls.append(["report", "--chart", "--by", "module"])
        calls.append(["export", "--csv", "--json"] + logs)
        differ = 0
        for call in calls:
            args, where = call if isinstance(call, tuple) else (call, "")
            for when in [at, "1988-03-09 08:00:00"] if "--open" in args or "--period" in args else [at]:
                old = run(a.old, args, root, when, where)
                new = run(a.new, args, root, when, where)
                if old != new:
                    differ += 1
                    if differ <= 5:
                        print("DIFFER: %s (clock %s, in %s)" % (" ".join(args)[:200], when, where or "C:\\"))
                        show(old, new)
        # check --fix on copies: the fixed logs must come out the same.
        for where in ["fix-old", "fix-new"]:
            shutil.copytree(root, os.path.join(scratch, where), symlinks=True)
        for name in logs:
            o = run(a.old, ["check", "--fix", name], os.path.join(scratch, "fix-old"), at)
            n = run(a.new, ["check", "--fix", name], os.path.join(scratch, "fix-new"), at)
            o = (o[0], o[1].replace(b"fix-old", b"DIR"), o[2].replace(b"fix-old", b"DIR").replace(b"FIX-OLD", b"DIR"))
            n = (n[0], n[1].replace(b"fix-new", b"DIR"), n[2].replace(b"fix-new", b"DIR").replace(b"FIX-NEW", b"DIR"))
            same = open(os.path.join(scratch, "fix-old", name), "rb").read() == \
                open(os.path.join(scratch, "fix-new", name), "rb").read()
            if o != n or not same:
                differ += 1
                print("DIFFER: check --fix %s, the files after it %s" % (name, "same" if same else "differ"))
                show(o, n)
        total = len(calls) + len(logs)
        print("%d calls over %d logs (%d bytes): %d differ" % (
            total, len(logs), sum(os.path.getsize(os.path.join(root, n)) for n in logs), differ))
        return 1 if differ else 0
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main())
