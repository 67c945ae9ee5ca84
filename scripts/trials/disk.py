"""Calculations and imports on a nearly full disk: a small tmpfs per trial, filled up to a
random number of free bytes. Needs root (mount)."""
import os
import shutil
import subprocess
import time

import common as c
import kills

# Free bytes to leave, per command: around what the command stores (a page is 4 KiB).
FREE_MAX = {"new-user": 250_000, "best-ratio": 12_000, "recalc-risks": 250_000,
            "ev": 60_000, "ev-plot": 200_000, "import-closes": 2_500_000, "record": 8_192}


def command(name, home):
    if name == "ev-plot":
        return ["ev", "--profile", "A", "--plot", os.path.join(home, "ev.png")]
    return kills.command(name, home)


def png_whole(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.startswith(b"\x89PNG") and data.endswith(b"IEND\xaeB`\x82")


def trial(name, seq):
    base = "ev" if name == "ev-plot" else name
    old_a, new, old_snp, new_snp, _ = kills.expected(base)
    mnt = c.fresh_dir("disk-" + name)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=12m", "tmpfs", mnt], check=True)
    home = os.path.join(mnt, "h")
    problems, notes = [], []
    rnd = c.rng(seq, "disk " + name)
    free = rnd.randint(0, FREE_MAX[name]) if seq % 3 else rnd.randint(0, 16_384)
    try:
        shutil.copytree(c.template(), home, symlinks=True)
        kills.write_inputs(home)  # as kills.expected ran it: the old plan tells from the new
        old_p, new_p = kills._plans[base]
        st = os.statvfs(mnt)
        avail = st.f_bavail * st.f_frsize
        fill = max(0, avail - free)
        with open(os.path.join(mnt, "filler"), "wb") as f:
            os.posix_fallocate(f.fileno(), 0, fill)
        args = command(name, home)
        rc, out, err = c.run(home, args)
        sa = c.profile_state(home, "A")
        sb = c.profile_state(home, "B")
        snp = c.digest(os.path.join(home, "SNP_500.txt"))
        pa = c.plan_state(home, "A")
        if pa not in (old_p, new_p):
            problems.append("the plans and recorded capitals are neither old nor new: %s" % (pa,))
        changed = {"record": pa != old_p,"new-user": sb is not None, "import-closes": snp != old_snp,
                   "best-ratio": sa != old_a, "recalc-risks": sa != old_a,
                   "ev": sa != old_a or pa != old_p, "ev-plot": os.path.exists(os.path.join(home, "ev.png"))}[name]
        if rc == 0:
            if name == "ev-plot":
                whole = changed and png_whole(os.path.join(home, "ev.png"))
            else:
                whole = {"record": pa == new_p, "new-user": sb == new, "import-closes": snp == new_snp,
                         "best-ratio": sa == new, "recalc-risks": sa == new, "ev": sa in (old_a, new) and pa == new_p}[name]
            if not whole:
                problems.append("exit 0 but not all files stored (A %s B %s)" % (sa, sb))
        else:
            if changed:
                problems.append("exit %d but something was stored (A %s B %s png %s)" % (
                    rc, sa, sb, os.path.exists(os.path.join(home, "ev.png"))))
            if not err.strip():
                problems.append("exit %d with nothing on stderr" % rc)
            notes.append("refused: " + " | ".join(err.strip().splitlines()[-2:])[:300] if err.strip() else "")
        if name != "new-user" and sa not in ({old_a, new} if name in ("best-ratio", "recalc-risks", "ev")
                                             else {old_a}):
            problems.append("profile A neither old nor new: %s" % (sa,))
        if name == "import-closes" and snp not in (old_snp, new_snp):
            problems.append("SNP_500.txt neither old nor new")
        for prof in ("A", "B"):
            if c.profile_state(home, prof) is None:
                continue
            rc2, out2, err2 = c.run(home, ["advise", "--profile", prof])
            if rc2 != 0:
                problems.append("advise %s afterwards: rc %d %s" % (prof, rc2, err2.strip()[:200]))
        left = c.temporaries(home)
        if left:
            notes.append("temporaries left by the failed run: %s" % left)
        if problems:
            keep = c.fresh_dir("disk-failed-" + name)
            os.remove(os.path.join(mnt, "filler"))
            shutil.copytree(home, os.path.join(keep, "h"), symlinks=True)
            with open(os.path.join(keep, "stderr.txt"), "w") as f:
                f.write("rc %d\n%s" % (rc, err))
            kept = keep
        else:
            kept = None
    finally:
        # A child started by another trial's thread may hold the mount for a moment.
        for _ in range(20):
            if subprocess.run(["umount", mnt], stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.25)
        os.rmdir(mnt)
    repro = ("tmpfs of 12 MB holding a copy of the home, filled to %d free bytes; "
             "morv-cli --home H %s %s" % (free, " ".join(c.COMMON), " ".join(args).replace(home, "H")))
    return {"category": "disk", "trial": "%s#%d free=%d rc=%d" % (name, seq, free, rc),
            "held": not problems, "problems": problems, "notes": notes, "repro": repro,
            "home": kept}


def trials(n_per_command):
    for name in ("new-user", "best-ratio", "recalc-risks", "ev", "import-closes", "record"):
        kills.expected(name)
    return [(trial, (name, i)) for name in FREE_MAX for i in range(n_per_command)]
