#!/usr/bin/env python3
"""Concurrency test: runs of several switches started together on one copy of the demo
workstation, round after round, each round on a fresh copy. The end state of every round
(every file outside the journal, backups with their names) must be the end state of some serial
order of the runs that ended with exit code 0, computed once per order on fresh copies; no file
may be gutted (much shorter than in every serial order); every version a run committed (the
hashes its journal entry gives as AFTER) must be in some file; every run must end with 0. Also:
another process holds CONFIG.SYS or STARTUP.CMD under an exclusive flock for a second while
/XTRBDEL or /XCIDMRV runs: the run waits and ends as it ends alone, or refuses and leaves every
file as it was; it never takes the held file for empty.

Mixes: the three components' unattended runs; two NetBEUI over SNA runs of different response
files; and, where Qt's VNC platform plugin lets the harness type into the notebook, an
interactive SNA over TCP/IP save (the suffix changed, Save, the close dialog's Save changes and
exit) at the same instant as the unattended Sockets over SNA and NetBEUI over SNA runs.

Short form by default (about 20 rounds); DEVADODU_TX_LONG=1 makes 2 000 rounds of the unattended
mix and more of the others. DEVADODU_TX_ROUNDS=<n> sets the rounds of the unattended mix."""

import fcntl
import itertools
import os
import random
import re
import sys
import threading
import time

# No bytecode caches in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import txlib  # noqa: E402

RUNS = {
    "SIP": ["/XCIDSIP", "C:\\CID\\SIP.RSP"],
    "MRV": ["/XCIDMRV", "C:\\CID\\MRV.RSP"],
    "MRV2": ["/XCIDMRV", "C:\\CID\\MRV2.RSP"],
    "QLT": ["/XCIDQLT", "C:\\CID\\QLT.RSP"],
    "INT": None,  # the interactive save
}
# The documented hook that widens the windows between a rewrite's steps; half the rounds use it.
DELAYS = "lock:0-2;list:0-2;commit:0-3"


def mrv2(text):
    """A second NetBEUI over SNA response file: other values for three keywords."""
    text = re.sub(r"TarboSessionLimit = \d+", "TarboSessionLimit = 300", text)
    text = re.sub(r"TarboConnectTimeout = \d+", "TarboConnectTimeout = 600", text)
    return re.sub(r"TarboNativeSessions = \d+", "TarboNativeSessions = 30", text)


class Harness:
    def __init__(self, args):
        self.setup = txlib.Setup(args)
        self.args = args
        with open(os.path.join(self.setup.responses, "MRV.RSP"), "rb") as f:
            self.mrv2 = mrv2(f.read().decode("latin-1")).encode("latin-1")
        self.serial = {}
        self.serial_lock = threading.Lock()
        self.original = None

    def tree(self, label):
        root = self.setup.fresh_tree(label)
        with open(os.path.join(root, "C", "CID", "MRV2.RSP"), "wb") as f:
            f.write(self.mrv2)
        return root

    def run_alone(self, root, name):
        if name == "INT":
            s = txlib.InteractiveSave(self.setup, root)
            try:
                s.prepare()
                s.commit()
            except (OSError, TimeoutError) as e:
                s.abort()
                return None, f"driving the notebook failed: {e}"
            return s.wait()
        rc, _, err = self.setup.run(root, RUNS[name])
        return rc, err

    def serial_state(self, order):
        """The end state of the runs one after the other, computed once."""
        order = tuple(order)
        with self.serial_lock:
            if order in self.serial:
                return self.serial[order]
        root = self.tree("serial")
        try:
            for name in order:
                rc, err = self.run_alone(root, name)
                if rc != 0:
                    raise RuntimeError(f"serial {'-'.join(order)}: {name} ended with {rc}: {err.strip()[-400:]}")
            shot = txlib.snapshot(root)
            lost, entries = committed_in_no_file(root, shot)
            if lost or entries < len(order):
                raise RuntimeError(f"serial {'-'.join(order)}: the committed-version check finds {len(lost)} lost "
                                   f"and {entries} entries of {len(order)} runs on a serial run; it cannot judge")
        finally:
            self.setup.drop(root)
        with self.serial_lock:
            self.serial[order] = shot
        return shot

    def orders(self, names):
        return [self.serial_state(p) for p in itertools.permutations(names)]


def state_key(shot):
    return txlib.sha(b"".join(p.encode() + b"\0" + txlib.sha(b).encode() + b"\n" for p, b in sorted(shot.items())))


BACKUP_NAME = re.compile(r".*\.(TRB|BK[1-9])$", re.IGNORECASE)


def committed_in_no_file(root, shot):
    """(entry, file) of every version a whole journal entry says was committed to a file that is
    no backup, when no file outside the journal holds it; and the number of whole entries.
    Backups (named by a BACKUP line, or .TRB and .BKn) are left out: a later run replaces a
    .TRB copy with the next one by design."""
    present = {txlib.sha(b) for p, b in shot.items() if not txlib.is_hidden_temporary(p)}
    lost, whole = [], 0
    for name, args, files, backups, complete in txlib.journal_entries(root):
        if not complete:
            continue
        whole += 1
        for path, after in files:
            if path.upper() in backups or BACKUP_NAME.match(path):
                continue
            if re.fullmatch(r"[0-9a-f]{64}", after) and after not in present:
                lost.append((name, path))
    return lost, whole


def gutted_files(original, orders, state):
    """Files of the original tree much shorter than in every serial order, or gone where every
    order keeps them."""
    out = []
    for p in original:
        sizes = [len(o[p]) for o in orders if p in o]
        if len(sizes) < len(orders) or not sizes:
            continue
        if p not in state:
            out.append(f"{p} (gone)")
        elif len(state[p]) * 2 < min(sizes):
            out.append(f"{p} ({len(state[p])} bytes, at least {min(sizes)} expected)")
    return out


def start_together(h, root, names, delays):
    """Starts the runs behind one gate (a FIFO each waiting shell reads a byte from) and opens
    it; an interactive run is first brought to its close dialog and saves at the gate."""
    fifo = os.path.join(h.setup.work, f"gate-{random.getrandbits(48):012x}")
    os.mkfifo(fifo)
    # Held open both ways, so that a shell that comes late finds its byte and none blocks.
    gate = os.open(fifo, os.O_RDWR)
    extra = {"KORVO_DELAYS": DELAYS} if delays else None
    procs, inter = [], None
    try:
        if "INT" in names:
            inter = txlib.InteractiveSave(h.setup, root)
            inter.prepare()
        for name in names:
            if name == "INT":
                continue
            procs.append((name, h.setup.popen(root, RUNS[name], extra,
                                              prefix=["/bin/sh", "-c", 'read _ < "$0"; exec "$@"', fifo])))
        if inter:
            inter.commit()
        os.write(gate, b"\n" * len(procs))
        rcs = {}
        for name, p in procs:
            try:
                _, err = p.communicate(timeout=60)
            except Exception:
                p.kill()
                _, err = p.communicate()
            rcs[name] = (p.returncode, err.decode("latin-1"))
        if inter:
            rcs["INT"] = inter.wait()
        return rcs
    except (OSError, TimeoutError) as e:
        if inter:
            inter.abort()
        for _, p in procs:
            if p.poll() is None:
                p.kill()
                p.communicate()
        return {"harness": (None, str(e))}
    finally:
        os.close(gate)
        os.unlink(fifo)


def concurrency(h, mixes, jobs):
    plan = []
    for mix, rounds in mixes:
        for i in range(rounds):
            plan.append((mix, i % 2 == 1))
    random.shuffle(plan)

    def one(item):
        names, delays = item
        root = h.tree("round")
        kept = ""
        try:
            rcs = start_together(h, root, names, delays)
            state = txlib.snapshot(root)
            lost, whole = committed_in_no_file(root, state)
            ok = [n for n in names if rcs.get(n, (None,))[0] == 0]
            failed = [f"{n}: exit {rcs[n][0]}: {rcs[n][1].strip()[-200:]}" for n in rcs if rcs[n][0] != 0]
            orders = h.orders(ok)
            serial = any(state == o for o in orders)
            closest = ""
            if not serial and orders:
                # For the report: the serial order nearest to what the round left, and where it differs.
                diffs = [(sorted(q for q in set(o) | set(state) if o.get(q) != state.get(q)), perm)
                         for perm, o in zip(itertools.permutations(ok), orders)]
                d, perm = min(diffs, key=lambda x: len(x[0]))
                closest = f"nearest order {'-'.join(perm)} differs in {', '.join(d[:4])}"
            gutted = gutted_files(h.original, h.orders(names), state)
            kept = root if h.args.keep and (failed or not serial or gutted or lost) else ""
            no_entry = max(0, len(ok) - whole)
            return names, (serial, closest), gutted, lost, no_entry, failed, kept, state_key(state)
        finally:
            if not kept:
                h.setup.drop(root)

    return txlib.parallel(one, plan, jobs)


def held_lock(h, repeats):
    """A run while another process holds a file for a second."""
    cases = [("XTRBDEL", ["/XTRBDEL"], "CONFIG.SYS"), ("XTRBDEL", ["/XTRBDEL"], "STARTUP.CMD"),
             ("XCIDMRV", RUNS["MRV"], "CONFIG.SYS"), ("XCIDMRV", RUNS["MRV"], "STARTUP.CMD")]
    alone = {}
    for name, args, _ in cases:
        if name not in alone:
            root = h.tree("alone")
            rc, _, err = h.setup.run(root, args)
            if rc != 0:
                raise RuntimeError(f"{name} alone ended with {rc}: {err.strip()}")
            alone[name] = txlib.snapshot(root)
            h.setup.drop(root)
    items = [c for c in cases for _ in range(repeats)]

    def one(case):
        name, args, held = case
        root = h.tree("held")
        try:
            before = txlib.snapshot(root)
            path = os.path.join(root, "C", held)
            with open(path, "rb") as f:
                fcntl.flock(f, fcntl.LOCK_EX)
                p = h.setup.popen(root, args)
                time.sleep(1.0)
                fcntl.flock(f, fcntl.LOCK_UN)
            _, err = p.communicate(timeout=60)
            rc = p.returncode
            state = txlib.snapshot(root)
            rel = os.path.join("C", held)
            lines = (before[rel].count(b"\n"), state.get(rel, b"").count(b"\n"))
            config = os.path.join("C", "CONFIG.SYS")
            config_lines = (before[config].count(b"\n"), state.get(config, b"").count(b"\n"))
            if rc == 0 and state == alone[name]:
                verdict = "waited"
            elif rc == 1 and state == before:
                verdict = "refused"
            else:
                verdict = "wrong"
            gutted = gutted_files(h.original, [alone[name]], state)
            return name, held, rc, verdict, gutted, lines, config_lines, err.decode("latin-1").strip()
        finally:
            h.setup.drop(root)

    return txlib.parallel(one, items, txlib.jobs_of(h.args))


def main():
    ap = txlib.common_arguments(__doc__.splitlines()[0])
    ap.add_argument("--no-interactive", action="store_true", help="leave the interactive save out")
    ap.add_argument("--only", default="", help="comma list of mixes (SIP+MRV+QLT, MRV+MRV2, INT+MRV+QLT)")
    args = ap.parse_args()
    long = txlib.long_mode()
    if args.seed:
        random.seed(args.seed)
    h = Harness(args)
    jobs = txlib.jobs_of(args)
    failed = False
    started = time.monotonic()
    try:
        base = h.tree("original")
        h.original = txlib.snapshot(base)
        h.setup.drop(base)
        rounds = int(os.environ.get("DEVADODU_TX_ROUNDS", "0") or 0) or (2000 if long else 12)
        mixes = [(("SIP", "MRV", "QLT"), rounds), (("MRV", "MRV2"), max(4, rounds // 4))]
        if args.no_interactive:
            txlib.say("interactive save: left out (--no-interactive)")
        else:
            ok, why = txlib.interactive_available(h.setup)
            if ok:
                mixes.append((("INT", "MRV", "QLT"), max(4, rounds // 8)))
            else:
                txlib.say(f"interactive save: cannot be driven here ({why}); left out")
        if args.only:
            mixes = [m for m in mixes if "+".join(m[0]) in args.only.split(",")]
        # The serial orders first, all at once; a second computation of one order must agree.
        wanted = [p for mix, _ in mixes for p in itertools.permutations(mix)]
        txlib.parallel(h.serial_state, wanted, jobs)
        check = h.tree("determinism")
        for n in wanted[0]:
            h.run_alone(check, n)
        if txlib.snapshot(check) != h.serial[tuple(wanted[0])]:
            txlib.say("two serial runs of one order differ; the test cannot judge")
            return 1
        h.setup.drop(check)
        for mix, _ in mixes:
            distinct = len({state_key(h.serial[p]) for p in itertools.permutations(mix)})
            txlib.say(f"mix {'+'.join(mix)}: {distinct} distinct end states over the serial orders")
        txlib.say(f"concurrency test ({'long' if long else 'short'}): "
                  + ", ".join(f"{'+'.join(m)} x{r}" for m, r in mixes) + f", {jobs} rounds at a time")

        results = concurrency(h, mixes, jobs)
        total = dict(rounds=0, not_serial=0, gutted=0, lost_versions=0, no_entry=0, failed_runs=0)
        per_mix = {}
        examples = []
        for names, (serial, closest), gutted, lost, no_entry, failed_runs, kept, key in results:
            m = per_mix.setdefault("+".join(names), dict(rounds=0, not_serial=0, gutted=0, lost_versions=0,
                                                         no_entry=0, failed_runs=0, states=set()))
            m["rounds"] += 1
            m["states"].add(key)
            m["not_serial"] += 0 if serial else 1
            m["gutted"] += len(gutted)
            m["lost_versions"] += len(lost)
            m["no_entry"] += no_entry
            m["failed_runs"] += len(failed_runs)
            if not serial or gutted or lost or no_entry or failed_runs:
                examples.append(f"{'+'.join(names)}: " + "; ".join(
                    ([] if serial else [f"no serial order ({closest})"]) + [f"gutted {g}" for g in gutted[:3]] +
                    [f"version of {p} ({e}) in no file" for e, p in lost[:3]] +
                    ([f"{no_entry} exit-0 runs without an entry"] if no_entry else []) + failed_runs[:2] +
                    ([f"tree {kept}"] if kept else [])))
        txlib.say("")
        txlib.say(f"{'mix':14} {'rounds':>6} {'not serial':>10} {'gutted':>6} {'versions lost':>13} "
                  f"{'no entry':>8} {'failed runs':>11} {'end states':>10}")
        for name, m in per_mix.items():
            txlib.say(f"{name:14} {m['rounds']:6} {m['not_serial']:10} {m['gutted']:6} {m['lost_versions']:13} "
                      f"{m['no_entry']:8} {m['failed_runs']:11} {len(m['states']):10}")
            for k in total:
                total[k] += m[k]
        for e in examples[:8]:
            txlib.say("  " + e)
        reasons = {}
        for r in results:
            for f in r[5]:
                key = re.sub(r"\d+", "N", f)[:160]
                reasons[key] = reasons.get(key, 0) + 1
        for key, n in sorted(reasons.items(), key=lambda x: -x[1])[:4]:
            txlib.say(f"  failed runs, {n}x: {key}")

        held = held_lock(h, 3 if long else 1)
        txlib.say("")
        txlib.say("another process holds a file for a second:")
        held_bad = 0
        for name, file, rc, verdict, gutted, lines, config_lines, err in held:
            bad = verdict == "wrong" or bool(gutted)
            held_bad += 1 if bad else 0
            txlib.say(f"  /{name:8} {file:11} held: exit {rc}, {verdict:7} {file} {lines[0]} -> {lines[1]} lines, "
                      f"CONFIG.SYS {config_lines[0]} -> {config_lines[1]} lines"
                      + (f", gutted: {', '.join(gutted)}" if gutted else "")
                      + (f"; stderr: {err.splitlines()[-1][:160]}" if err else "; nothing on standard error"))
        txlib.say("")
        txlib.say(f"rounds: {total['rounds']}, not a serial order: {total['not_serial']}, gutted files: "
                  f"{total['gutted']}, committed versions in no file: {total['lost_versions']}, exit-0 runs "
                  f"without an entry: {total['no_entry']}, failed runs: {total['failed_runs']}; held-file runs "
                  f"wrong: {held_bad} of {len(held)} ({time.monotonic() - started:.0f} s)")
        failed = held_bad > 0 or any(total[k] for k in total if k != "rounds")
        return 1 if failed else 0
    except RuntimeError as e:
        txlib.say(str(e))
        failed = True
        return 1
    finally:
        h.setup.cleanup(failed)


if __name__ == "__main__":
    sys.exit(main())
