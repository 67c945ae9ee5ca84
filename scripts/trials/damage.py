"""Damaged files: each case damages one file of a fresh home at a random place, then runs the
commands a user would and checks that each is refused naming the file (and the line or key),
or opens as the README says. Never advice from damaged data; never "remove the folder" for a
folder whose profile.ini exists."""
import json
import os
import re
import shutil
import subprocess

import common as c
import kills

GARBAGE = ["garbage here", "Date=xx.13.2001; Close=abc;", "1=2=3", "\x01\x02\x7f", "=",
           "NumSim=", "  :  ", "9999999999999999999999=1", "nan", "-1"]


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def cut_before_last_line(path, rnd):
    data = open(path, "rb").read()
    last = data.rstrip(b"\r\n").rfind(b"\n")
    at = rnd.randint(0, max(0, last))
    with open(path, "wb") as f:
        f.write(data[:at])
    return "cut to %d of %d bytes" % (at, len(data))


def cut_in_close(path, rnd):
    """Cuts a line of SNP_500.txt inside its date or close. (A cut after the close's ";" is
    read as the whole day: the other fields are derived from the closes.)"""
    data = open(path, "rb").read()
    starts = [0] + [i + 1 for i, b in enumerate(data) if b == 10 and i + 1 < len(data)]
    line = rnd.randrange(len(starts))
    begin = starts[line]
    close_end = data.index(b";", data.index(b"Close=", begin))
    at = rnd.randint(begin + 1, close_end)
    with open(path, "wb") as f:
        f.write(data[:at])
    return "cut to %d of %d bytes, inside the date or close of line %d" % (at, len(data), line + 1)


def garbage_line(path, rnd, first=0):
    lines = lines_of(path)
    n = len([l for l in lines if l.strip()])
    i = rnd.randint(first, n - 1)
    g = rnd.choice(GARBAGE)
    lines[i] = g.encode() + (b"\r" if lines[i].endswith(b"\r") else b"")
    write_lines(path, lines)
    return "line %d replaced by %r" % (i + 1, g)


def prof(home, *p):
    return os.path.join(home, "Profiles", "A", *p)


# Each case: (damage(home, rnd) -> description, the file named, checks).
# A check is (command, expectation): "refuse" (exit 1, stderr names the file and a line or
# key, nothing stored, no advice), "refuse-or-open" (as "refuse", or exit 0 saying so on
# stderr), "repair" (exit 0 and the table whole afterwards), "same" (exit 0, the same files as
# an undamaged run).
ADVISE = ["advise", "--profile", "A"]
EV = c.COMMANDS["ev"]
BEST = c.COMMANDS["best-ratio"]
RECALC = c.COMMANDS["recalc-risks"]
IMPORT = ["import-closes", "CLOSES"]


def kills_newest(home):
    return c.newest_ratio(prof(home))


def snp_swap(home, rnd):
    p = os.path.join(home, "SNP_500.txt")
    lines = lines_of(p)
    i = rnd.randint(0, len([l for l in lines if l.strip()]) - 2)
    lines[i], lines[i + 1] = lines[i + 1], lines[i]
    write_lines(p, lines)
    return "lines %d and %d swapped" % (i + 1, i + 2)


def snp_repeat(home, rnd):
    p = os.path.join(home, "SNP_500.txt")
    lines = lines_of(p)
    i = rnd.randint(0, len([l for l in lines if l.strip()]) - 1)
    lines.insert(i + 1, lines[i])
    write_lines(p, lines)
    return "line %d repeated" % (i + 1)


def snp_future(home, rnd):
    p = os.path.join(home, "SNP_500.txt")
    lines = lines_of(p)
    n = len([l for l in lines if l.strip()])
    day = rnd.choice(["22.12.2026", "24.12.2026", "04.01.2027", "01.01.2030"])
    lines[n - 1] = re.sub(rb"Date=[0-9.]+", b"Date=" + day.encode(), lines[n - 1])
    write_lines(p, lines)
    return "the last day (line %d) set to %s, after today %s" % (n, day, c.TODAY)


def group_file(home, rnd):
    names = sorted(os.listdir(os.path.join(home, "Prices")))
    return os.path.join(home, "Prices", rnd.choice(names), "price_i.txt")


def group_short(home, rnd):
    p = group_file(home, rnd)
    k = rnd.randint(1, 99)
    lines = lines_of(p)
    write_lines(p, lines[:k] + [b""])
    return "%s cut to %d lines" % (os.path.relpath(p, home), k)


def group_garbage(home, rnd):
    p = group_file(home, rnd)
    return os.path.relpath(p, home) + ": " + garbage_line(p, rnd)


def death_garbage(home, rnd):
    age = 66  # the table of profile A's age today, the one its calculations read
    p = os.path.join(home, "Prob_Death", "%d).txt" % age)
    return os.path.relpath(p, home) + ": " + garbage_line(p, rnd)


STATUS = ["status", "--profile", "A"]
EXPLAIN = ["explain", "--profile", "A", "--sims", "200"]
CRISES = ["replay", "--profile", "A", "--crises"]
RECORD = ["record", "--profile", "A", "--stocks", "1000", "--date", "20.12.2026"]


def cut_inside_a_line(path, rnd):
    """Cuts the file inside one of its lines (a cut right after a line end leaves whole lines)."""
    data = open(path, "rb").read()
    inside = [i for i in range(1, len(data)) if data[i - 1:i] not in (b"\r", b"\n")]
    at = rnd.choice(inside)
    with open(path, "wb") as f:
        f.write(data[:at])
    return "cut to %d of %d bytes, inside a line" % (at, len(data))


def nul_byte(path, rnd):
    data = open(path, "rb").read()
    at = rnd.randint(0, len(data))
    with open(path, "wb") as f:
        f.write(data[:at] + b"\x00" + data[at:])
    return "a NUL byte at %d of %d bytes" % (at, len(data))


def huge_number(path, rnd, bigs=(b"1e400", b"9" * 400, b"1e13", b"-0.01")):
    """A number of the file (a wealth, a share run out, a capital) made one no amount can be."""
    lines = lines_of(path)
    spots = [(i, m) for i, l in enumerate(lines) for m in re.finditer(rb"(?<=[ =])[0-9]+\.[0-9]+", l)]
    i, m = rnd.choice(spots)
    big = rnd.choice(list(bigs))
    lines[i] = lines[i][:m.start()] + big + lines[i][m.end():]
    write_lines(path, lines)
    return "line %d: %r replaced by %r" % (i + 1, m.group(0), big[:12])


def plan_years_swapped(path, rnd):
    lines = lines_of(path)
    years = [i for i in range(4, len(lines)) if lines[i].strip()]
    i = rnd.randint(years[0], years[-1] - 1)
    lines[i], lines[i + 1] = lines[i + 1], lines[i]
    write_lines(path, lines)
    return "year lines %d and %d swapped" % (i + 1, i + 2)


def records_swapped(path, rnd):
    lines = lines_of(path)
    lines[0], lines[1] = lines[1], lines[0]
    write_lines(path, lines)
    return "lines 1 and 2 swapped"


def folder_instead(path, rnd):
    os.remove(path)
    os.mkdir(path)
    if rnd.random() < 0.5:
        open(os.path.join(path, "inside.txt"), "w").write("x\n")
    return "a folder in place of the file"


def plan_file(home):
    return c.plan_path(home)


CASES = {
    "profile.ini cut": (lambda h, r: cut_before_last_line(prof(h, "profile.ini"), r), "profile.ini",
                        [(ADVISE, "refuse"), (EV, "refuse"), (BEST, "refuse"), (RECALC, "refuse")]),
    "profile.ini garbage": (lambda h, r: garbage_line(prof(h, "profile.ini"), r, 1), "profile.ini",
                            [(ADVISE, "refuse"), (BEST, "refuse"), (RECALC, "refuse")]),
    "table cut": (lambda h, r: cut_before_last_line(prof(h, "TableDayRisk.txt"), r), "TableDayRisk.txt",
                  [(ADVISE, "refuse-or-open"), (EV, "refuse"), (BEST, "refuse"), (RECALC, "repair")]),
    "table missing": (lambda h, r: os.remove(prof(h, "TableDayRisk.txt")) or "removed", "TableDayRisk.txt",
                      [(ADVISE, "refuse-or-open"), (EV, "refuse-or-open"), (BEST, "refuse"),
                       (RECALC, "repair")]),
    "table garbage": (lambda h, r: garbage_line(prof(h, "TableDayRisk.txt"), r), "TableDayRisk.txt",
                      [(ADVISE, "refuse-or-open"), (EV, "refuse"), (BEST, "refuse"), (RECALC, "repair")]),
    "ratio cut": (lambda h, r: cut_before_last_line(kills_newest(h), r), "Archive Ratio",
                  [(ADVISE, "refuse"), (EV, "refuse")]),
    "ratio garbage": (lambda h, r: garbage_line(kills_newest(h), r), "Archive Ratio",
                      [(ADVISE, "refuse"), (EV, "refuse")]),
    "SNP garbage": (lambda h, r: garbage_line(os.path.join(h, "SNP_500.txt"), r), "SNP_500.txt",
                    [(ADVISE, "refuse"), (IMPORT, "refuse")]),
    "SNP cut inside a close": (lambda h, r: cut_in_close(os.path.join(h, "SNP_500.txt"), r), "SNP_500.txt",
                              [(ADVISE, "refuse"), (IMPORT, "refuse")]),
    "SNP out of order": (snp_swap, "SNP_500.txt", [(ADVISE, "refuse"), (IMPORT, "refuse")]),
    "SNP repeated day": (snp_repeat, "SNP_500.txt", [(ADVISE, "refuse"), (IMPORT, "refuse")]),
    "SNP day after today": (snp_future, "SNP_500.txt", [(ADVISE, "refuse"), (IMPORT, "refuse")]),
    "group under 100 lines": (group_short, "price_i.txt", [(BEST, "refuse"), (EV, "refuse")]),
    "group garbage": (group_garbage, "price_i.txt", [(BEST, "refuse"), (EV, "refuse"), (EXPLAIN, "refuse")]),
    "all-days series garbage": (lambda h, r: garbage_line(os.path.join(h, "price_i.txt"), r), "price_i.txt",
                                [(CRISES, "refuse")]),
    "mortality garbage": (death_garbage, "Prob_Death", [(RECALC, "refuse")]),
    # The plan an ev run keeps and the capitals record keeps: status reads both, record the
    # capitals before it adds one (and never writes over a file it could not read).
    "plan cut": (lambda h, r: cut_inside_a_line(plan_file(h), r), "Plan 21.12.2026.txt", [(STATUS, "refuse")]),
    "plan garbage": (lambda h, r: garbage_line(plan_file(h), r), "Plan 21.12.2026.txt", [(STATUS, "refuse")]),
    "plan NUL byte": (lambda h, r: nul_byte(plan_file(h), r), "Plan 21.12.2026.txt", [(STATUS, "refuse")]),
    "plan huge number": (lambda h, r: huge_number(plan_file(h), r, (b"1e400", b"9" * 400, b"-0.01")), "Plan 21.12.2026.txt", [(STATUS, "refuse")]),
    "plan years out of order": (lambda h, r: plan_years_swapped(plan_file(h), r), "Plan 21.12.2026.txt",
                                [(STATUS, "refuse")]),
    "plan a folder": (lambda h, r: folder_instead(plan_file(h), r), "Plan 21.12.2026.txt", [(STATUS, "refuse")]),
    "records cut": (lambda h, r: cut_inside_a_line(c.records_path(h), r), "RecordedCapital.txt",
                    [(STATUS, "refuse"), (RECORD, "refuse")]),
    "records garbage": (lambda h, r: garbage_line(c.records_path(h), r), "RecordedCapital.txt",
                        [(STATUS, "refuse"), (RECORD, "refuse")]),
    "records NUL byte": (lambda h, r: nul_byte(c.records_path(h), r), "RecordedCapital.txt",
                         [(STATUS, "refuse"), (RECORD, "refuse")]),
    "records huge number": (lambda h, r: huge_number(c.records_path(h), r), "RecordedCapital.txt",
                            [(STATUS, "refuse"), (RECORD, "refuse")]),
    "records out of order": (lambda h, r: records_swapped(c.records_path(h), r), "RecordedCapital.txt",
                             [(STATUS, "refuse"), (RECORD, "refuse")]),
    "records a folder": (lambda h, r: folder_instead(c.records_path(h), r), "RecordedCapital.txt",
                         [(STATUS, "refuse"), (RECORD, "refuse")]),
}


# Damages that have no line to name: a missing file, a series too short.
NO_LINE = {"TableDayRisk.txt missing": r"TableDayRisk.txt", "short": r"holds \d+ days",
           "folder": r"is not a regular file"}


def check(home, args, expect, named, notes, no_line=None):
    """Runs one command on the damaged home; returns the problems found (and adds to notes
    what held but is worth a word)."""
    problems = []
    before = (c.profile_state(home), c.digest(os.path.join(home, "SNP_500.txt")), c.plan_state(home))
    args = [os.path.join(home, kills.IMPORT_FILE) if a == "CLOSES" else a for a in args]
    rc, out, err = c.run(home, args)
    after = (c.profile_state(home), c.digest(os.path.join(home, "SNP_500.txt")), c.plan_state(home))
    if re.search(r"[\x00-\x08\x0b-\x1f\x7f]", err):
        problems.append("%s: stderr holds control bytes, which cut or garble the message: %r" % (
            " ".join(args), err.strip()[-200:]))
    cmd = " ".join(args).replace(home, "H")
    def names(text):
        return named in text and (re.search(no_line or r"line \d+", text)
                                  or re.search(r"\b[A-Z][A-Za-z]+\b.*(key|missing)", text))
    says = names(err) or names(out)
    if says and not names(err) and rc != 0:
        notes.append("%s: the file and line are named on stdout only; stderr: %s" % (cmd, err.strip()[-120:]))
    if "remove" in err.lower() and os.path.exists(prof(home, "profile.ini")):
        problems.append("%s: says remove for a folder with profile.ini: %s" % (cmd, err.strip()[:200]))
    if expect in ("refuse", "refuse-or-open"):
        if expect == "refuse-or-open" and rc == 0:
            if named not in err:
                problems.append("%s: opened without saying %s is damaged" % (cmd, named))
            return problems
        if rc != 1:
            problems.append("%s: exit %d, expected 1 (%s)" % (cmd, rc, err.strip()[:200]))
        if not says:
            problems.append("%s: stderr does not name %s and a line: %s" % (cmd, named, err.strip()[:300]))
        if "UPRO percent" in out:
            problems.append("%s: gave advice from damaged data" % cmd)
        if after != before:
            problems.append("%s: stored files after refusing" % cmd)
    elif expect == "repair":
        if rc != 0:
            problems.append("%s: exit %d, expected the table made again (%s)" % (cmd, rc, err.strip()[:200]))
        elif c.table_check(home):
            problems.append("%s: table still damaged: %s" % (cmd, c.table_check(home)))
    return problems


def trial(case, seq):
    damage, named, checks = CASES[case]
    home = c.copy_home("damage")
    kills.write_closes(os.path.join(home, kills.IMPORT_FILE))
    rnd = c.rng(seq, case)
    what = damage(home, rnd)
    saved = os.path.join(os.path.dirname(home), "damaged")
    shutil.copytree(home, saved, symlinks=True)
    problems, notes = [], []
    for args, expect in checks:
        no_line = {"table missing": NO_LINE["TableDayRisk.txt missing"],
                   "group under 100 lines": NO_LINE["short"], "plan a folder": NO_LINE["folder"],
                   "records a folder": NO_LINE["folder"]}.get(case)
        problems += check(home, args, expect, named, notes, no_line=no_line)
    repro = "%s: %s; then %s" % (case, what, " | ".join(
        "morv-cli --home H %s %s" % (" ".join(c.COMMON), " ".join(a)) for a, _ in checks))
    if not problems:
        c.cleanup(home)
    return {"category": "damage", "trial": "%s#%d" % (case, seq), "held": not problems,
            "problems": problems, "notes": notes, "repro": repro, "home": saved if problems else None}


# Cases that are not random damages of one file.

def stray_price_file(seq):
    """A price_i.txt in the working folder is not read: the run equals one without it."""
    old_a, new, _, _, _ = kills.expected("best-ratio")
    home = c.copy_home("stray")
    cwd = os.path.join(os.path.dirname(home), "cwd")
    os.makedirs(cwd)
    with open(os.path.join(cwd, "price_i.txt"), "w") as f:
        f.write(["garbage\n", "01.01.2000\t2\t3\n" * 200, ""][seq % 3])
    problems = []
    rc, out, err = c.run(home, BEST, cwd=cwd)
    if rc != 0 or c.profile_state(home) != new:
        problems.append("best-ratio from a folder with a stray price_i.txt: rc %d, state %s, expected %s: %s"
                        % (rc, c.profile_state(home), new, err.strip()[:200]))
    r1 = c.run(home, ["replay", "--profile", "A"], cwd=cwd)
    r2 = c.run(home, ["replay", "--profile", "A"])
    if r1[:2] != r2[:2]:
        problems.append("replay differs in a folder with a stray price_i.txt (rc %d/%d)" % (r1[0], r2[0]))
    if not problems:
        c.cleanup(home)
    return {"category": "damage", "trial": "stray price_i.txt#%d" % seq, "held": not problems,
            "problems": problems, "repro": "cd a folder holding a price_i.txt (%s); morv-cli --home H %s best-ratio --profile A"
            % (["garbage", "200 good lines", "empty"][seq % 3], " ".join(c.COMMON)), "home": home if problems else None}


def copied_ratio(seq):
    """A profile copied with cp -r (new file times) keeps its newest run by name."""
    home = c.copy_home("copied")
    c.run(home, BEST)  # a second ratio file, newer by name
    pdir = prof(home)
    names = sorted(os.listdir(os.path.join(pdir, "Archive Ratio")))
    rc0, out0, _ = c.run(home, ADVISE + ["--json"])
    want = json.loads(out0)["shares_percent"] if rc0 == 0 else None
    copy = os.path.join(home, "Profiles", "A%d" % seq)
    subprocess.run(["cp", "-r", pdir, copy], check=True)
    # The oldest file of the copy is the newest by time, and holds other shares.
    oldest = os.path.join(copy, "Archive Ratio", names[0])
    with open(oldest, "w") as f:
        f.write("".join("%3d:  %.2f\r\n" % (i, 50.0) for i in range(1, 24)))
    os.utime(oldest, None)
    problems = []
    rc, out, err = c.run(home, ["advise", "--profile", "A%d" % seq, "--json"])
    got = json.loads(out)["shares_percent"] if rc == 0 else None
    if rc != 0 or got != want:
        problems.append("advise of the copy: rc %d, shares %s, expected %s: %s" % (rc, got, want, err.strip()[:200]))
    if not problems:
        c.cleanup(home)
    return {"category": "damage", "trial": "cp -r ratio#%d" % seq, "held": not problems,
            "problems": problems, "repro": "best-ratio on A; cp -r Profiles/A Profiles/A%d; rewrite the copy's oldest ratio file with 50.00s; advise --profile A%d --json"
            % (seq, seq), "home": home if problems else None}


def as_nobody(home):
    subprocess.run(["chown", "-R", "65534:65534", os.path.dirname(home)], check=True)
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def mode000(seq):
    """A folder that cannot be read is refused with what the system said (run as nobody)."""
    home = c.copy_home("mode000")
    kind = seq % 6
    target = [prof(home), prof(home, "Archive Ratio"), os.path.join(home, "Profiles"),
              prof(home, "Archive Tables"), prof(home, "Plans"), c.records_path(home)][kind]
    prefix = as_nobody(home)
    os.chmod(target, 0)
    os.chmod(os.path.dirname(home), 0o755)
    problems = []
    cmds = {3: [BEST, RECALC], 4: [STATUS], 5: [STATUS, RECORD]}.get(kind, [ADVISE, BEST])
    for args in cmds:
        rc, out, err = c.run(home, args, prefix=prefix)
        if kind == 3 and args is BEST:
            continue  # best-ratio does not store into Archive Tables
        if rc != 1:
            problems.append("%s: exit %d, expected 1" % (" ".join(args), rc))
        if "ermission denied" not in err and "cannot be written" not in err:
            problems.append("%s: stderr does not say what the system said: %s" % (" ".join(args), err.strip()[:200]))
        if "remove" in err.lower():
            problems.append("%s: says remove: %s" % (" ".join(args), err.strip()[:200]))
        if "UPRO percent" in out:
            problems.append("%s: gave advice" % " ".join(args))
    os.chmod(target, 0o755)
    repro = "chmod 000 %s; setpriv --reuid=65534 --regid=65534 --clear-groups morv-cli --home H ... %s" % (
        os.path.relpath(target, home), " / ".join(" ".join(a) for a in cmds))
    if not problems:
        c.cleanup(home)
    return {"category": "damage", "trial": "mode 000 %s#%d" % (os.path.relpath(target, home), seq),
            "held": not problems, "problems": problems, "repro": repro, "home": home if problems else None}


def lock_link(seq):
    """A lock file that is a link (symbolic, dangling or a second name) is refused, never followed."""
    home = c.copy_home("locklink")
    kills.write_closes(os.path.join(home, kills.IMPORT_FILE))
    kind = ["symlink", "dangling", "hardlink"][seq % 3]
    which = ["profile", "snp"][(seq // 3) % 2]
    lock = os.path.join(home, "Profiles", ".A.lock") if which == "profile" else os.path.join(home, ".SNP_500.txt.lock")
    victim = os.path.join(os.path.dirname(home), "victim.txt")
    if os.path.lexists(lock):
        os.remove(lock)
    if kind != "dangling":
        with open(victim, "w") as f:
            f.write("keep me\n")
    if kind == "hardlink":
        os.link(victim, lock)
    else:
        os.symlink(victim, lock)
    args = BEST if which == "profile" else ["import-closes", os.path.join(home, kills.IMPORT_FILE)]
    before = (c.profile_state(home), c.digest(os.path.join(home, "SNP_500.txt")))
    rc, out, err = c.run(home, args)
    after = (c.profile_state(home), c.digest(os.path.join(home, "SNP_500.txt")))
    problems = []
    if rc != 1:
        problems.append("exit %d, expected 1" % rc)
    if os.path.basename(lock) not in err:
        problems.append("stderr does not name the lock: %s" % err.strip()[:200])
    if after != before:
        problems.append("stored files though the lock was refused")
    if kind == "dangling" and os.path.exists(victim):
        problems.append("created the link's target")
    if kind != "dangling" and open(victim).read() != "keep me\n":
        problems.append("wrote into the link's target")
    repro = "%s %s -> victim.txt; morv-cli --home H %s %s" % (kind, os.path.relpath(lock, home), " ".join(c.COMMON),
                                                             " ".join(args).replace(home, "H"))
    if not problems:
        c.cleanup(home)
    return {"category": "damage", "trial": "lock %s %s#%d" % (which, kind, seq), "held": not problems,
            "problems": problems, "repro": repro, "home": home if problems else None}


# Values of profile.ini outside their domain, with the commands that read them; the
# TargetRisk ones are percents the engine refuses (outside 1 to 99) though they parse.
OUT_OF_DOMAIN = [(kv, args) for kv in ("NumSim=0", "NumSim=-5", "BusinessDaysLeft=-1",
                                       "BusinessDaysLeft=99999", "TodayDayLeft=99999",
                                       "StocksCapital=-5", "UPROBankr=0")
                 for args in (BEST, RECALC, EV)] + [
                 ("TargetRisk=0", RECALC), ("TargetRisk=100", RECALC), ("TargetRisk=0.5", RECALC),
                 ("TargetRisk=99.5", RECALC)]


def ini_domain(i):
    """A calculation on a profile.ini holding a value outside its domain is refused, and stores
    nothing (neither the calculation nor the value made right)."""
    kv, args = OUT_OF_DOMAIN[i % len(OUT_OF_DOMAIN)]
    home = c.copy_home("domain")
    p = prof(home, "profile.ini")
    key = kv.split("=")[0]
    text = open(p).read()
    with open(p, "w") as f:
        f.write(re.sub(r"(?m)^%s=.*$" % key, kv, text))
    before = c.profile_state(home)
    rc, out, err = c.run(home, args)
    after = c.profile_state(home)
    problems = []
    if rc != 1:
        problems.append("exit %d, expected 1" % rc)
    if after != before:
        now = re.search(r"(?m)^%s=.*$" % key, open(p).read())
        problems.append("stored files (profile.ini now holds %s)" % (now.group(0).strip() if now else "no " + key))
    if not problems:
        c.cleanup(home)
    return {"category": "damage", "trial": "profile.ini %s, %s" % (kv, args[0]), "held": not problems,
            "problems": problems, "repro": "set %s in Profiles/A/profile.ini; morv-cli --home H %s %s"
            % (kv, " ".join(c.COMMON), " ".join(args)), "home": home if problems else None}


def trials(n):
    for name in ("best-ratio",):
        kills.expected(name)
    jobs = [(trial, (case, i)) for case in CASES for i in range(n)]
    jobs += [(stray_price_file, (i,)) for i in range(max(3, n // 2))]
    jobs += [(copied_ratio, (i,)) for i in range(max(3, n // 2))]
    jobs += [(mode000, (i,)) for i in range(max(6, n // 2))]
    jobs += [(lock_link, (i,)) for i in range(max(6, n))]
    jobs += [(ini_domain, (i,)) for i in range(len(OUT_OF_DOMAIN))]
    return jobs
