"""Shared parts of the workstation-transaction harnesses: fresh copies of the demo
workstation, runs of the program on them, snapshots of their files, the run journal's
committed hashes, and an interactive save driven through Qt's VNC platform."""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

JOURNAL_DIR = "devadodu.jnl"  # the journal directory's name, compared without case


def long_mode():
    return os.environ.get("DEVADODU_TX_LONG", "") not in ("", "0")


def common_arguments(description):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--binary", required=True, help="the program (build/devadodu)")
    p.add_argument("--source", required=True, help="the source tree (examples/ is read from it)")
    p.add_argument("--help-library", default="", help="DEVADODU.HLP to put into C:\\VELTRO")
    p.add_argument("--jobs", type=int, default=int(os.environ.get("DEVADODU_TX_JOBS", "0") or 0),
                   help="rounds run at once (default: half the processors, at most 8)")
    p.add_argument("--work", default="", help="directory for the trees (default: a temporary one)")
    p.add_argument("--keep", action="store_true", help="keep the trees of failed rounds")
    p.add_argument("--seed", type=int, default=int(os.environ.get("DEVADODU_TX_SEED", "0") or 0))
    return p


def jobs_of(args):
    if args.jobs > 0:
        return args.jobs
    return max(1, min(8, (os.cpu_count() or 2) // 2))


class Setup:
    """Where things are: the program, the demo workstation, the example response files."""

    def __init__(self, args):
        self.binary = os.path.abspath(args.binary)
        self.source = os.path.abspath(args.source)
        self.help_library = os.path.abspath(args.help_library) if args.help_library else ""
        self.demo = os.path.join(self.source, "examples", "workstation")
        self.responses = os.path.join(self.source, "examples", "responses")
        base = args.work or None
        if base:
            os.makedirs(base, exist_ok=True)
        # tmpfs when there is one: the trees are many and small, and fsync there costs nothing,
        # which keeps the system calls the same while the rounds stay fast.
        if not base and os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
            base = "/dev/shm"
        self.work = tempfile.mkdtemp(prefix="devadodu-tx-", dir=base)
        self.keep = args.keep
        self._serial = 0

    def fresh_tree(self, label="ws"):
        """A fresh copy of the demo workstation with the help library and MRV.RSP in C:\\CID."""
        self._serial += 1
        root = tempfile.mkdtemp(prefix=label + "-", dir=self.work)
        shutil.rmtree(root)
        shutil.copytree(self.demo, root, symlinks=True)
        if self.help_library and os.path.exists(self.help_library):
            shutil.copyfile(self.help_library, os.path.join(root, "C", "VELTRO", "DEVADODU.HLP"))
        shutil.copyfile(os.path.join(self.responses, "MRV.RSP"), os.path.join(root, "C", "CID", "MRV.RSP"))
        return root

    def drop(self, root):
        shutil.rmtree(root, ignore_errors=True)

    def cleanup(self, failed=False):
        if failed and self.keep:
            print(f"trees kept in {self.work}")
            return
        shutil.rmtree(self.work, ignore_errors=True)

    def env(self, root, extra=None):
        e = {k: v for k, v in os.environ.items() if not k.startswith("KORVO_")}
        e.pop("DISPLAY", None)
        e.pop("WAYLAND_DISPLAY", None)
        e["KORVO_ROOT"] = root
        e["QT_QPA_PLATFORM"] = "offscreen"
        e["XDG_RUNTIME_DIR"] = e.get("XDG_RUNTIME_DIR") or tempfile.gettempdir()
        if extra:
            e.update(extra)
        return e

    def run(self, root, args, extra_env=None, timeout=60, prefix=None):
        cmd = (prefix or []) + [self.binary] + list(args)
        p = subprocess.run(cmd, env=self.env(root, extra_env), stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")

    def popen(self, root, args, extra_env=None, prefix=None):
        cmd = (prefix or []) + [self.binary] + list(args)
        return subprocess.Popen(cmd, env=self.env(root, extra_env), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def is_hidden_temporary(rel):
    return os.path.basename(rel).startswith(".dv-")


def in_journal(rel):
    return any(part.lower() == JOURNAL_DIR for part in rel.split(os.sep)[:-1])


def snapshot(root):
    """Every regular file beneath root outside the journal: relative path -> bytes.
    Symbolic links and other special files are recorded by what they are."""
    shot = {}
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames if d.lower() != JOURNAL_DIR]
        for name in filenames + [d for d in dirnames if os.path.islink(os.path.join(dirpath, d))]:
            full = os.path.join(dirpath, name)
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if os.path.islink(full):
                shot[rel] = b"<link to " + os.readlink(full).encode() + b">"
            elif os.path.isfile(full):
                try:
                    with open(full, "rb") as f:
                        shot[rel] = f.read()
                except OSError as e:
                    shot[rel] = b"<unreadable: " + str(e).encode() + b">"
            else:
                shot[rel] = b"<special file>"
    return shot


def sha(b):
    return hashlib.sha256(b).hexdigest()


def journal_entries(root):
    """The journal's entries, each as (name, args, [(file, after_hash)], backups, complete):
    backups the names its BACKUP lines give. Only what the harness needs: a COPY's bytes are
    skipped by their count."""
    entries = []
    jdir = None
    for dirpath, dirnames, _ in os.walk(root):
        for d in dirnames:
            if d.lower() == JOURNAL_DIR:
                jdir = os.path.join(dirpath, d)
                break
        if jdir:
            break
    if not jdir:
        return entries
    for name in sorted(os.listdir(jdir)):
        if not name.upper().endswith(".JNL"):
            continue
        try:
            with open(os.path.join(jdir, name), "rb") as f:
                data = f.read()
        except OSError:
            continue
        args, files, backups, complete, current = [], [], set(), False, None
        pos = 0
        while pos < len(data):
            end = data.find(b"\r\n", pos)
            if end < 0:
                break
            line = data[pos:end].decode("latin-1")
            pos = end + 2
            word, _, rest = line.partition(" ")
            if word == "ARG":
                args.append(rest)
            elif word == "FILE":
                current = rest
            elif word == "BACKUP":
                backups.add(rest.upper())
            elif word == "AFTER" and current is not None:
                files.append((current, rest.strip()))
            elif word == "COPY":
                parts = rest.split()
                if len(parts) >= 2 and parts[1].isdigit():
                    pos += int(parts[1]) + 2
            elif word == "END":
                complete = True
        entries.append((name, args, files, backups, complete))
    return entries


def parallel(fn, items, jobs):
    """fn over items, jobs at a time, results in the order of items."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(fn, items))


# ---- An interactive save, driven from outside ----------------------------------------------
#
# The program's interactive run with QT_QPA_PLATFORM=vnc serves its screen over RFB; a small
# client types into it. Nothing in the program knows it is driven.

KEY_CONTROL = 0xFFE3
KEY_ALT = 0xFFE9
KEY_RETURN = 0xFF0D


class Rfb:
    def __init__(self, port, timeout=20.0):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.s = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.02)
        self.s.settimeout(timeout)
        version = self._recv(12)
        if version.startswith(b"RFB 003.003"):
            self.s.sendall(b"RFB 003.003\n")
            if struct.unpack(">I", self._recv(4))[0] != 1:
                raise OSError("the VNC server wants authentication")
        else:
            self.s.sendall(b"RFB 003.008\n")
            n = self._recv(1)[0]
            self._recv(n)
            self.s.sendall(b"\x01")
            self._recv(4)
        self.s.sendall(b"\x01")  # shared
        head = self._recv(24)
        self.width, self.height = struct.unpack(">HH", head[:4])
        self._recv(struct.unpack(">I", head[20:24])[0])
        # 32 bits a pixel, raw encoding only: the screen is only looked at, never shown.
        self.s.sendall(struct.pack(">BxxxBBBBHHHBBBxxx", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
        self.s.sendall(struct.pack(">BxHi", 2, 1, 0))

    def _recv(self, n):
        b = b""
        while len(b) < n:
            chunk = self.s.recv(n - len(b))
            if not chunk:
                raise OSError("the VNC server closed the connection")
            b += chunk
        return b

    def screen(self):
        """A hash of the whole screen as it is now."""
        self.s.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, self.width, self.height))
        h = hashlib.sha256()
        while True:
            kind = self._recv(1)[0]
            if kind == 0:
                self._recv(1)
                (n,) = struct.unpack(">H", self._recv(2))
                for _ in range(n):
                    x, y, w, hgt, enc = struct.unpack(">HHHHi", self._recv(12))
                    if enc != 0:
                        raise OSError(f"unexpected VNC encoding {enc}")
                    h.update(struct.pack(">HHHH", x, y, w, hgt))
                    h.update(self._recv(w * hgt * 4))
                return h.hexdigest()
            if kind == 2:  # bell
                continue
            if kind == 3:  # cut text
                self._recv(3)
                (n,) = struct.unpack(">I", self._recv(4))
                self._recv(n)
                continue
            if kind == 1:  # colour map
                self._recv(1)
                _, n = struct.unpack(">HH", self._recv(4))
                self._recv(6 * n)
                continue
            raise OSError(f"unexpected VNC message {kind}")

    def key(self, sym, down):
        self.s.sendall(struct.pack(">BBxxI", 4, 1 if down else 0, sym))

    def tap(self, sym, *mods):
        for m in mods:
            self.key(m, True)
        self.key(sym, True)
        self.key(sym, False)
        for m in reversed(mods):
            self.key(m, False)

    def close(self):
        try:
            self.s.close()
        except OSError:
            pass


def wait_screen_settles(rfb, differs_from=None, timeout=20.0, still=0.15):
    """Waits until the screen differs from `differs_from` (when given) and then stays the same
    for `still` seconds; returns its hash."""
    deadline = time.monotonic() + timeout
    last = rfb.screen()
    since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.03)
        now = rfb.screen()
        if now != last:
            last, since = now, time.monotonic()
            continue
        if (differs_from is None or now != differs_from) and time.monotonic() - since >= still:
            return now
    raise TimeoutError("the screen did not settle")


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class InteractiveSave:
    """An interactive /SIP run: the SNA domain name suffix typed anew, Save, and the close
    dialog's default button (save changes and exit) once `commit()` is called."""

    def __init__(self, setup, root, suffix="VNC.SAVE.EXAMPLE"):
        self.setup = setup
        self.suffix = suffix
        self.port = free_port()
        self.proc = setup.popen(root, ["/SIP"], {"QT_QPA_PLATFORM": f"vnc:size=800x600:port={self.port}"})
        self.rfb = None

    def prepare(self):
        """Up to the close dialog: the edit is made, nothing is written yet."""
        self.rfb = Rfb(self.port)
        shown = wait_screen_settles(self.rfb)
        self.rfb.tap(ord("a"), KEY_CONTROL)
        for ch in self.suffix:
            self.rfb.tap(ord(ch))
        typed = wait_screen_settles(self.rfb, differs_from=shown)
        self.rfb.tap(ord("s"), KEY_ALT)
        wait_screen_settles(self.rfb, differs_from=typed)

    def commit(self):
        self.rfb.tap(KEY_RETURN)

    def wait(self, timeout=30):
        try:
            out, err = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            return None, err.decode("latin-1")
        finally:
            if self.rfb:
                self.rfb.close()
        return self.proc.returncode, err.decode("latin-1")

    def abort(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()
        if self.rfb:
            self.rfb.close()


def interactive_available(setup):
    """Whether an interactive save can be driven here (Qt's VNC platform plugin answers)."""
    root = setup.fresh_tree("vnc-probe")
    try:
        s = InteractiveSave(setup, root)
        try:
            s.prepare()
            s.commit()
            rc, err = s.wait()
        except (OSError, TimeoutError) as e:
            s.abort()
            return False, str(e)
        with open(os.path.join(root, "C", "CONFIG.SYS"), "rb") as f:
            saved = ("SET SNASUFFIX=" + s.suffix + "\r\n").encode() in f.read()
        if rc != 0 or not saved:
            return False, f"exit code {rc}, suffix saved: {saved}: " + " | ".join(err.strip().splitlines()[-3:])
        return True, ""
    finally:
        setup.drop(root)


def say(*a):
    print(*a, flush=True)


def fail_exit(ok):
    sys.exit(0 if ok else 1)
