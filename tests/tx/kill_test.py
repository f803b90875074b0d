#!/usr/bin/env python3
"""Kill test: runs of the program that change the workstation, killed with SIGKILL at every
file-changing system call (strace's syscall fault injection) and at random instants, each on a
fresh copy of the demo workstation. After the kill the program is started once more
(`--history`: any start must first finish an interrupted run), and then every file the complete
run changes must be all old or all new across the set, no file may hold bytes other than its
old or its new ones, every old content the complete run keeps must still be in some file, and
no file may stand where neither the old nor the new tree has one. The journal directory is left
out of the comparison: it is the program's own record.

Short form by default (a sample of the kill points, for CI); DEVADODU_TX_LONG=1 kills at every
point and at enough random instants for at least 1 000 kills in all."""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

# No bytecode caches in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import txlib  # noqa: E402

# The calls that change a file or a directory, or make a change durable. openat counts only
# with O_CREAT or O_TRUNC, write only on a file (not standard output or error).
CHANGING = [
    "rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "mkdir", "mkdirat",
    "rmdir", "symlink", "symlinkat", "write", "writev", "pwrite64", "pwritev", "pwritev2",
    "ftruncate", "truncate", "fallocate", "copy_file_range", "sendfile", "fsync", "fdatasync",
    "sync_file_range", "syncfs", "fchmod", "fchmodat", "fchown", "fchownat", "fsetxattr",
    "setxattr", "lsetxattr", "fremovexattr", "utimensat", "open", "openat", "openat2", "creat",
]
OPENS = {"open", "openat", "openat2"}

SCENARIOS = [
    # name, runs that make the starting tree, the run that is killed
    ("sip", [], ["/XCIDSIP", "C:\\CID\\SIP.RSP"]),
    ("qlt", [], ["/XCIDQLT", "C:\\CID\\QLT.RSP"]),
    ("sgw", [], ["/XCIDSGW", "C:\\CID\\QLT.RSP"]),
    ("mrv", [], ["/XCIDMRV", "C:\\CID\\MRV.RSP"]),
    ("trbdel", [], ["/XTRBDEL"]),
    ("undo", [["/XCIDMRV", "C:\\CID\\MRV.RSP"], ["/XCIDQLT", "C:\\CID\\QLT.RSP"]], ["--undo"]),
]

LINE = re.compile(r"^(?:\d+\s+)?([a-z0-9_]+)\((.*)$")


def copy_tree(src, setup, label):
    dst = os.path.join(setup.work, f"{label}-{random.getrandbits(48):012x}")
    shutil.copytree(src, dst, symlinks=True)
    return dst


def kill_points(log):
    """(syscall, n) for every file-changing call in the strace log, n counting that call."""
    counts, points = {}, []
    for raw in log.splitlines():
        m = LINE.match(raw)
        if not m:
            continue
        name, rest = m.group(1), m.group(2)
        counts[name] = counts.get(name, 0) + 1
        if name in OPENS and "O_CREAT" not in rest and "O_TRUNC" not in rest:
            continue
        if name in ("write", "writev") and re.match(r"\s*[012],", rest):
            continue
        points.append((name, counts[name]))
    return points


class Verdict:
    def __init__(self):
        self.mixed = False
        self.torn = []
        self.lost = []
        self.stray = []
        self.hidden = 0
        self.note = ""


def judge(old, new, keep, state):
    """What a state after the kill and the next start is, against the old and the new tree.
    A run that stands complete needs only what the complete run keeps of the old contents; any
    other state must still hold every old content (in its file or a backup), or the way back is
    gone."""
    v = Verdict()
    olds, news = [], []
    for p in sorted(set(old) | set(new)):
        o, n, s = old.get(p), new.get(p), state.get(p)
        if o == n:
            if s != o:
                v.torn.append(p)
            continue
        if s == o:
            olds.append(p)
        elif s == n:
            news.append(p)
        else:
            v.torn.append(p)
    v.mixed = bool(olds) and bool(news)
    for p in state:
        if p in old or p in new:
            continue
        if txlib.is_hidden_temporary(p):
            v.hidden += 1
        else:
            v.stray.append(p)
    present = {txlib.sha(b) for p, b in state.items() if not txlib.is_hidden_temporary(p)}
    complete = not olds and not v.torn
    need = keep if complete else {p: txlib.sha(b) for p, b in old.items()}
    v.lost = sorted(p for p, h in need.items() if h not in present)
    if v.mixed:
        v.note = "old: " + ", ".join(olds[:4]) + "; new: " + ", ".join(news[:4])
    return v


def main():
    ap = txlib.common_arguments(__doc__.splitlines()[0])
    ap.add_argument("--only", default="", help="comma list of scenarios")
    args = ap.parse_args()
    long = txlib.long_mode()
    rng = random.Random(args.seed or None)
    setup = txlib.Setup(args)
    jobs = txlib.jobs_of(args)
    if not shutil.which("strace"):
        txlib.say("kill test: strace is not installed")
        return 1
    scenarios = [s for s in SCENARIOS if not args.only or s[0] in args.only.split(",")]
    failed = False
    totals = dict(kills=0, mixed=0, torn=0, lost=0, stray=0)
    started = time.monotonic()
    try:
        prepared = {}
        for name, prep, run in scenarios:
            base = setup.fresh_tree(name + "-base")
            for step in prep:
                rc, _, err = setup.run(base, step)
                if rc != 0:
                    txlib.say(f"{name}: preparing {' '.join(step)} failed ({rc}): {err.strip()}")
                    return 1
            old = txlib.snapshot(base)
            news = []
            durations = []
            for _ in range(2):
                t = copy_tree(base, setup, name + "-complete")
                # Timed as the random kills see it: from the start returning to the end.
                p = setup.popen(t, run)
                t0 = time.monotonic()
                p.wait()
                durations.append(time.monotonic() - t0)
                _, err = p.communicate()
                rc, err = p.returncode, err.decode("latin-1")
                if rc != 0:
                    txlib.say(f"{name}: the complete run {' '.join(run)} ended with {rc}: {err.strip()}")
                    return 1
                news.append(txlib.snapshot(t))
                setup.drop(t)
            if news[0] != news[1]:
                diff = sorted(p for p in set(news[0]) | set(news[1]) if news[0].get(p) != news[1].get(p))
                txlib.say(f"{name}: two complete runs differ ({', '.join(diff)}); the test cannot judge")
                return 1
            new = news[0]
            changed = sorted(p for p in set(old) | set(new) if old.get(p) != new.get(p))
            if not changed:
                txlib.say(f"{name}: the complete run changes nothing; the test cannot judge")
                return 1
            new_hashes = {txlib.sha(b) for b in new.values()}
            # An old content that the complete run keeps somewhere must survive any kill.
            keep = {p: txlib.sha(b) for p, b in old.items() if txlib.sha(b) in new_hashes}
            # Both ends a kill may rightly leave must pass the judge.
            for end, what in ((old, "old"), (new, "new")):
                v = judge(old, new, keep, end)
                if v.mixed or v.torn or v.lost or v.stray:
                    txlib.say(f"{name}: the judge refuses the {what} tree itself; the test cannot judge")
                    return 1
            # The kill points, from one traced run.
            t = copy_tree(base, setup, name + "-count")
            logf = os.path.join(setup.work, name + ".strace")
            rc, _, err = setup.run(t, run, prefix=["strace", "-f", "-qq", "-e", "signal=none", "-e",
                                                   "trace=" + ",".join(CHANGING), "-o", logf])
            traced = txlib.snapshot(t)
            setup.drop(t)
            if rc != 0 or traced != new:
                txlib.say(f"{name}: the traced run differs from the complete run ({rc}): {err.strip()}")
                return 1
            with open(logf) as f:
                points = kill_points(f.read())
            prepared[name] = (base, old, new, keep, changed, points, min(durations), run)

        # Which kills: every point in the long form, an even sample in the short one; random
        # instants on top, enough for 1 000 kills in the long form.
        plan = []
        all_points = sum(len(p[5]) for p in prepared.values())
        per_random = 6 if not long else max(60, -(-(1000 - all_points) // max(1, len(prepared))) + 20)
        for name, (base, old, new, keep, changed, points, dur, run) in prepared.items():
            chosen = points
            if not long and len(points) > 14:
                step = len(points) / 14.0
                chosen = [points[int(i * step)] for i in range(14)] + [points[-1]]
            for pt in chosen:
                plan.append((name, "call", pt))
            for i in range(per_random):
                plan.append((name, "instant", rng.uniform(0.0, dur)))
        rng.shuffle(plan)
        txlib.say(f"kill test ({'long' if long else 'short'}): {len(prepared)} runs, {all_points} kill points "
                  f"found, {len(plan)} kills planned, {jobs} at a time")
        for name, (base, old, new, keep, changed, points, dur, run) in prepared.items():
            txlib.say(f"  {name:7} {' '.join(run):28} changes {len(changed):2} files, {len(points):3} kill points, "
                      f"{dur * 1000:.0f} ms")

        def one(item):
            name, kind, what = item
            base, old, new, keep, changed, points, dur, run = prepared[name]
            t = copy_tree(base, setup, name + "-kill")
            keep_tree = False
            try:
                if kind == "call":
                    call, n = what
                    rc, _, _ = setup.run(t, run, timeout=120, prefix=[
                        "strace", "-f", "-qq", "-o", "/dev/null", "-e", "signal=none", "-e", "trace=" + call,
                        "-e", f"inject={call}:signal=KILL:when={n}"])
                    label = f"{call}#{n}"
                else:
                    p = setup.popen(t, run)
                    time.sleep(what)
                    try:
                        p.send_signal(signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    p.communicate()
                    rc = p.returncode
                    label = f"{what * 1000:.1f} ms"
                if rc != -signal.SIGKILL and rc != 128 + signal.SIGKILL:
                    return name, label, None, "not killed"
                hrc, _, herr = setup.run(t, ["--history"])
                v = judge(old, new, keep, txlib.snapshot(t))
                v.note = (v.note + (f" (next start: exit {hrc})" if hrc != 0 else "")).strip()
                keep_tree = args.keep and bool(v.mixed or v.torn or v.lost or v.stray)
                if keep_tree:
                    v.note += f" [tree {t}]"
                return name, label, v, ""
            finally:
                if not keep_tree:
                    setup.drop(t)

        results = txlib.parallel(one, plan, jobs)
        # An instant after the run's end kills nothing; the long form tops up until it has its
        # 1 000 kills.
        for _ in range(20):
            made = sum(1 for r in results if r[2] is not None)
            if not long or made >= 1000:
                break
            each = max(12, -(-(1000 - made) * 2 // len(prepared)))
            more = [(name, "instant", rng.uniform(0.0, prepared[name][6])) for name in prepared for _ in range(each)]
            results += txlib.parallel(one, more, jobs)
        per = {n: dict(kills=0, missed=0, mixed=0, torn=0, lost=0, stray=0, hidden=0) for n in prepared}
        examples = {}
        for name, label, v, extra in results:
            c = per[name]
            if v is None:
                c["missed"] += 1
                if not label.endswith(" ms"):
                    examples.setdefault((name, "not killed at a call"), []).append(label)
                continue
            c["kills"] += 1
            c["hidden"] += v.hidden
            for key, hit, what in (("mixed", v.mixed, v.note), ("torn", v.torn, ", ".join(v.torn[:4])),
                                   ("lost", v.lost, ", ".join(v.lost[:4])), ("stray", v.stray, ", ".join(v.stray[:4]))):
                if hit:
                    c[key] += 1
                    examples.setdefault((name, key), []).append(f"{label}: {what}")
        txlib.say("")
        txlib.say(f"{'run':8} {'kills':>6} {'mixed':>6} {'torn':>6} {'lost':>6} {'stray':>6}   (not killed, .dv- left)")
        for name, c in per.items():
            txlib.say(f"{name:8} {c['kills']:6} {c['mixed']:6} {c['torn']:6} {c['lost']:6} {c['stray']:6}   "
                      f"({c['missed']}, {c['hidden']})")
            for k in totals:
                totals[k] += c[k]
        txlib.say(f"{'all':8} {totals['kills']:6} {totals['mixed']:6} {totals['torn']:6} {totals['lost']:6} "
                  f"{totals['stray']:6}")
        for (name, key), lines in sorted(examples.items()):
            txlib.say(f"  {name} {key}: {len(lines)}, e.g. " + " | ".join(lines[:3]))
        txlib.say(f"kills: {totals['kills']}, mixed: {totals['mixed']}, torn: {totals['torn']}, "
                  f"lost: {totals['lost']}, stray files: {totals['stray']} ({time.monotonic() - started:.0f} s)")
        if long and totals["kills"] < 1000:
            txlib.say(f"the long form made only {totals['kills']} kills")
            failed = True
        if totals["kills"] == 0:
            failed = True
        failed = failed or any(totals[k] for k in ("mixed", "torn", "lost", "stray"))
        return 1 if failed else 0
    finally:
        setup.cleanup(failed)


if __name__ == "__main__":
    sys.exit(main())
