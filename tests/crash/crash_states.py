#!/usr/bin/env python3
"""Every state an interrupted writer can leave, and what the next commands make of it.

The model of a crash, for each writer and each N from 0 to T, T being the
number of file-changing calls the writer makes on a fresh fixture:

  Process crash: the writer is run and killed with SIGKILL right after its Nth
    changing call returns. The kernel keeps everything it was given.
  Power loss: the state of the process crash at N, less some data writes. A
    write (write, pwrite, writev) may be lost when no fsync or fdatasync of the
    same file came after it and before the crash. Each set of such writes is
    lost in turn: every subset when there are at most 10 of them, otherwise
    each one alone and all together. A lost write's bytes read as they were
    before it, and as zeros where it had made the file longer. Metadata (names,
    links, renames, unlinks, directories, sizes) is kept, in program order, up
    to the crash.

On each state `quorvant status` is run, then the next commands a user would
run. A state passes when
  - status prints and exits as on the state before the writer or after it;
  - after the next commands the folder's files (all but .quorvant/) are, byte
    for byte, those the next commands make of the state before the writer or
    of the state after it;
  - there every file is a project log whose total is the sum of its completed
    lines, lines are whole and not doubled, ST_TIME.TMP is there exactly when a
    log's last line is open and names that log, and .quorvant/ holds nothing
    but the lock file and a session note;
  - no run changed anything outside the state's folder.
The states of a process crash are also rebuilt from the call log, and must be
what the killed run left: a changing call the shim does not see shows there.

  crash_states.py --program quorvant --ops crash_ops --shim crash_shim.so
  crash_states.py --self-check --shim crash_shim.so --probe crash_probe
QUORVANT_CRASH_ONLY=name runs one scenario.
"""

import argparse
import concurrent.futures
import difflib
import hashlib
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile

CLOCK = "2026-12-22 10:45:30"
FAKETIME_LIB = os.environ.get(
    "E2E_FAKETIME_LIB", "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1")
MAX_SUBSET_WRITES = 10
DATA_CALLS = ("write", "pwrite", "pwrite64", "writev", "pwritev")
SYNC_CALLS = ("fsync", "fdatasync")

HEADINGS = "%-14s%9s%16s%15s%20s" % ("    Module", "Date", "Start", "Finish", "Elapsed Time")
TOTAL_LINE = re.compile(rb"  Time used so far :(\d{3}):(\d{2}):(\d{2})\Z")
COMPLETE_LINE = re.compile(
    rb"(.{15})([A-Z]{3} \d{2}, \d{4})      (\d{2}:\d{2}:\d{2})      (\d{2}:\d{2}:\d{2})"
    rb"         (\d{2,3}):(\d{2}):(\d{2})\Z")
OPEN_LINE = re.compile(rb"(.{15})([A-Z]{3} \d{2}, \d{4})      (\d{2}:\d{2}:\d{2})\Z")
QUORVANT_KEPT = {"lock", "session"}

# ---- Scenarios ----
#
# A command is a list: its first word "q" runs the program, "ops" the driver of
# the whole-file operations.

ADD_DESIGN = ["q", "add", "ALPHA.LOG", "design", "--from", "2026-12-21 14:00",
              "--to", "2026-12-21 15:30:30"]
ADD_CODE = ["q", "add", "ALPHA.LOG", "code", "--from", "2026-12-21 16:00",
            "--to", "2026-12-21 16:20:10"]
FIXTURES = {
    "empty": [],
    # A log with two sessions and their total, and another log beside it.
    "closed": [["q", "start", "ALPHA.LOG", "alpha"], ADD_DESIGN, ADD_CODE,
               ["q", "start", "BETA.LOG", "beta"]],
    # The closed one, and a copy of ALPHA.LOG made on another machine with a session more.
    "copy": [["q", "start", "ALPHA.LOG", "alpha"], ADD_DESIGN, ADD_CODE,
             ["q", "start", "GAMMA.LOG", "alpha"], ADD_DESIGN[:2] + ["GAMMA.LOG"] + ADD_DESIGN[3:],
             ["q", "add", "GAMMA.LOG", "test", "--from", "2026-12-22 08:00",
              "--to", "2026-12-22 08:45:00"]],
    # The same, with a session open in ALPHA.LOG.
    "open": [["q", "start", "ALPHA.LOG", "alpha"], ADD_DESIGN, ADD_CODE,
             ["q", "start", "BETA.LOG", "beta"],
             ["q", "begin", "--at", "9:00", "ALPHA.LOG", "review"]],
}
# The closed fixture with a running total its lines do not add up to: one
# that reads, and one typed by hand shorter, which the fix makes the log move up for.
EDITED_TOTALS = {
    "wrong-total": ("ALPHA.LOG", b"  Time used so far :001:50:40",
                    b"  Time used so far :000:00:07"),
    "typed-total": ("ALPHA.LOG", b"  Time used so far :001:50:40", b"  Time used so far :1:50"),
}

# name, fixture, writer, next commands
SCENARIOS = [
    ("start", "empty", ["q", "start", "ALPHA.LOG", "alpha"],
     [["q", "begin", "ALPHA.LOG", "design"]]),
    ("begin", "closed", ["q", "begin", "--at", "10:00", "ALPHA.LOG", "review"],
     [["q", "end"]]),
    ("end", "open", ["q", "end"], [["q", "begin", "ALPHA.LOG", "test"]]),
    ("cancel", "open", ["q", "cancel"], [["q", "begin", "ALPHA.LOG", "test"]]),
    ("add", "closed", ["q", "add", "ALPHA.LOG", "test", "--from", "2026-12-22 08:00",
                       "--to", "2026-12-22 08:45:00"],
     [["q", "begin", "ALPHA.LOG", "test"]]),
    # Put in before the open line, which end then completes.
    ("add-before-open", "open", ["q", "add", "ALPHA.LOG", "test", "--from", "8:00",
                                 "--to", "8:45"],
     [["q", "end"]]),
    ("amend", "closed", ["q", "amend", "ALPHA.LOG", "--line", "4", "--finish", "15:00"],
     [["q", "begin", "ALPHA.LOG", "test"]]),
    ("delete", "closed", ["q", "delete", "ALPHA.LOG", "--line", "4"],
     [["q", "begin", "ALPHA.LOG", "test"]]),
    ("check-fix", "wrong-total", ["q", "check", "--fix", "ALPHA.LOG"],
     [["q", "begin", "ALPHA.LOG", "test"]]),
    ("check-fix-typed", "typed-total", ["q", "check", "--fix", "ALPHA.LOG"],
     [["q", "begin", "ALPHA.LOG", "test"]]),
    ("merge", "copy", ["q", "merge", "ALPHA.LOG", "GAMMA.LOG"],
     [["q", "begin", "ALPHA.LOG", "test"]]),
    ("rename", "open", ["ops", "rename", "ALPHA.LOG", "GAMMA.LOG"], [["q", "end"]]),
    ("zap", "open", ["ops", "zap", "ALPHA.LOG"], [["q", "begin", "BETA.LOG", "test"]]),
]


class Tools:
    def __init__(self, args, scratch):
        self.program = args.program
        self.ops = args.ops
        self.shim = args.shim
        self.scratch = scratch
        self.home = os.path.join(scratch, "home")
        os.makedirs(self.home, exist_ok=True)

    def env(self, folder, log=None, crash_at=None):
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "LC_ALL": "C.UTF-8",
            "TZ": "UTC",
            "QUORVANT_DRIVE_C": folder,
            "QUORVANT_PRINTER": os.path.join(self.scratch, "lpt1.txt"),
            "LD_PRELOAD": self.shim + ":" + FAKETIME_LIB,
            "FAKETIME": CLOCK,
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        }
        if log:
            env["QUORVANT_CRASH_LOG"] = log
        if crash_at is not None:
            env["QUORVANT_CRASH_AT"] = str(crash_at)
        return env

    def argv(self, command):
        return [self.program if command[0] == "q" else self.ops] + command[1:]

    def run(self, folder, command, log=None, crash_at=None):
        """Runs command in folder; gives (exit status, stdout, stderr), paths shown as <DIR>."""
        done = subprocess.run(self.argv(command), cwd=folder, env=self.env(folder, log, crash_at),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        shown = lambda b: b.replace(folder.encode(), b"<DIR>")
        return done.returncode, shown(done.stdout), shown(done.stderr)


# ---- Folders as values ----

def snapshot(folder, keep_quorvant=True):
    """The folder as a sorted tuple: (path, kind, content) and the hard-link groups."""
    entries, inodes = [], {}
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        rel_root = os.path.relpath(root, folder)
        for name in sorted(dirs + files):
            path = os.path.normpath(os.path.join(rel_root, name))
            if not keep_quorvant and (path == ".quorvant" or path.startswith(".quorvant/")):
                continue
            full = os.path.join(root, name)
            st = os.lstat(full)
            if os.path.islink(full):
                entries.append((path, "l", os.readlink(full).encode()))
            elif os.path.isdir(full):
                entries.append((path, "d", b""))
            else:
                with open(full, "rb") as f:
                    entries.append((path, "f", f.read()))
                inodes.setdefault((st.st_dev, st.st_ino), []).append(path)
    links = tuple(sorted(tuple(sorted(p)) for p in inodes.values() if len(p) > 1))
    return (tuple(sorted(entries)), links)


def render(snap):
    lines = []
    for path, kind, content in snap[0]:
        if kind == "d":
            lines.append("%s/\n" % path)
        elif kind == "l":
            lines.append("%s -> %s\n" % (path, content.decode(errors="replace")))
        else:
            lines.append("%s:\n" % path)
            for line in content.splitlines(keepends=True):
                lines.append("    %s\n" % shown_bytes(line))
    for group in snap[1]:
        lines.append("linked: %s\n" % " ".join(group))
    return lines


def shown_bytes(data):
    """data as a Python literal, a run of 8 zeros or more (as a lost write reads) as a product."""
    parts = []
    for piece in re.split(rb"(\x00{8,})", data):
        if piece:
            parts.append("b'\\x00' * %d" % len(piece) if piece[:8] == bytes(8) else repr(piece))
    return " + ".join(parts) or "b''"


def diff(want, got, want_name, got_name):
    return "".join(difflib.unified_diff(render(want), render(got), want_name, got_name, n=2))


def digest(snap):
    return hashlib.sha256(repr(snap).encode()).hexdigest()


def copy_folder(source, target):
    shutil.copytree(source, target, symlinks=True)


# ---- The call log and its replay ----

def parse_log(path):
    calls = []
    if not os.path.exists(path):
        return calls
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            if not raw:
                continue
            fields = raw.decode("latin-1").split("\t")
            call = {"seq": int(fields[0]), "call": fields[1]}
            for field in fields[2:]:
                key, _, value = field.partition("=")
                call[key] = value
            calls.append(call)
    return calls


def describe(call, root=""):
    """The call in a line, its paths relative to root."""
    shown = {k: v for k, v in call.items() if k not in ("seq", "call", "data")}
    for key in ("path", "to"):
        if root and key in shown and (shown[key] + "/").startswith(root + "/"):
            shown[key] = shown[key][len(root) + 1:] or "."
    if "data" in call:
        data = bytes.fromhex(call["data"])
        shown["data"] = shown_bytes(data if len(data) <= 48 else data[:45]) + (
            "..." if len(data) > 48 else "")
    return "#%d %s %s" % (call["seq"], call["call"],
                          " ".join("%s=%s" % kv for kv in sorted(shown.items())))


class Model:
    """A folder as names bound to inodes, to replay a call log on."""

    def __init__(self, folder):
        self.root = os.path.realpath(folder)
        self.names = {}  # relative path -> inode key
        self.inodes = {}  # inode key -> {"kind", "data", "mode"}
        self.outside = []
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                full = os.path.join(root, name)
                st = os.lstat(full)
                key = "%d:%d" % (st.st_dev, st.st_ino)
                path = os.path.relpath(full, folder)
                self.names[path] = key
                if key in self.inodes:
                    continue
                if os.path.islink(full):
                    self.inodes[key] = {"kind": "l", "data": os.readlink(full).encode()}
                elif os.path.isdir(full):
                    self.inodes[key] = {"kind": "d"}
                else:
                    with open(full, "rb") as f:
                        self.inodes[key] = {"kind": "f", "data": bytearray(f.read()),
                                            "mode": st.st_mode & 0o7777}

    def clone(self):
        twin = Model.__new__(Model)
        twin.root, twin.names, twin.outside = self.root, dict(self.names), []
        twin.inodes = {k: dict(v, data=bytearray(v["data"])) if v["kind"] == "f" else dict(v)
                       for k, v in self.inodes.items()}
        return twin

    def rel(self, path):
        path = os.path.normpath(path)
        if path == self.root:
            return ""
        if path.startswith(self.root + "/"):
            return path[len(self.root) + 1:]
        return None

    def file(self, call):
        key = call.get("ino")
        if key not in self.inodes:
            self.inodes[key] = {"kind": "f", "data": bytearray(), "mode": 0o644}
        return self.inodes[key]

    def rename(self, source, target):
        moved = {p: k for p, k in self.names.items() if p == source or p.startswith(source + "/")}
        for p in moved:
            del self.names[p]
        for p in [p for p in self.names if p == target or p.startswith(target + "/")]:
            del self.names[p]
        for p, k in moved.items():
            self.names[target + p[len(source):]] = k

    def apply(self, call, lost=False):
        kind = call["call"]
        if kind in SYNC_CALLS:
            return
        path = self.rel(call["path"]) if "path" in call and not call["path"].startswith(
            "/proc/self/fd/") and not call["path"].endswith(" (deleted)") else None
        to = self.rel(call["to"]) if "to" in call else None
        if ("path" in call and path is None and kind not in DATA_CALLS + (
                "ftruncate", "chmod", "link", "tmpfile")) or ("to" in call and to is None):
            self.outside.append(describe(call))
            return
        if kind == "open":
            node = self.file(call)
            if call.get("made") == "1":
                # A file made anew is empty, even on the inode of one removed before.
                self.names[path] = call["ino"]
                node["mode"] = int(call.get("mode", "644"), 8) & 0o755
            del node["data"][:]
        elif kind == "tmpfile":
            self.inodes[call["ino"]] = {"kind": "f", "data": bytearray(), "mode": 0o644}
        elif kind in DATA_CALLS:
            node = self.file(call)
            data, at = bytes.fromhex(call["data"]), int(call["off"])
            body = node["data"]
            if len(body) < at:
                body.extend(bytes(at - len(body)))
            if lost:
                if at + len(data) > len(body):
                    body.extend(bytes(at + len(data) - len(body)))
            else:
                body[at:at + len(data)] = data
        elif kind in ("ftruncate", "truncate"):
            node = self.file(call)
            size = int(call["size"])
            body = node["data"]
            if size < len(body):
                del body[size:]
            else:
                body.extend(bytes(size - len(body)))
        elif kind == "chmod":
            self.file(call)["mode"] = int(call["mode"], 8)
        elif kind == "rename":
            flags = int(call.get("flags", "0"))
            if flags & 2:  # an exchange
                a = {p: k for p, k in self.names.items() if p == path or p.startswith(path + "/")}
                b = {p: k for p, k in self.names.items() if p == to or p.startswith(to + "/")}
                for p in list(a) + list(b):
                    del self.names[p]
                for p, k in a.items():
                    self.names[to + p[len(path):]] = k
                for p, k in b.items():
                    self.names[path + p[len(to):]] = k
            else:
                self.rename(path, to)
        elif kind == "link":
            if call.get("ino") not in self.inodes and path in self.names:
                call = dict(call, ino=self.names[path])
            self.file(call)
            self.names[to] = call["ino"]
        elif kind in ("unlink", "rmdir"):
            self.names.pop(path, None)
        elif kind == "mkdir":
            self.names[path] = call["ino"]
            self.inodes[call["ino"]] = {"kind": "d"}
        elif kind == "symlink":
            self.names[path] = call["ino"]
            self.inodes[call["ino"]] = {"kind": "l", "data": call["target"].encode()}
        else:
            raise ValueError("no replay for " + describe(call))

    def write_to(self, folder):
        os.makedirs(folder, exist_ok=True)
        made = {}
        for path in sorted(self.names, key=lambda p: (p.count("/"), p)):
            key = self.names[path]
            node = self.inodes[key]
            full = os.path.join(folder, path)
            if node["kind"] == "d":
                os.makedirs(full, exist_ok=True)
            elif node["kind"] == "l":
                os.symlink(node["data"].decode(), full)
            elif key in made:
                os.link(made[key], full)
            else:
                with open(full, "wb") as f:
                    f.write(node["data"])
                os.chmod(full, node.get("mode", 0o644) | 0o600)
                made[key] = full


def unsynced_writes(calls, n):
    """Indexes of the data writes among calls[:n] no later fsync of the same file covers."""
    pending = []
    for i, call in enumerate(calls[:n]):
        if call["call"] in DATA_CALLS:
            pending.append(i)
        elif call["call"] in SYNC_CALLS:
            pending = [j for j in pending if calls[j].get("ino") != call.get("ino")]
    return pending


def lost_sets(pending):
    """The sets of writes to lose in turn, and whether that is every subset."""
    if len(pending) <= MAX_SUBSET_WRITES:
        return [set(c) for r in range(1, len(pending) + 1)
                for c in itertools.combinations(pending, r)], True
    return [{j} for j in pending] + [set(pending)], False


def rebuild(start, calls, n, lost, target):
    """Writes to target the state calls[:n] leave when made on start, the writes lost lost."""
    model = start.clone()
    for i, call in enumerate(calls[:n]):
        model.apply(call, lost=i in lost)
    model.write_to(target)
    return model


# ---- The checks of a final state ----

def hms(groups):
    h, m, s = (int(g) for g in groups)
    return h * 3600 + m * 60 + s


def check_final(snap):
    """What is wrong with a final state's files (outside .quorvant/), as texts."""
    problems = []
    files = {p: c for p, k, c in snap[0] if k == "f" and "/" not in p}
    session = files.get("ST_TIME.TMP")
    open_logs = []
    for name, body in sorted(files.items()):
        if name == "ST_TIME.TMP":
            continue
        lines = body.split(b"\r\n")
        last_unended = lines[-1] != b""
        if not last_unended:
            lines.pop()
        where = lambda i: "%s:%d" % (name, i + 1)
        if len(lines) < 3 or TOTAL_LINE.match(lines[1]) is None or not lines[0].strip():
            problems.append("%s is no project log (no title and running total)" % name)
            continue
        if lines[2] != HEADINGS.encode():
            problems.append("%s: no heading line" % where(2))
        total, seen = 0, set()
        for i, line in enumerate(lines[3:], start=3):
            complete = COMPLETE_LINE.match(line)
            if complete:
                total += hms(complete.groups()[4:7])
                if last_unended and i == len(lines) - 1:
                    problems.append("%s: the last line has no CR LF after its finish" % where(i))
            elif OPEN_LINE.match(line) and i == len(lines) - 1 and last_unended:
                open_logs.append((name, line))
            else:
                problems.append("%s: torn line %s" % (where(i), shown_bytes(line)))
                continue
            began = line[15:51]
            if began in seen:
                problems.append("%s: a session begun %r is there twice" % (where(i), began.strip()))
            seen.add(began)
        if hms(TOTAL_LINE.match(lines[1]).groups()) != total:
            problems.append("%s: total %s, lines add up to %03d:%02d:%02d" % (
                name, lines[1][19:].decode(), total // 3600, total // 60 % 60, total % 60))
    if session is not None:
        named = session.split(b" ")[0].split(b"\\")[-1].decode(errors="replace")
        if not any(name == named for name, _ in open_logs):
            problems.append("ST_TIME.TMP names %s, whose last line is no open session" % named)
    for name, _ in open_logs:
        if session is None:
            problems.append("%s ends in an open session, but there is no ST_TIME.TMP" % name)
    return problems


def holder_gone(path):
    """A held file that names no live process: the next writer takes it over.
    One of a killed writer, or one emptied by a power loss, is such a file."""
    try:
        with open(path, "rb") as f:
            pid = int(f.read(64).split(b" ")[0])
    except (OSError, ValueError, IndexError):
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        return False
    return False


def quorvant_leftovers(folder):
    inside = os.path.join(folder, ".quorvant")
    if not os.path.isdir(inside):
        return []
    return sorted(n for n in os.listdir(inside) if n not in QUORVANT_KEPT and
                  not (n == "held" and holder_gone(os.path.join(inside, n))))


# ---- Running a scenario ----

class Scenario:
    def __init__(self, tools, name, fixture, writer, after, base):
        self.tools, self.name, self.fixture, self.writer, self.next = (
            tools, name, fixture, writer, after)
        self.base = os.path.join(base, name)
        os.makedirs(self.base)
        self.counter = itertools.count()

    def folder(self, what):
        path = os.path.join(self.base, "%s.%d" % (what, next(self.counter)))
        return path

    def make_fixture(self, target):
        os.makedirs(target)
        name = "closed" if self.fixture in EDITED_TOTALS else self.fixture
        for command in FIXTURES[name]:
            rc, out, err = self.tools.run(target, command)
            if rc != 0:
                raise RuntimeError("fixture %s: %s exited %d: %s" % (name, command, rc, err))
        if self.fixture in EDITED_TOTALS:
            log, old, new = EDITED_TOTALS[self.fixture]
            path = os.path.join(target, log)
            with open(path, "rb") as f:
                body = f.read()
            assert old in body, body
            with open(path, "wb") as f:
                f.write(body.replace(old, new))

    def run_next(self, folder, log):
        for command in self.next:
            self.tools.run(folder, command, log=log)

    def prepare(self):
        """The fixture, the writer's calls, and the outcomes of the states before and after."""
        self.initial = self.folder("fixture")
        self.make_fixture(self.initial)
        self.outcomes = {}
        for which in ("before", "after"):
            folder = self.folder(which)
            copy_folder(self.initial, folder)
            if which == "after":
                log = folder + ".calls"
                # The log names this folder's inodes: the rebuilt states start from it.
                self.start = Model(folder)
                rc, out, err = self.tools.run(folder, self.writer, log=log)
                if rc != 0:
                    raise RuntimeError("%s: the writer exited %d: %s" % (self.name, rc, err))
                self.calls = parse_log(log)
            status = self.tools.run(folder, ["q", "status"])
            self.run_next(folder, None)
            self.outcomes[which] = (status, snapshot(folder, keep_quorvant=False))
        self.total = len(self.calls)
        self.fixture_faults = set(check_final(self.outcomes["before"][1]))

    def check_state(self, folder, label, log=None):
        """Runs status and the next commands on folder; gives the failure's text or None.
        The calls of log, when given, were made on folder before."""
        log = log or folder + ".calls"
        status = self.tools.run(folder, ["q", "status"], log=log)
        self.run_next(folder, log)
        final = snapshot(folder, keep_quorvant=False)
        problems = []
        if status not in (self.outcomes["before"][0], self.outcomes["after"][0]):
            problems.append("status gave %r, before the writer %r, after it %r" % (
                status, self.outcomes["before"][0], self.outcomes["after"][0]))
        wants = [self.outcomes["before"][1], self.outcomes["after"][1]]
        if final not in wants:
            nearest = min(wants, key=lambda w: len(diff(w, final, "", "")))
            problems.append("after %s the files are neither those of the writer not run nor "
                            "those of the writer done:\n%s" % (
                                " then ".join(" ".join(c[1:]) for c in self.next),
                                diff(nearest, final, "wanted", "got")))
        # A fault the writer not run leaves too is the fixture's, as check --fix's wrong total.
        problems += [p for p in check_final(final) if p not in self.fixture_faults]
        left = quorvant_leftovers(folder)
        if left:
            problems.append(".quorvant/ holds leftovers: %s" % " ".join(left))
        model = Model(folder)
        for call in parse_log(log):
            if model.rel(call.get("to", call.get("path", folder))) is None and not (
                    call.get("path", "").startswith("/proc/self/fd/")
                    or call.get("path", "").endswith(" (deleted)")):
                problems.append("changed outside the folder: " + describe(call))
        if not problems:
            return None
        return "%s: %s\n  %s" % (self.name, label, "\n  ".join(
            p.replace("\n", "\n    ") for p in problems))

    def process_state(self, n):
        folder = self.folder("crash")
        copy_folder(self.initial, folder)
        start = Model(folder)
        log = folder + ".writer"
        self.tools.run(folder, self.writer, log=log, crash_at=n)
        calls = parse_log(log)
        left = snapshot(folder)
        rebuilt_folder = self.folder("replay")
        rebuild(start, calls, n, set(), rebuilt_folder)
        after = self.describe_crash(n)
        problems = []
        if len(calls) != n:
            problems.append("the writer made %d changing calls, not %d, before it was killed"
                            % (len(calls), n))
        elif snapshot(rebuilt_folder) != left:
            problems.append("the replayed calls do not give the folder the killed run left "
                            "(a changing call the shim missed?):\n" +
                            diff(left, snapshot(rebuilt_folder), "killed run", "replayed"))
        failure = self.check_state(folder, "process crash after call %s" % after, log)
        if problems:
            failure = (failure or "%s: process crash after call %s" % (self.name, after)) + \
                "\n  " + "\n  ".join(p.replace("\n", "\n    ") for p in problems)
        return failure

    def call_list(self):
        """The writer's calls in a line: "1 tmpfile(.quorvant/held) 2 chmod ...", an unnamed
        file shown by the name it is given later."""
        def target(call):
            path = call.get("to") if call["call"] in ("link", "rename") else call.get("path", "")
            text = describe({"seq": 0, "call": "", "path": path}, self.start.root)
            return text.split("path=", 1)[1] if "path=" in text else ""
        given = {c["ino"]: target(c) for c in self.calls if c["call"] in ("link", "rename")}
        shown = []
        for call in self.calls:
            where = target(call)
            if call["call"] == "tmpfile" or where.endswith("(deleted)"):
                where = given.get(call.get("ino"), where)
            size = " %dB" % int(call["len"]) if "len" in call else ""
            shown.append("%d %s(%s%s)" % (call["seq"], call["call"], where, size))
        return " ".join(shown)

    def describe_crash(self, n):
        return "N=%d (%s)" % (n, describe(self.calls[n - 1], self.start.root)
                              if n else "none: before the first")

    def power_states(self):
        """The distinct power-loss states no process crash leaves: (n, lost, folder)."""
        seen, states, partial = set(), [], []
        for n in range(self.total + 1):
            base = self.folder("power")
            rebuild(self.start, self.calls, n, set(), base)
            seen.add(digest(snapshot(base)))
            shutil.rmtree(base)
        for n in range(1, self.total + 1):
            pending = unsynced_writes(self.calls, n)
            sets, every = lost_sets(pending)
            if not every:
                partial.append(n)
            for lost in sets:
                folder = self.folder("power")
                rebuild(self.start, self.calls, n, lost, folder)
                key = digest(snapshot(folder))
                if key in seen:
                    shutil.rmtree(folder)
                    continue
                seen.add(key)
                states.append((n, lost, folder))
        return states, partial

    def power_state(self, n, lost, folder):
        label = "power loss after call %s, lost: %s" % (self.describe_crash(n), "; ".join(
            describe(self.calls[j], self.start.root) for j in sorted(lost)))
        return self.check_state(folder, label)


FAILURE_KINDS = [
    ("status", "status gave"),
    ("files", "files are neither"),
    ("log", "no project log|torn line|lines add up|there twice|no CR LF|ST_TIME.TMP names|"
            "open session, but"),
    ("leftovers", "leftovers"),
    ("outside", "outside the folder"),
    ("replay", "replayed calls|changing calls, not"),
]


def failing_calls(results, calls):
    """The calls after which states fail, each with what failed: "7 (status files)"."""
    kinds = {}
    for n, failure in zip(calls, results):
        if failure:
            kinds.setdefault(n, set()).update(
                k for k, pattern in FAILURE_KINDS if re.search(pattern, failure))
    return ", ".join("%d (%s)" % (n, " ".join(k for k, _ in FAILURE_KINDS if k in kinds[n]))
                     for n in sorted(kinds)) or "none"


def run_scenarios(tools, base, only, jobs):
    chosen = [s for s in SCENARIOS if not only or s[0] == only]
    if not chosen:
        print("no scenario named %r; there are: %s" % (only, " ".join(s[0] for s in SCENARIOS)))
        return 2
    scenarios = [Scenario(tools, *s, base) for s in chosen]
    failures, summary = 0, []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(lambda s: s.prepare(), scenarios))
        process = {s.name: pool.map(s.process_state, range(s.total + 1)) for s in scenarios}
        power = {}
        for s in scenarios:
            states, partial = s.power_states()
            power[s.name] = (len(states), partial,
                             pool.map(lambda state, s=s: s.power_state(*state), states),
                             [n for n, _, _ in states])
        for s in scenarios:
            process[s.name] = list(process[s.name])
            found = [f for f in process[s.name] if f]
            count, partial, results, _ = power[s.name]
            results = list(results)
            found_power = [f for f in results if f]
            print("%-10s %3d calls  process states %3d (%d fail)  power states %4d (%d fail)%s" % (
                s.name, s.total, s.total + 1, len(found), count, len(found_power),
                "  (after calls %s: more than %d unsynced writes; each alone and all lost)" % (
                    ",".join(map(str, partial)), MAX_SUBSET_WRITES) if partial else ""))
            print("           calls: " + s.call_list())
            for f in found + found_power:
                print("FAIL " + f)
            failures += len(found) + len(found_power)
            summary.append("%-10s process crashes fail after calls: %s\n"
                           "%-10s power losses after: %s" % (
                s.name, failing_calls(process[s.name], range(s.total + 1)), "",
                failing_calls(results, power[s.name][3])))
    print()
    print("Failing states by the call they follow, and what failed there:")
    print("\n".join(summary))
    print("%d failing state%s" % (failures, "" if failures == 1 else "s"))
    return 1 if failures else 0



# ---- The check of the shim and the replayer ----

PROBE_CALLS = ["mkdir", "open", "write", "fsync", "write", "pwrite", "open", "write", "rename",
               "link", "ftruncate", "open", "write", "fdatasync", "unlink", "open", "write"]
# (N, calls lost by number, files the rebuilt state holds)
PROBE_STATES = [
    (10, {5}, {"a.txt": b"Jello" + bytes(6), "b.txt": b"aside", "sub/c.txt": b"aside"}),
    (10, {6}, {"a.txt": b"hello world", "b.txt": b"aside", "sub/c.txt": b"aside"}),
    (10, {8}, {"a.txt": b"Jello world", "b.txt": bytes(5), "sub/c.txt": bytes(5)}),
    (17, {17}, {"b.txt": b"new", "sub/c.txt": b"new", "d.txt": bytes(4)}),
]


def self_check(args, scratch):
    failures = []
    env = lambda folder, log, at=None: dict(
        {"PATH": "/usr/bin:/bin", "LD_PRELOAD": args.shim, "QUORVANT_CRASH_LOG": log},
        **({"QUORVANT_CRASH_AT": str(at)} if at is not None else {}))

    def probe(name, at=None):
        folder = os.path.join(scratch, name)
        os.makedirs(folder)
        start = Model(folder)
        log = folder + ".calls"
        done = subprocess.run([args.probe, folder], env=env(folder, log, at), capture_output=True)
        return folder, start, parse_log(log), done

    folder, start, calls, done = probe("whole")
    if done.returncode != 0 or done.stdout != b"start\ndone\n":
        failures.append("the probe failed: %d %r %r" % (done.returncode, done.stdout, done.stderr))
    names = [c["call"] for c in calls]
    if names != PROBE_CALLS:
        failures.append("the shim saw %s, wanted %s" % (" ".join(names), " ".join(PROBE_CALLS)))
    for n in range(len(PROBE_CALLS) + 1):
        left, begun, prefix, done = probe("crash.%d" % n, n)
        if done.returncode != -9 and n < len(PROBE_CALLS):
            failures.append("N=%d: the probe was not killed (status %d)" % (n, done.returncode))
        target = left + ".rebuilt"
        rebuild(begun, prefix, n, set(), target)
        if snapshot(target) != snapshot(left):
            failures.append("N=%d: rebuilt and left differ:\n%s" % (
                n, diff(snapshot(left), snapshot(target), "left", "rebuilt")))
    pending = [i + 1 for i in unsynced_writes(calls, len(calls))]
    if pending != [5, 6, 17]:
        failures.append("unsynced writes at the end: %s, wanted 5 6 17" % pending)
    for n, lost, files in PROBE_STATES:
        target = os.path.join(scratch, "power.%d.%s" % (n, "-".join(map(str, sorted(lost)))))
        rebuild(start, calls, n, {j - 1 for j in lost}, target)
        got = {p: c for p, k, c in snapshot(target)[0] if k == "f"}
        if got != files:
            failures.append("N=%d, lost %s: files %r, wanted %r" % (n, sorted(lost), got, files))
        if n == 10 and snapshot(target)[1] != (("b.txt", "sub/c.txt"),):
            failures.append("N=%d: b.txt and sub/c.txt are not one file" % n)
    for f in failures:
        print("FAIL " + f)
    print("shim and replayer: %d call%s, %d crash points, %d power states checked, %d failing" % (
        len(calls), "" if len(calls) == 1 else "s", len(PROBE_CALLS) + 1, len(PROBE_STATES),
        len(failures)))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program")
    parser.add_argument("--ops")
    parser.add_argument("--shim", required=True)
    parser.add_argument("--probe")
    parser.add_argument("--self-check", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    args = parser.parse_args()
    for key in ("program", "ops", "shim", "probe"):
        if getattr(args, key):
            setattr(args, key, os.path.realpath(getattr(args, key)))
    if not os.path.exists(FAKETIME_LIB) and not args.self_check:
        print("libfaketime is needed (apt-get install faketime)")
        return 2
    scratch = os.path.realpath(tempfile.mkdtemp(prefix="quorvant-crash-"))
    try:
        if args.self_check:
            return self_check(args, scratch)
        print(__doc__.split("\n\n", 1)[1].split("\n  crash_states.py")[0])
        print()
        return run_scenarios(Tools(args, scratch), os.path.join(scratch, "states"),
                             os.environ.get("QUORVANT_CRASH_ONLY", ""), args.jobs)
    finally:
        if os.environ.get("QUORVANT_CRASH_KEEP"):
            print("states kept in " + scratch)
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
