"""Shared helpers of the trials: a template home, runs of morv-cli, the state of a profile.

Every trial works on its own copy of a template home (the installation's data plus a profile
"A" made by one fixed run), so trials can run side by side. Runs use a fixed seed, thread
count and day, so the files a whole run stores are known in advance and a trial can tell
"the old files", "the new files" and "anything else" apart.
"""
import hashlib
import os
import random
import shutil
import subprocess
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("MORV_BUILD", os.path.join(os.path.dirname(os.path.dirname(HERE)), "build"))
INSTALL = os.path.join(BUILD, "morv")
CLI = os.path.join(INSTALL, "morv-cli")
WORK = os.environ.get("MORV_TRIALS_DIR", "/tmp/morv-trials")
TODAY = "21.12.2026"
COMMON = ["--seed", "7", "--threads", "2", "--today", TODAY]
NEW_USER = ["new-user", "--born", "01.01.1960", "--risk", "5", "--stocks", "1000000",
            "--gold", "200000", "--expenses", "3000", "--sims", "1000"]
# The calculation commands on profile A, as the trials run them.
COMMANDS = {
    "new-user": NEW_USER + ["--name", "B"],
    "best-ratio": ["best-ratio", "--profile", "A"],
    "recalc-risks": ["recalc-risks", "--profile", "A", "--yes"],
    "ev": ["ev", "--profile", "A"],
}


def run(home, args, cwd=None, timeout=120, env=None, prefix=(), common=None):
    """Runs morv-cli on home; returns (exit code, stdout, stderr)."""
    common = COMMON if common is None else common
    p = subprocess.run(list(prefix) + [CLI, "--home", home] + common + list(args), cwd=cwd,
                       capture_output=True, text=True, timeout=timeout, env=env,
                       errors="replace")
    return p.returncode, p.stdout, p.stderr


class Started:
    """A morv-cli running in the background. Its output goes to files, not pipes: a full
    pipe would stop it in the middle of its run while it holds its locks."""

    def __init__(self, home, args, cwd=None):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([CLI, "--home", home] + COMMON + list(args), cwd=cwd,
                                     stdout=self.out, stderr=self.err)
        self.pid = self.proc.pid

    def poll(self):
        return self.proc.poll()

    def send_signal(self, sig):
        self.proc.send_signal(sig)

    @property
    def returncode(self):
        return self.proc.returncode

    def communicate(self, timeout=120):
        self.proc.wait(timeout)
        texts = []
        for f in (self.out, self.err):
            f.seek(0)
            texts.append(f.read().decode(errors="replace"))
            f.close()
        return tuple(texts)


def start(home, args, cwd=None):
    return Started(home, args, cwd)


def fresh_dir(tag):
    os.makedirs(WORK, exist_ok=True)
    return tempfile.mkdtemp(prefix=tag + "-", dir=WORK)


_template_lock = threading.Lock()


def template():
    """The template home: the installation's data with profile A (built once)."""
    path = os.path.join(WORK, "template")
    with _template_lock:
        if os.path.isdir(os.path.join(path, "Profiles", "A")):
            return path
        shutil.rmtree(path, ignore_errors=True)
        shutil.copytree(INSTALL, path, symlinks=True)
        for exe in ("morv", "morv-cli"):
            os.remove(os.path.join(path, exe))
        rc, out, err = run(path, NEW_USER + ["--name", "A"])
        if rc != 0:
            raise SystemExit("template: new-user A failed: " + err)
        # new-user stores TodayRisk unrounded and the next command stores it again as the
        # table's head (rounded): one ev run here, so that later stores are real changes.
        rc, out, err = run(path, COMMANDS["ev"])
        if rc != 0:
            raise SystemExit("template: ev A failed: " + err)
        # That ev run keeps the plan of TODAY; two capitals recorded on later days (as a user
        # records them then) give status something to hold against it.
        for day, stocks in (("01.03.2027", "1020000"), ("01.06.2027", "930000")):
            rc, out, err = run(path, ["record", "--profile", "A", "--stocks", stocks, "--date", day],
                               common=["--threads", "2", "--today", "01.06.2027"])
            if rc != 0:
                raise SystemExit("template: record A failed: " + err)
    return path


def copy_home(tag, src=None):
    d = fresh_dir(tag)
    home = os.path.join(d, "h")
    shutil.copytree(src or template(), home, symlinks=True)
    return home


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()[:12]


def newest_ratio(profile_dir):
    """The ratio file that counts: the latest second in its name, then the highest _n."""
    folder = os.path.join(profile_dir, "Archive Ratio")
    if not os.path.isdir(folder):
        return None

    def key(name):
        stem = name[:-4]
        n = 1
        parts = stem.rsplit("_", 1)
        if len(parts) == 2 and parts[1].isdigit() and len(parts[1]) < 4:
            stem, n = parts[0], int(parts[1])
        return (stem[-19:], n)

    names = sorted((n for n in os.listdir(folder) if n.endswith(".txt")), key=key)
    return os.path.join(folder, names[-1]) if names else None


def profile_state(home, name="A"):
    """The contents that make a profile: profile.ini, TableDayRisk.txt, the newest ratio file."""
    pdir = os.path.join(home, "Profiles", name)
    if not os.path.isdir(pdir):
        return None
    state = []
    for f in ("profile.ini", "TableDayRisk.txt"):
        p = os.path.join(pdir, f)
        state.append(digest(p) if os.path.isfile(p) else "-")
    r = newest_ratio(pdir)
    state.append(digest(r) if r else "-")
    return tuple(state)


def plan_path(home, name="A", day=TODAY):
    return os.path.join(home, "Profiles", name, "Plans", "Plan %s.txt" % day)


def records_path(home, name="A"):
    return os.path.join(home, "Profiles", name, "RecordedCapital.txt")


def plan_state(home, name="A"):
    """The files status reads: the plans (name and digest each) and the recorded capitals."""
    pdir = os.path.join(home, "Profiles", name)
    plans = []
    folder = os.path.join(pdir, "Plans")
    if os.path.isdir(folder):
        for n in sorted(os.listdir(folder)):
            if ".tmp-" in n:
                continue  # a store under way (or killed in it): temporaries() tells of those
            p = os.path.join(folder, n)
            plans.append((n, digest(p) if os.path.isfile(p) else "not a file"))
    r = records_path(home, name)
    return (tuple(plans), digest(r) if os.path.isfile(r) else "-")


def table_check(home, name="A"):
    """None when TableDayRisk.txt is whole and agrees with profile.ini's TodayRisk, else why."""
    pdir = os.path.join(home, "Profiles", name)
    ini = {}
    with open(os.path.join(pdir, "profile.ini"), errors="replace") as f:
        for line in f:
            if "=" in line:
                k, v = line.strip().split("=", 1)
                ini[k] = v
    try:
        with open(os.path.join(pdir, "TableDayRisk.txt"), errors="replace") as f:
            lines = [l.strip() for l in f if l.strip()]
    except OSError as e:
        return "table: " + str(e)
    bdl = int(ini["BusinessDaysLeft"])
    days = [int(l.split("=")[0]) for l in lines]
    if days != list(range(bdl, -1, -1)):
        return "table days %d..%d (%d lines) for BusinessDaysLeft %d" % (
            days[0] if days else -1, days[-1] if days else -1, len(days), bdl)
    head = float(lines[0].split("=")[1])
    today = float(ini["TodayRisk"])
    if abs(round(today, 4) - head) > 0.00005:
        return "TodayRisk %s but the table's head %s" % (ini["TodayRisk"], lines[0])
    return None


def temporaries(home):
    """Files and folders a store leaves while it works: none should outlive the next run."""
    left = []
    for root, dirs, files in os.walk(home):
        for n in dirs + files:
            if ".tmp-" in n or n.startswith(".new-profile-"):
                left.append(os.path.relpath(os.path.join(root, n), home))
    return left


def rng(seq, name=""):
    """The random source of one trial: the same trial again with the same MORV_TRIALS_SALT."""
    salt = int(os.environ.get("MORV_TRIALS_SALT", "0"))
    return random.Random("%s/%d/%d" % (name, seq, salt))


def cleanup(home):
    shutil.rmtree(os.path.dirname(home), ignore_errors=True)
