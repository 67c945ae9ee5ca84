"""Two programs at once on one home: two calculations on one profile, two imports, a command
while another holds the profile or its lock."""
import fcntl
import os
import threading
import time

import common as c
import kills

BEST = c.COMMANDS["best-ratio"]
RECALC = c.COMMANDS["recalc-risks"]
EV = c.COMMANDS["ev"]
WAIT = ["--while-in-use"]

_orders = {}
_orders_lock = threading.Lock()


def orders():
    """The profile after best-ratio alone, recalc-risks alone, and each order of the two."""
    with _orders_lock:
        if _orders:
            return _orders
        for name, seq in (("B", [BEST]), ("R", [RECALC]), ("BR", [BEST, RECALC]), ("RB", [RECALC, BEST])):
            home = c.copy_home("order-" + name)
            for args in seq:
                rc, out, err = c.run(home, args)
                assert rc == 0, err
            _orders[name] = c.profile_state(home)
            c.cleanup(home)
        _orders["-"] = c.profile_state(c.template())
        return _orders


def ending(state):
    return [k for k, v in orders().items() if v == state]


def calc_pair(seq):
    """recalc-risks and best-ratio together; with --while-in-use (even trials) both run."""
    home = c.copy_home("pair")
    rnd = c.rng(seq, "pair")
    wait = seq % 2 == 0
    first, second = (BEST, RECALC) if rnd.random() < 0.5 else (RECALC, BEST)
    extra = WAIT if wait else []
    delay = rnd.uniform(0, 0.6)
    p1 = c.start(home, first + extra)
    time.sleep(delay)
    rc2, out2, err2 = c.run(home, second + extra)
    out1, err1 = p1.communicate()
    rc1 = p1.returncode
    state = c.profile_state(home)
    got = ending(state)
    problems = []
    f, s = first[0][0].upper(), second[0][0].upper()  # "B" or "R"
    if wait:
        if rc1 != 0 or rc2 != 0:
            problems.append("with --while-in-use: exits %d, %d (%s)" % (rc1, rc2, (err1 + err2).strip()[-300:]))
        if not set(got) & {"BR", "RB"}:
            problems.append("ending %s is not one order of the two (%s)" % (got or state, "BR/RB"))
    else:
        # Whichever takes the profile first runs; the other is refused naming it, or (when
        # the first has already stored) runs after it.
        if sorted((rc1, rc2)) == [0, 1]:
            loser_err, winner_pid = (err2, p1.pid) if rc2 == 1 else (err1, None)
            winner = f if rc1 == 0 else s
            if winner_pid and str(winner_pid) not in loser_err:
                problems.append("the refusal does not name the holder %d: %s" % (winner_pid, loser_err.strip()[-200:]))
            if "in use by process" not in loser_err:
                problems.append("the refusal does not name a holder: %s" % loser_err.strip()[-200:])
            if winner not in got:
                problems.append("one refused, but the ending %s is not the other's alone" % (got or state,))
        elif rc1 == 0 and rc2 == 0:
            if not set(got) & {f + s, s + f}:
                problems.append("both ran, ending %s is no order of the two" % (got or state,))
        else:
            problems.append("exits %d, %d: %s" % (rc1, rc2, (err1 + err2).strip()[-300:]))
    why = c.table_check(home)
    if why:
        problems.append(why)
    repro = "morv-cli --home H %s %s & sleep %.2f; morv-cli --home H %s %s" % (
        " ".join(c.COMMON), " ".join(first + extra), delay, " ".join(c.COMMON), " ".join(second + extra))
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "calc pair%s#%d" % (" --while-in-use" if wait else "", seq),
            "held": not problems, "problems": problems, "repro": repro, "home": home if problems else None}


def import_pair(seq):
    """Two imports at once keep each other's days: the shorter file is a prefix of the longer."""
    home = c.copy_home("imports")
    rnd = c.rng(seq, "imports")
    short, long_ = rnd.randint(2, 15), rnd.randint(16, 40)
    fa, fb = os.path.join(home, "a.csv"), os.path.join(home, "b.csv")
    kills.write_closes(fa, days=short)
    kills.write_closes(fb, days=long_)
    # The ending: the longer file imported alone.
    ref = c.copy_home("imports-ref")
    kills.write_closes(os.path.join(ref, "b.csv"), days=long_)
    c.run(ref, ["import-closes", os.path.join(ref, "b.csv")])
    want_digest = c.digest(os.path.join(ref, "SNP_500.txt"))
    c.cleanup(ref)
    if rnd.random() < 0.5:
        fa, fb = fb, fa
    delay = rnd.uniform(0, 0.05)
    p1 = c.start(home, ["import-closes", fa])
    time.sleep(delay)
    rc2, out2, err2 = c.run(home, ["import-closes", fb])
    out1, err1 = p1.communicate()
    problems = []
    if p1.returncode != 0 or rc2 != 0:
        problems.append("exits %d, %d: %s" % (p1.returncode, rc2, (err1 + err2).strip()[-300:]))
    if c.digest(os.path.join(home, "SNP_500.txt")) != want_digest:
        problems.append("SNP_500.txt is not the union of both files' days")
    repro = "import-closes of %d and of %d days (same closes, from 02.01.2001) %.3f s apart" % (
        short, long_, delay)
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "import pair#%d" % seq, "held": not problems,
            "problems": problems, "repro": repro, "home": home if problems else None}


def while_held(seq):
    """ev while best-ratio holds the profile: refused naming the holder, or it waits."""
    home = c.copy_home("held")
    wait = seq % 2 == 1
    p1 = c.start(home, BEST)
    time.sleep(0.3 + 0.1 * (seq % 4))
    rc, out, err = c.run(home, EV + (WAIT if wait else []))
    alive = p1.poll() is None
    p1.communicate()
    problems = []
    if wait:
        if rc != 0:
            problems.append("ev --while-in-use exited %d: %s" % (rc, err.strip()[-200:]))
    elif alive or rc != 0:
        if rc != 1:
            problems.append("ev while best-ratio ran: exit %d, expected 1" % rc)
        if str(p1.pid) not in err:
            problems.append("the refusal does not name the holder %d: %s" % (p1.pid, err.strip()[-200:]))
    rc, out, err = c.run(home, ["advise", "--profile", "A"])
    if rc != 0:
        problems.append("advise afterwards: %d %s" % (rc, err.strip()[-200:]))
    repro = "morv-cli --home H %s best-ratio --profile A & sleep 0.3; morv-cli --home H %s ev --profile A%s" % (
        " ".join(c.COMMON), " ".join(c.COMMON), " --while-in-use" if wait else "")
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "ev while held%s#%d" % (" --while-in-use" if wait else "", seq),
            "held": not problems, "problems": problems, "repro": repro, "home": home if problems else None}


def lock_held(seq):
    """A lock held by another process: waited for up to 3 s, then refused naming the holder."""
    home = c.copy_home("lockheld")
    snp = seq % 2 == 1
    lock = os.path.join(home, ".SNP_500.txt.lock") if snp else os.path.join(home, "Profiles", ".A.lock")
    kills.write_closes(os.path.join(home, kills.IMPORT_FILE))
    hold = [1.0, 5.0][(seq // 2) % 2]
    wait = not snp and (seq // 4) % 2 == 1
    fd = os.open(lock, os.O_RDWR | os.O_CREAT, 0o644)
    fcntl.flock(fd, fcntl.LOCK_EX)
    # As a Morv program does: the holder's process id in the lock file.
    os.ftruncate(fd, 0)
    os.write(fd, b"%d\n" % os.getpid())
    threading.Timer(hold, lambda: os.close(fd)).start()
    args = ["import-closes", os.path.join(home, kills.IMPORT_FILE)] if snp else BEST + (WAIT if wait else [])
    before = (c.profile_state(home), c.digest(os.path.join(home, "SNP_500.txt")))
    t0 = time.time()
    rc, out, err = c.run(home, args)
    took = time.time() - t0
    after = (c.profile_state(home), c.digest(os.path.join(home, "SNP_500.txt")))
    problems = []
    # A store waits up to 3 s for the lock; a calculation on a profile in use is refused at
    # once unless given --while-in-use, when it waits for the holder.
    if (hold < 3 and snp) or wait:
        if rc != 0:
            problems.append("lock held %.0f s: exit %d %s" % (hold, rc, err.strip()[-200:]))
    else:
        if rc != 1:
            problems.append("lock held %.0f s: exit %d, expected 1" % (hold, rc))
        named = ("SNP_500.txt" if snp else "profile A") in err
        if not named or str(os.getpid()) not in err:
            problems.append("the refusal does not name the lock and its holder %d: %s" % (os.getpid(), err.strip()[-200:]))
        if after != before:
            problems.append("stored files though refused")
        if took > 4.5 and not wait:
            problems.append("waited %.1f s" % took)
    time.sleep(max(0, hold - took) + 0.1)
    repro = "flock %s for %.0f s, meanwhile morv-cli --home H %s %s" % (
        os.path.relpath(lock, home), hold, " ".join(c.COMMON), " ".join(args).replace(home, "H"))
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "lock held %s %.0fs%s#%d" % (
        "snp" if snp else "profile", hold, " --while-in-use" if wait else "", seq),
            "held": not problems, "problems": problems, "repro": repro, "home": home if problems else None}


def window_held(seq):
    """A profile held open as the main window holds it (a shared lock on Profiles/..A.open with
    its process id): a calculation is refused naming that process, or with --while-in-use runs."""
    home = c.copy_home("windowheld")
    wait = seq % 2 == 1
    hold = os.path.join(home, "Profiles", "..A.open")
    fd = os.open(hold, os.O_RDWR | os.O_CREAT, 0o644)
    fcntl.flock(fd, fcntl.LOCK_SH)
    os.ftruncate(fd, 0)
    os.write(fd, b"%d\n" % os.getpid())
    args = [BEST, RECALC, EV][seq % 3] + (WAIT if wait else [])
    before = c.profile_state(home)
    rc, out, err = c.run(home, args)
    after = c.profile_state(home)
    os.close(fd)
    problems = []
    if wait:
        if rc != 0:
            problems.append("with --while-in-use: exit %d %s" % (rc, err.strip()[-200:]))
    else:
        if rc != 1:
            problems.append("exit %d, expected 1" % rc)
        if str(os.getpid()) not in err:
            problems.append("the refusal does not name the holder %d: %s" % (os.getpid(), err.strip()[-200:]))
        if after != before:
            problems.append("stored files though refused")
    repro = "flock -s Profiles/..A.open (holding its pid), meanwhile morv-cli --home H %s %s" % (
        " ".join(c.COMMON), " ".join(args))
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "window holds A: %s%s#%d" % (args[0], " --while-in-use" if wait else "", seq),
            "held": not problems, "problems": problems, "repro": repro, "home": home if problems else None}


def record_pair(seq):
    """Two records at once on one profile, on two days or on one: the file holds both days (one
    day: one line, the capital of either), never a line lost or half-written."""
    home = c.copy_home("records")
    rnd = c.rng(seq, "records")
    same_day = seq % 3 == 0
    days = ["10.12.2026", "10.12.2026" if same_day else "15.12.2026"]
    stocks = ["111111.11", "222222.22"]
    delay = rnd.uniform(0, 0.02)
    p1 = c.start(home, ["record", "--profile", "A", "--stocks", stocks[0], "--date", days[0]])
    time.sleep(delay)
    rc2, out2, err2 = c.run(home, ["record", "--profile", "A", "--stocks", stocks[1], "--date", days[1]])
    out1, err1 = p1.communicate()
    problems = []
    if p1.returncode != 0 or rc2 != 0:
        problems.append("exits %d, %d: %s" % (p1.returncode, rc2, (err1 + err2).strip()[-300:]))
    lines = open(c.records_path(home), "rb").read().decode(errors="replace").splitlines()
    want_first = ["01.03.2027 1020000.00", "01.06.2027 930000.00"]
    if same_day:
        ok = lines in (["10.12.2026 %s" % s] + want_first for s in stocks)
    else:
        ok = lines == ["10.12.2026 111111.11", "15.12.2026 222222.22"] + want_first
    if not ok:
        problems.append("RecordedCapital.txt holds %s" % lines)
    rc, out, err = c.run(home, ["status", "--profile", "A"])
    if rc != 0:
        problems.append("status afterwards: %d %s" % (rc, err.strip()[-200:]))
    if c.temporaries(home):
        problems.append("temporaries left: %s" % c.temporaries(home))
    repro = "record --stocks %s --date %s & sleep %.3f; record --stocks %s --date %s" % (
        stocks[0], days[0], delay, stocks[1], days[1])
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "record pair%s#%d" % (" one day" if same_day else "", seq),
            "held": not problems, "problems": problems, "repro": repro, "home": home if problems else None}


def record_during_ev(seq):
    """record while ev runs on the same profile: both succeed; the plan is ev's, the capital kept."""
    home = c.copy_home("recordev")
    rnd = c.rng(seq, "recordev")
    p1 = c.start(home, EV)
    time.sleep(rnd.uniform(0, 0.25))
    rc, out, err = c.run(home, ["record", "--profile", "A", "--stocks", "500000", "--date", "18.12.2026"])
    out1, err1 = p1.communicate()
    problems = []
    if p1.returncode != 0 or rc != 0:
        problems.append("exits ev %d, record %d: %s" % (p1.returncode, rc, (err1 + err).strip()[-300:]))
    lines = open(c.records_path(home), "rb").read().decode(errors="replace").splitlines()
    if lines[:1] != ["18.12.2026 500000.00"] or len(lines) != 3:
        problems.append("RecordedCapital.txt holds %s" % lines)
    rc, out, err = c.run(home, ["status", "--profile", "A", "--json"])
    if rc != 0:
        problems.append("status afterwards: %d %s" % (rc, err.strip()[-200:]))
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "record during ev#%d" % seq, "held": not problems,
            "problems": problems, "repro": "ev --profile A & record --profile A --stocks 500000 --date 18.12.2026",
            "home": home if problems else None}


def window_reads(seq):
    """While a window holds the profile open, the commands that only read it (status, explain,
    replay, replay --crises) run, and record keeps its capital: none of them calculates into it."""
    home = c.copy_home("windowreads")
    hold = os.path.join(home, "Profiles", "..A.open")
    fd = os.open(hold, os.O_RDWR | os.O_CREAT, 0o644)
    fcntl.flock(fd, fcntl.LOCK_SH)
    os.ftruncate(fd, 0)
    os.write(fd, b"%d\n" % os.getpid())
    args = [["status", "--profile", "A"], ["explain", "--profile", "A", "--sims", "200"],
            ["replay", "--profile", "A", "--crises"],
            ["record", "--profile", "A", "--stocks", "800000", "--date", "19.12.2026"]][seq % 4]
    before = c.profile_state(home)
    rc, out, err = c.run(home, args)
    os.close(fd)
    problems = []
    if rc != 0:
        problems.append("exit %d while the window holds A: %s" % (rc, err.strip()[-200:]))
    if c.profile_state(home) != before:
        problems.append("the profile's files changed")
    if args[0] == "record" and rc == 0 and b"19.12.2026 800000.00" not in open(c.records_path(home), "rb").read():
        problems.append("record exit 0 but the capital is not in RecordedCapital.txt")
    if not problems:
        c.cleanup(home)
    return {"category": "twoproc", "trial": "window holds A: %s#%d" % (" ".join(args[:1] + args[3:4]), seq),
            "held": not problems, "problems": problems,
            "repro": "flock -s Profiles/..A.open, meanwhile morv-cli --home H %s %s" % (" ".join(c.COMMON), " ".join(args)),
            "home": home if problems else None}


def trials(n):
    orders()
    return ([(calc_pair, (i,)) for i in range(n * 2)] + [(import_pair, (i,)) for i in range(n)]
            + [(while_held, (i,)) for i in range(n)] + [(lock_held, (i,)) for i in range(max(8, n // 2))] + [(window_held, (i,)) for i in range(max(6, n // 2))]
            + [(record_pair, (i,)) for i in range(n)] + [(record_during_ev, (i,)) for i in range(max(4, n // 2))]
            + [(window_reads, (i,)) for i in range(max(8, n // 2))])
