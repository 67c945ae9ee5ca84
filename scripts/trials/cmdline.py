"""Bad command lines and bad files of closes: exit codes and messages as the README says,
nothing stored on refusal, the reason on stderr."""
import datetime
import os
import random
import re

import common as c

NEW = c.NEW_USER + ["--name", "B"]
# (name, arguments, accepted exit codes, stderr must match). "H" is the home.
ROWS = [
    ("profile twice", ["advise", "--profile", "A", "--profile", "A"], {2}, r"twice|more than once|again"),
    ("home twice", ["--home", "H", "advise", "--profile", "A"], {2}, r"--home"),
    ("today twice", ["--today", "20.12.2026", "advise", "--profile", "A"], {2}, r"--today"),
    ("seed twice", ["--seed", "8", "ev", "--profile", "A"], {2}, r"--seed"),
    ("threads twice", ["ev", "--profile", "A", "--threads", "3"], {2}, r"--threads"),
    ("sims twice", NEW + ["--sims", "2000"], {2}, r"--sims"),
    ("yes twice", ["recalc-risks", "--profile", "A", "--yes", "--yes"], {2}, r"--yes"),
    ("json twice", ["advise", "--profile", "A", "--json", "--json"], {2}, r"--json"),
    ("plot twice", ["ev", "--profile", "A", "--plot", "H/a.png", "--plot", "H/b.png"], {2}, r"--plot"),
    ("while-in-use twice", ["best-ratio", "--profile", "A", "--while-in-use", "--while-in-use"], {2}, r"--while-in-use"),
    ("two closes files", ["import-closes", "H/closes.csv", "H/closes.csv"], {2}, r"."),
    ("unknown option", ["advise", "--profile", "A", "--frobnicate"], {2}, r"--frobnicate"),
    ("option of another subcommand", ["best-ratio", "--profile", "A", "--sims", "1000"], {2}, r"--sims"),
    ("option in the wrong case", ["advise", "--Profile", "A"], {2}, r"--Profile"),
    ("unknown subcommand", ["adviseX", "--profile", "A"], {2}, r"adviseX"),
    ("missing value", ["advise", "--profile"], {2}, r"--profile"),
    ("no subcommand", [], {2}, r"."),
    ("threads 0", ["ev", "--profile", "A", "--threads", "0"], {2}, r"--threads"),
    ("threads text", ["ev", "--profile", "A", "--threads", "many"], {2}, r"--threads|many"),
    ("seed text", ["ev", "--profile", "A", "--seed", "x1"], {2}, r"--seed|x1"),
    ("today 31.02", ["advise", "--profile", "A", "--today", "31.02.2026"], {2}, r"31.02.2026"),
    ("today month 13", ["advise", "--profile", "A", "--today", "2026-13-01"], {2}, r"2026-13-01"),
    ("born 32.01", ["new-user", "--name", "B", "--born", "32.01.1960", "--sims", "1000"], {1, 2}, r"32.01.1960|born|birth"),
    ("risk 0", ["new-user", "--name", "B", "--born", "01.01.1960", "--risk", "0", "--sims", "1000",
                "--stocks", "1000000", "--expenses", "3000"], {1, 2}, r"[Rr]isk"),
    ("risk 100", ["new-user", "--name", "B", "--born", "01.01.1960", "--risk", "100", "--sims", "1000",
                  "--stocks", "1000000", "--expenses", "3000"], {1, 2}, r"[Rr]isk"),
    ("risk -5", ["new-user", "--name", "B", "--born", "01.01.1960", "--risk", "-5", "--sims", "1000"], {1, 2}, r"[Rr]isk|-5"),
    ("risk text", ["new-user", "--name", "B", "--born", "01.01.1960", "--risk", "five", "--sims", "1000"], {1, 2}, r"[Rr]isk|five"),
    ("risk 90", ["new-user", "--name", "B", "--born", "01.01.1960", "--risk", "90", "--sims", "1000",
                 "--stocks", "1000000", "--expenses", "3000"], {0, 1}, r""),
    ("sims 0", ["new-user", "--name", "B", "--born", "01.01.1960", "--sims", "0"], {1, 2}, r"."),
    ("plot into a missing folder", ["ev", "--profile", "A", "--plot", "/nonexistent/x.png"], {1}, r"/nonexistent"),
    ("plot onto /proc/version", ["ev", "--profile", "A", "--plot", "/proc/version"], {1}, r"/proc/version"),
    ("plot onto /dev/null", ["ev", "--profile", "A", "--plot", "/dev/null"], {1}, r"/dev/null"),
    ("plot onto a folder", ["recalc-risks", "--profile", "A", "--yes", "--plot", "H"], {1}, r"."),
    ("recalc plot into a missing folder", ["recalc-risks", "--profile", "A", "--yes", "--plot", "/nonexistent/x.png"],
     {1}, r"/nonexistent"),
    ("missing profile", ["ev", "--profile", "Nobody"], {1}, r"Nobody"),
    ("profile with a slash", ["ev", "--profile", "../A"], {1, 2}, r"\.\./A|name"),
    ("new user of an existing name", NEW[:-1] + ["A"], {1}, r"exists"),
    ("screen name beginning with a dot", NEW[:-1] + [".hidden"], {1, 2}, r"\.hidden|\."),
    ("screen name with a slash", NEW[:-1] + ["a/b"], {1, 2}, r"a/b|/"),
    ("empty screen name", NEW[:-1] + [""], {1, 2}, r"."),
    # record, explain, status and replay --crises
    ("record stocks 1e400", ["record", "--profile", "A", "--stocks", "1e400"], {2}, r"--stocks"),
    ("record stocks 1e300", ["record", "--profile", "A", "--stocks", "1e300"], {2}, r"--stocks"),
    ("record stocks 1e13", ["record", "--profile", "A", "--stocks", "1e13"], {2}, r"--stocks"),
    ("record stocks 12,5", ["record", "--profile", "A", "--stocks", "12,5"], {2}, r"--stocks"),
    ("record stocks nan", ["record", "--profile", "A", "--stocks", "nan"], {2}, r"--stocks"),
    ("record stocks -1", ["record", "--profile", "A", "--stocks", "-1"], {2}, r"--stocks"),
    ("record stocks -0", ["record", "--profile", "A", "--stocks", "-0"], {0}, r""),
    ("record without stocks", ["record", "--profile", "A"], {2}, r"--stocks"),
    ("record stocks twice", ["record", "--profile", "A", "--stocks", "1", "--stocks", "2"], {2}, r"--stocks"),
    ("record date tomorrow", ["record", "--profile", "A", "--stocks", "1", "--date", "22.12.2026"], {1}, r"after today"),
    ("record date far ahead", ["record", "--profile", "A", "--stocks", "1", "--date", "9999-12-31"], {1}, r"after today"),
    ("record date 31.02", ["record", "--profile", "A", "--stocks", "1", "--date", "31.02.2026"], {2}, r"--date"),
    ("record date two-digit year", ["record", "--profile", "A", "--stocks", "1", "--date", "01.12.26"], {2}, r"--date"),
    ("record date before the plan", ["record", "--profile", "A", "--stocks", "1", "--date", "01.12.2026"], {0}, r""),
    ("record missing profile", ["record", "--profile", "Nobody", "--stocks", "1"], {1}, r"Nobody"),
    ("explain group 0", ["explain", "--profile", "A", "--group", "0"], {2}, r"--group"),
    ("explain group 24", ["explain", "--profile", "A", "--group", "24"], {2}, r"--group"),
    ("explain group -0", ["explain", "--profile", "A", "--group", "-0"], {2}, r"--group"),
    ("explain group 1.5", ["explain", "--profile", "A", "--group", "1.5"], {2}, r"--group"),
    ("explain sims 0", ["explain", "--profile", "A", "--sims", "0"], {2}, r"--sims"),
    ("explain sims huge", ["explain", "--profile", "A", "--sims", "99999999999999"], {2}, r"--sims"),
    ("explain sims 1e400", ["explain", "--profile", "A", "--sims", "1e400"], {2}, r"--sims"),
    ("explain plot onto /dev/null", ["explain", "--profile", "A", "--sims", "100", "--plot", "/dev/null"], {1}, r"/dev/null"),
    ("status plot into a missing folder", ["status", "--profile", "A", "--plot", "/nonexistent/s.png"], {1}, r"/nonexistent"),
    ("status missing profile", ["status", "--profile", "Nobody"], {1}, r"Nobody"),
    ("crises plot onto a folder", ["replay", "--profile", "A", "--crises", "--plot", "H"], {1}, r"."),
    ("crises twice", ["replay", "--profile", "A", "--crises", "--crises"], {2}, r"--crises"),
]


def long_name(rnd):
    n = rnd.choice([200, 240, 245, 247, 248, 249, 249, 250, 250, 251, 255, 256, 300])
    if rnd.random() < 0.3:
        return "é" * (n // 2), n
    return ("x" * n), n


def snapshot(home):
    """Everything a refused command must leave as it was."""
    tree = []
    for root, dirs, files in os.walk(home):
        dirs.sort()
        for f in sorted(files):
            p = os.path.join(root, f)
            if f.endswith(".lock") or f.endswith(".png"):
                continue
            tree.append((os.path.relpath(p, home), c.digest(p)))
    return tree


def run_row(home, name, args, codes, pattern, repro_extra=""):
    with open(os.path.join(home, "closes.csv"), "w") as f:
        f.write("Date,Close\n2001-01-02,1283.27\n2001-01-03,1290.00\n")
    args = [home if a == "H" else a.replace("H/", home + "/") for a in args]
    before = snapshot(home)
    # A row that tries a bad common option gives it alone, not beside the trials' own one.
    common = list(c.COMMON)
    if "twice" not in name:
        for opt in ("--today", "--threads", "--seed"):
            if opt in args and opt in common:
                i = common.index(opt)
                del common[i:i + 2]
    rc, out, err = c.run(home, args, common=common)
    after = snapshot(home)
    problems = []
    if rc not in codes:
        problems.append("exit %d, expected %s: %s" % (rc, sorted(codes), err.strip()[-200:]))
    if rc != 0:
        if not err.strip():
            problems.append("refused with nothing on stderr")
        elif pattern and not re.search(pattern, err):
            problems.append("stderr does not give the reason (%s): %s" % (pattern, err.strip()[-200:]))
        if out.strip() and rc == 2:
            problems.append("wrong command line, yet stdout holds: %s" % out.strip()[:100])
        if after != before:
            changed = sorted(set(after) ^ set(before))
            problems.append("stored files though refused: %s" % [p for p, _ in changed][:4])
    return rc, problems


def row_trial(i):
    name, args, codes, pattern = ROWS[i]
    home = c.copy_home("cmd")
    rc, problems = run_row(home, name, args, codes, pattern)
    if rc == 0 and name == "risk 90":
        r2 = c.run(home, ["advise", "--profile", "B"])
        if r2[0] != 0:
            problems.append("risk 90 stored but the profile does not open: %s" % r2[2].strip()[-200:])
    repro = "morv-cli --home H %s %s" % (" ".join(c.COMMON), " ".join(args))
    if not problems:
        c.cleanup(home)
    return {"category": "cmdline", "trial": name, "held": not problems, "problems": problems,
            "repro": repro, "home": home if problems else None}


def name_trial(seq):
    """A long screen name: refused with nothing stored, or a profile that works."""
    rnd = c.rng(seq, "name")
    name, n = long_name(rnd)
    home = c.copy_home("longname")
    before = snapshot(home)
    rc, out, err = c.run(home, c.NEW_USER + ["--name", name])
    problems = []
    if rc == 0:
        # The window holds an open profile with "Profiles/..<name>.open".
        if len(name.encode()) + 7 > 255:
            problems.append("stored a profile whose window hold file ..<name>.open would be %d bytes"
                            % (len(name.encode()) + 7))
        for args in (["advise", "--profile", name], ["best-ratio", "--profile", name]):
            r = c.run(home, args)
            if r[0] != 0:
                problems.append("%s after new-user exit 0: exit %d %s" % (args[0], r[0], r[2].strip()[-200:]))
    else:
        if snapshot(home) != before or c.temporaries(home):
            problems.append("refused (exit %d) but stored files" % rc)
        if not err.strip():
            problems.append("refused with nothing on stderr")
    if not problems:
        c.cleanup(home)
    return {"category": "cmdline", "trial": "screen name of %d bytes (%s) rc=%d" % (
        len(name.encode()), "é" if "é" in name else "x", rc), "held": not problems,
        "problems": problems, "repro": "morv-cli --home H new-user --name <%d bytes> ..." % len(name.encode()),
        "home": home if problems else None}


def empty_home(seq):
    d = c.fresh_dir("emptyhome")
    home = os.path.join(d, ["empty", "missing"][seq % 2])
    if seq % 2 == 0:
        os.mkdir(home)
    args = [["advise", "--profile", "A"], c.NEW_USER + ["--name", "B"], ["import-closes", "/dev/null"],
            ["ev", "--profile", "A"]][seq % 4]
    rc, out, err = c.run(home, args)
    problems = []
    if rc != 1:
        problems.append("exit %d, expected 1" % rc)
    if len(err.strip().splitlines()) != 1:
        problems.append("not one line on stderr: %r" % err[:300])
    if seq % 2 == 0 and os.listdir(home):
        problems.append("wrote into the empty folder: %s" % os.listdir(home))
    if seq % 2 == 1 and os.path.exists(home):
        problems.append("made the missing folder")
    if not problems:
        import shutil
        shutil.rmtree(d, ignore_errors=True)
    return {"category": "cmdline", "trial": "--home on a%s folder: %s" % (
        "n empty" if seq % 2 == 0 else " missing", args[0]), "held": not problems, "problems": problems,
        "repro": "morv-cli --home %s %s" % (["EMPTY", "MISSING"][seq % 2], " ".join(args)), "home": None}


# Files of closes against a modern history.

def modern_days(n, end=datetime.date(2026, 12, 11), close=6020.50, seed=5):
    rnd = random.Random(seed)
    days = []
    d = end
    while len(days) < n:
        if d.weekday() < 5:
            days.append(d)
        d -= datetime.timedelta(days=1)
    days.reverse()
    out = []
    for d in days:
        out.append((d, close))
        close = round(close * (1 + rnd.uniform(-0.015, 0.015)), 2)
    return out


def write_csv(path, rows, sep=",", comma=False):
    with open(path, "w") as f:
        f.write("Date%sClose\n" % sep)
        for d, v in rows:
            text = v if isinstance(v, str) else ("%.2f" % v)
            if comma:
                text = text.replace(".", ",")
            f.write("%s%s%s\n" % (d.isoformat(), sep, text))


def modern_home(tag):
    """A home whose history was replaced by 30 modern days ending 11.12.2026."""
    home = c.copy_home(tag)
    rows = modern_days(30)
    write_csv(os.path.join(home, "modern.csv"), rows)
    rc, out, err = c.run(home, ["import-closes", "--replace", os.path.join(home, "modern.csv")])
    assert rc == 0, err
    return home, rows


def closes_trial(kind, seq):
    rnd = c.rng(seq, kind)
    home, stored = modern_home("closes")
    last_day, last_close = stored[-1]
    new = [(d, v) for d, v in modern_days(8, end=datetime.date(2026, 12, 18),
                                          close=last_close, seed=seq)]
    new = [(d, v) for d, v in new if d > last_day]
    rows = [(last_day, last_close)] + new
    sep, comma = ",", False
    codes, pattern = {1}, r"line \d+"
    at = rnd.randint(1, len(rows) - 1)
    d, v = rows[at]
    if kind == "mistyped close":
        rows[at] = (d, "%d" % round(v * 100))          # 6020.50 typed as 602050
    elif kind == "decimal comma in a comma file":
        rows[at] = (d, ("%.2f" % v).replace(".", ","))
    elif kind == "change beyond 25 %":
        rows[at] = (d, rows[at - 1][1] * rnd.choice([1.26, 1.4, 0.74, 0.6]))
    elif kind == "another index":
        k = rnd.choice([1.006, 0.994, 1.05, 0.5])
        rows = [(d0, v0 * k) for d0, v0 in stored[-5:]] + [(d0, v0 * k) for d0, v0 in new]
        pattern = r"differ|stored"
    elif kind == "decimal commas in a ; file":      # a sound file: it must be read
        sep, comma, codes, pattern = ";", True, {0}, r""
    elif kind == "change within 25 %":              # a sound file
        rows[at] = (d, v * rnd.choice([1.2, 0.8]))
        for j in range(at + 1, len(rows)):
            rows[j] = (rows[j][0], rows[j][1] * (rows[at][1] / v))
        codes, pattern = {0}, r""
    elif kind == "close off by 0.4 %":              # within the tolerance of a stored day
        rows[0] = (last_day, last_close * 1.004)
        codes, pattern = {0}, r""
    path = os.path.join(home, "in.csv")
    write_csv(path, rows, sep, comma)
    before = snapshot(home)
    rc, out, err = c.run(home, ["import-closes", path])
    problems = []
    if rc not in codes:
        problems.append("exit %d, expected %s: %s" % (rc, sorted(codes), err.strip()[-300:]))
    if rc != 0:
        if pattern and not re.search(pattern, err, re.I):
            problems.append("stderr does not give the reason: %s" % err.strip()[-300:])
        if snapshot(home) != before:
            problems.append("stored files though refused")
    else:
        r = c.run(home, ["advise", "--profile", "A"])
        if r[0] != 0 and "cannot be opened" in r[2]:
            problems.append("advise after the import: %s" % r[2].strip()[-200:])
    repro = "history replaced by 30 days to 11.12.2026; import-closes of %s" % open(path).read().replace("\n", " | ")
    if not problems:
        c.cleanup(home)
    return {"category": "cmdline", "trial": "closes: %s#%d" % (kind, seq), "held": not problems,
            "problems": problems, "repro": repro, "home": home if problems else None}


CLOSES = ["mistyped close", "decimal comma in a comma file", "change beyond 25 %", "another index",
          "decimal commas in a ; file", "change within 25 %", "close off by 0.4 %"]


def json_plot_trial(i):
    """--json and --plot together: one JSON document on stdout, the picture written, exit 0."""
    import json
    args = [["replay", "--profile", "A", "--crises"], ["explain", "--profile", "A", "--sims", "200"],
            ["status", "--profile", "A"], ["replay", "--profile", "A"]][i % 4]
    home = c.copy_home("jsonplot")
    plot = os.path.join(home, "out." + ["png", "svg"][(i // 4) % 2])
    rc, out, err = c.run(home, args + ["--json", "--plot", plot])
    problems = []
    if rc != 0:
        problems.append("exit %d: %s" % (rc, err.strip()[-200:]))
    else:
        try:
            doc = json.loads(out)
            if doc.get("command") != args[0] or doc.get("profile") != "A":
                problems.append("the document begins %s" % out[:80])
            if args[-1] == "--crises" and "crises" not in doc:
                problems.append("no crises in the document")
        except ValueError as e:
            problems.append("stdout is not one JSON document (%s): %s" % (e, out[:120]))
        if not os.path.isfile(plot) or os.path.getsize(plot) < 100:
            problems.append("no picture at %s" % plot)
    if not problems:
        c.cleanup(home)
    return {"category": "cmdline", "trial": "--json --plot %s: %s" % (os.path.basename(plot), " ".join(args)),
            "held": not problems, "problems": problems,
            "repro": "morv-cli --home H %s %s --json --plot %s" % (" ".join(c.COMMON), " ".join(args), plot),
            "home": home if problems else None}


def no_plan_trial(i):
    """A profile with no plan yet: status refuses saying so, without touching a file; record,
    explain and replay --crises work."""
    import shutil
    home = c.copy_home("noplan")
    shutil.rmtree(os.path.join(home, "Profiles", "A", "Plans"))
    if i % 2:
        os.remove(c.records_path(home))
    before = snapshot(home)
    problems = []
    rc, out, err = c.run(home, ["status", "--profile", "A"] + (["--json"] if i % 2 else []))
    if rc != 1 or "keeps no plan" not in err or out.strip():
        problems.append("status without a plan: exit %d, stdout %r, stderr %s" % (rc, out[:80], err.strip()[-200:]))
    if snapshot(home) != before:
        problems.append("status stored files")
    for args in (["record", "--profile", "A", "--stocks", "5"], ["explain", "--profile", "A", "--sims", "100"],
                 ["replay", "--profile", "A", "--crises"]):
        rc, out, err = c.run(home, args)
        if rc != 0:
            problems.append("%s without a plan: exit %d %s" % (args[0], rc, err.strip()[-200:]))
    if not problems:
        c.cleanup(home)
    return {"category": "cmdline", "trial": "no plan%s#%d" % (", no records" if i % 2 else "", i),
            "held": not problems, "problems": problems, "repro": "rm -r Profiles/A/Plans; status / record / explain / replay --crises",
            "home": home if problems else None}


def short_history_trial(i):
    """A price series too short for any crisis (or for any replay): --crises says so and exits 0,
    its JSON has no crises and its picture is drawn; the plain replay refuses naming the file."""
    import json
    home = c.copy_home("shorthist")
    keep = [13, 300, 600, 3000][i % 4]
    p = os.path.join(home, "price_i.txt")
    lines = open(p, "rb").read().split(b"\n")
    open(p, "wb").write(b"\n".join(lines[:keep]) + b"\n")
    problems = []
    rc, out, err = c.run(home, ["replay", "--profile", "A", "--crises", "--json", "--plot", os.path.join(home, "c.png")])
    if rc != 0:
        problems.append("--crises on %d days: exit %d %s" % (keep, rc, err.strip()[-200:]))
    else:
        doc = json.loads(out)
        # The first fall of more than 30 % (from 06.09.1929) begins after some 430 days.
        if keep <= 300 and doc["crises"]:
            problems.append("%d crises in %d days from 1928 on" % (len(doc["crises"]), keep))
        for cr in doc["crises"]:
            if not (cr["fall_percent"] > 30 and cr["peak_date"] < cr["trough_date"] <= cr["last_date"]
                    and (cr["recovery_date"] is None or cr["recovery_date"] > cr["trough_date"])):
                problems.append("a crisis of %d days does not hold together: %s" % (
                    keep, {k: cr[k] for k in ("peak_date", "trough_date", "recovery_date", "last_date", "fall_percent")}))
        if not os.path.isfile(os.path.join(home, "c.png")):
            problems.append("no picture")
    rc, out, err = c.run(home, ["replay", "--profile", "A"])
    if rc != 1 or "price_i.txt" not in err:
        problems.append("replay on %d days: exit %d %s" % (keep, rc, err.strip()[-200:]))
    if not problems:
        c.cleanup(home)
    return {"category": "cmdline", "trial": "history of %d days for --crises" % keep, "held": not problems,
            "problems": problems, "repro": "head -n %d price_i.txt; replay --profile A --crises --json --plot c.png" % keep,
            "home": home if problems else None}


def trials(n):
    jobs = [(row_trial, (i,)) for i in range(len(ROWS)) for _ in range(max(1, n // 2))]
    jobs += [(name_trial, (i,)) for i in range(n * 5)]
    jobs += [(empty_home, (i,)) for i in range(8)]
    jobs += [(closes_trial, (k, i)) for k in CLOSES for i in range(n * 2)]
    jobs += [(json_plot_trial, (i,)) for i in range(8)]
    jobs += [(no_plan_trial, (i,)) for i in range(2)]
    jobs += [(short_history_trial, (i,)) for i in range(4)]
    return jobs
