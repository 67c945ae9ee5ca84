"""Kills at random moments of a calculation or an import, and what the next program finds."""
import os
import random
import signal
import time

import common as c

IMPORT_FILE = "closes.csv"


def write_closes(path, days=40, start_close=1283.27, seed=3):
    """Weekday closes from the newest bundled day (02.01.2001) on, small daily changes."""
    import datetime
    rnd = random.Random(seed)
    day = datetime.date(2001, 1, 2)
    close = start_close
    lines = ["Date,Close"]
    for i in range(days):
        lines.append("%s,%.2f" % (day.isoformat(), close))
        day += datetime.timedelta(days=1)
        while day.weekday() >= 5:
            day += datetime.timedelta(days=1)
        close = round(close * (1 + rnd.uniform(-0.02, 0.02)), 2)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


REPLACE_FILE = "modern.csv"


def write_inputs(home):
    write_closes(os.path.join(home, IMPORT_FILE))
    # The template's plan is the one ev stores again (same seed and day): another capital makes
    # the old plan tell from the new one.
    plan = c.plan_path(home)
    text = open(plan, "rb").read()
    with open(plan, "wb") as f:
        f.write(text.replace(b"Capital=1000000.00", b"Capital=999999.00", 1))
    import cmdline
    cmdline.write_csv(os.path.join(home, REPLACE_FILE), cmdline.modern_days(30))


def command(name, home):
    if name == "import-closes":
        return ["import-closes", os.path.join(home, IMPORT_FILE)]
    if name == "import-replace":
        return ["import-closes", "--replace", os.path.join(home, REPLACE_FILE)]
    if name == "record":
        return RECORD
    return c.COMMANDS[name]


RECORD = ["record", "--profile", "A", "--stocks", "1234567.89", "--date", "20.12.2026"]


def backups(home):
    """The digests of the history's backups (SNP_500.backup-*.txt)."""
    return {c.digest(os.path.join(home, n)) for n in os.listdir(home) if n.startswith("SNP_500.backup-")}


def wait_for_store(home, proc, limit, last=""):
    """Polls the folders a run stores into until a temporary of a store appears (with last,
    one whose name begins so: recalc-risks writes its ratio file long before its table)."""
    folders = [home, os.path.join(home, "Profiles")]
    for prof in ("A", "B"):
        for sub in ("", "Archive Ratio", "Archive Tables", "Plans"):
            folders.append(os.path.join(home, "Profiles", prof, sub))
    end = time.time() + limit
    while time.time() < end and proc.poll() is None:
        for f in folders:
            try:
                names = os.listdir(f)
            except OSError:
                continue
            if any((".tmp-" in n or n.startswith(".new-profile-")) and n.startswith(last) for n in names):
                return True
    return False


_expected = {}
_plans = {}  # the plans and recorded capitals of A before and after a whole run


def expected(name):
    """(old state of A, new state of the profile it makes or changes, old/new SNP digest, time)."""
    if name in _expected:
        return _expected[name]
    home = c.copy_home("expect-" + name)
    write_inputs(home)
    old_a = c.profile_state(home, "A")
    old_snp = c.digest(os.path.join(home, "SNP_500.txt"))
    _plans[name] = [c.plan_state(home)]
    t0 = time.time()
    rc, out, err = c.run(home, command(name, home))
    took = time.time() - t0
    assert rc == 0, (name, err)
    new = c.profile_state(home, "B" if name == "new-user" else "A")
    new_snp = c.digest(os.path.join(home, "SNP_500.txt"))
    _plans[name].append(c.plan_state(home))
    _expected[name] = (old_a, new, old_snp, new_snp, took)
    c.cleanup(home)
    return _expected[name]


def trial(name, seq):
    old_a, new, old_snp, new_snp, took = expected(name)
    home = c.copy_home("kill-" + name)
    write_inputs(home)
    # A third of the kills anywhere in the run, a third in its last fifth, and a third a
    # random few (up to 4 or 60) milliseconds after the first temporary of its store appears.
    rnd = c.rng(seq, name)
    args = command(name, home)
    p = c.start(home, args)
    t0 = time.time()
    if seq % 3 == 2:
        after = rnd.uniform(0, 0.004) if seq % 2 else rnd.uniform(0, 0.06)
        seen = wait_for_store(home, p, took * 20, ".TableDayRisk" if name == "recalc-risks" else "")
        time.sleep(after)
        delay = time.time() - t0
        how = "%.1f ms after its first temporary%s" % (after * 1000, "" if seen else " (none seen)")
    else:
        delay = rnd.uniform(0, took * 1.1) if seq % 3 == 1 else rnd.uniform(took * 0.8, took * 1.05)
        time.sleep(delay)
        how = "after %.3f s of %.3f s" % (delay, took)
    p.send_signal(signal.SIGKILL)
    p.communicate()
    problems = []
    sa = c.profile_state(home, "A")
    allowed_a = {old_a} if name in ("new-user", "import-closes", "import-replace", "record") else {old_a, new}
    if sa not in allowed_a:
        problems.append("profile A is neither old nor new: %s (old %s new %s)" % (sa, old_a, new))
    # The plan and the recorded capitals: all old or all new, together with the profile.
    old_p, new_p = _plans[name]
    pa = c.plan_state(home, "A")
    if name in ("new-user",) or name.startswith("import-"):
        new_p = old_p
    if (sa, pa) not in {(old_a, old_p), (new if name != "record" else old_a, new_p)}:
        problems.append("plans and recorded capitals of A are neither old nor new with the profile: %s (old %s new %s)"
                        % (pa, old_p, new_p))
    rc, out, err = c.run(home, ["status", "--profile", "A"])
    if rc != 0:
        problems.append("status A after the kill: rc %d %s" % (rc, err.strip()[-300:]))
    sb = c.profile_state(home, "B")
    if name == "new-user":
        if sb is not None and sb != new:
            problems.append("profile B is not whole: %s, expected %s" % (sb, new))
    for prof in ("A", "B"):
        if c.profile_state(home, prof) is None:
            continue
        why = c.table_check(home, prof)
        if why:
            problems.append("profile %s: %s" % (prof, why))
        rc, out, err = c.run(home, ["advise", "--profile", prof])
        if rc != 0 or "Today's UPRO percent" not in out:
            problems.append("advise %s after the kill: rc %d %s" % (prof, rc, err.strip()[:300]))
    snp = c.digest(os.path.join(home, "SNP_500.txt"))
    # Where the kill landed: before the store ("old") or after it ("new").
    if name == "new-user":
        ending = "new" if sb is not None else "old"
    elif name.startswith("import-"):
        ending = "new" if snp == new_snp else "old"
    elif name in ("ev", "record"):
        ending = "new" if pa == new_p else "old"
    else:
        ending = "new" if sa == new and new != old_a else "old"
    if snp not in ({old_snp, new_snp} if name.startswith("import-") else {old_snp}):
        problems.append("SNP_500.txt neither old nor new")
    if name == "import-replace" and snp == new_snp and old_snp not in backups(home):
        problems.append("the history was replaced but no backup holds the old one")
    for entry in os.listdir(os.path.join(home, "Profiles")):
        if not entry.startswith(".") and entry not in ("A", "B", "Demo"):
            problems.append("stray profile folder " + entry)
    # The next run (another name for new-user, whose B may now exist) must succeed and
    # leave no temporaries of the killed one.
    nxt = args if name != "new-user" else c.NEW_USER + ["--name", "B" if sb is None else "C"]
    rc, out, err = c.run(home, nxt)
    if rc != 0:
        problems.append("next run failed: rc %d %s" % (rc, err.strip()[:300]))
    left = c.temporaries(home)
    if left:
        problems.append("temporaries after the next run: %s" % left)
    repro = "morv-cli --home H %s %s  (SIGKILL %s)" % (
        " ".join(c.COMMON), " ".join(args).replace(home, "H"), how)
    if not problems:
        c.cleanup(home)
    return {"category": "kills", "trial": "%s#%d" % (name, seq), "held": not problems, "ending": ending,
            "problems": problems, "repro": repro, "home": home if problems else None}


NAMES = ["new-user", "best-ratio", "recalc-risks", "ev", "import-closes", "import-replace", "record"]


def trials(n_per_command):
    names = [n for n in NAMES if n in os.environ.get("MORV_TRIALS_KILL", " ".join(NAMES)).split()]
    for name in names:
        expected(name)
    return [(trial, (name, i)) for name in names for i in range(n_per_command)]
