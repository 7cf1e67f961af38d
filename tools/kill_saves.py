#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments while it plays and saves, and checks
after every kill that the saved progress survived whole.

    tools/kill_saves.py build/dev/wobble              # 200 kills
    tools/kill_saves.py build/dev/wobble 30 --max-wall 20

One player's data folder is kept over all the kills. Each round starts the game on the main
menu with --autoplay (a run of levels, then the reward screen and the shop: coins earned,
skins bought, the level selector saving as it goes), waits a random time and kills it. With
WOBBLE_SAVE_TRACE the game writes what it read at open, the whole state of each save before
it starts ("begin") and when it is on disk ("done"). After each kill the store must:

- open: a sound SQLite file of the game's version with only whole numbers in it, no copy of it
  moved aside as corrupt, and the next start must read exactly what the last check found;
- have lost nothing: it holds the state of the last save the game finished;
- not be torn: or else the whole state of the save the kill interrupted, never a mixture.

Exit status 1 when any kill broke one of these. `./dev kills [KILLS]` builds and runs it.
"""

import argparse
import os
import pathlib
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SCHEMA_VERSION = 1


def parse_state(words):
    state = {}
    for word in words:
        key, _, value = word.rpartition("=")
        state[key] = int(value)
    return state


def read_trace(path, offset):
    """The trace lines written since `offset`, as (kind, state) pairs."""
    if not path.exists():
        return []
    with open(path, "rb") as f:
        f.seek(offset)
        text = f.read().decode("utf-8", "replace")
    events = []
    for line in text.split("\n"):
        if not line:
            continue
        kind, *words = line.split(" ")
        events.append((kind, parse_state(words)))
    return events


def read_store(file):
    """The store's rows, read as the game would (a hot journal is rolled back first), or the
    reason it cannot be used."""
    if not file.exists():
        return {}, None
    try:
        db = sqlite3.connect(f"file:{file}?mode=rw", uri=True, timeout=5)
        try:
            verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
            if verdict != "ok":
                return None, f"integrity check: {verdict}"
            version = db.execute("PRAGMA user_version").fetchone()[0]
            if version != SCHEMA_VERSION:
                return None, f"schema version {version}"
            rows = db.execute("SELECT key, value, typeof(value) FROM prefs").fetchall()
        finally:
            db.close()
    except sqlite3.Error as e:
        return None, str(e)
    bad = [key for key, _, kind in rows if kind != "integer"]
    if bad:
        return None, f"rows that are not whole numbers: {bad[:5]}"
    return {key: value for key, value, _ in rows}, None


def wait_or_end(proc, seconds):
    """True when the process ended within `seconds`."""
    try:
        proc.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def wait_for_begin(proc, trace, offset, nth, limit):
    """Waits until the process has announced its `nth` save in the trace (each process's
    first line is its "open", so every "begin" follows a newline): "begin" then, "ended" when
    the process ended first, "timeout" after `limit` seconds."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return "ended"
        try:
            with open(trace, "rb") as f:
                f.seek(offset)
                if f.read().count(b"\nbegin ") >= nth:
                    return "begin"
        except FileNotFoundError:
            pass
        time.sleep(0.0002)
    return "timeout"


def differences(a, b):
    keys = sorted(set(a) | set(b))
    return ", ".join(f"{k}: {a.get(k)} vs {b.get(k)}" for k in keys if a.get(k) != b.get(k))


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("kills", nargs="?", type=int, default=200, help="how many (default 200)")
    ap.add_argument("--seed", type=int, default=1, help="of the kill times and the runs")
    ap.add_argument("--longest", type=float, default=3.0,
                    help="longest wall seconds a round lives before its kill (default 3)")
    ap.add_argument("--max-wall", type=float, default=0.0,
                    help="fail when the kills take longer than this many seconds (0: no limit)")
    ap.add_argument("--keep", action="store_true", help="keep the scratch folder")
    a = ap.parse_args()
    if a.kills < 1:
        ap.error("KILLS must be at least 1")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="wobble-kills-"))
    data = scratch / "data"
    data.mkdir()
    store = data / "prefs.sqlite"
    trace = scratch / "trace.txt"
    env = dict(os.environ, WOBBLE_SAVE_TRACE=str(trace))
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    rng = random.Random(a.seed)

    known = {}  # the store as the last check read it
    faults = []
    saves_done = 0
    killed_mid_save = 0
    ended_before_kill = 0
    aimed_at_save = 0
    started = time.monotonic()
    for round_ in range(1, a.kills + 1):
        offset = trace.stat().st_size if trace.exists() else 0
        log = scratch / "stderr.txt"
        with open(log, "wb") as err:
            proc = subprocess.Popen(
                [a.binary, "--headless", "--scene", "0", "--autoplay",
                 "--seed", str(a.seed * 100000 + round_), "--seconds", "1800",
                 "--data-dir", str(data)],
                stdout=subprocess.DEVNULL, stderr=err, env=env)
            if round_ % 2 == 0:
                # Half the kills aim at a save: right after the game announces the n-th one.
                aimed_at_save += 1
                outcome = wait_for_begin(proc, trace, offset, rng.randint(1, 3), 10.0)
                ended = outcome == "ended"
                if outcome == "begin":
                    time.sleep(rng.uniform(0.0, 0.004))
            else:
                ended = wait_or_end(proc, rng.uniform(0.0, a.longest))
            if ended:
                ended_before_kill += 1
            else:
                proc.send_signal(signal.SIGKILL)
            proc.wait()
        events = read_trace(trace, offset)
        said = [line for line in log.read_text(errors="replace").splitlines()
                if line.startswith("prefs:")]

        def fault(what):
            faults.append(f"kill {round_}: {what}")

        if said:
            fault("the store complained at open: " + said[0])
        committed, inflight = dict(known), None
        for kind, state in events:
            if kind == "open" and state != known:
                fault(f"the game read another state than the last check found ({differences(state, known)})")
            elif kind == "begin":
                inflight = state
            elif kind == "done":
                committed, inflight = inflight, None
                saves_done += 1
        found, problem = read_store(store)
        if problem:
            fault(f"the store does not open: {problem}")
            break
        if found == committed:
            pass
        elif inflight is not None and found == inflight:
            killed_mid_save += 1
        elif found == known and committed != known:
            fault(f"lost a finished save ({differences(found, committed)})")
        else:
            fault(f"torn: neither the last finished save nor the one under way ({differences(found, committed)})")
        if inflight is not None and found == committed:
            killed_mid_save += 1
        aside = sorted(p.name for p in data.iterdir() if ".corrupt-" in p.name)
        if aside:
            fault(f"moved aside as corrupt: {aside}")
            break
        known = found
    wall = time.monotonic() - started

    print(f"{round_} kills in {wall:.1f} s: {saves_done} saves finished, {killed_mid_save} kills "
          f"inside a save ({aimed_at_save} aimed at one), {ended_before_kill} runs ended before "
          f"their kill; "
          f"{len(faults)} lost or torn")
    leftovers = sorted(p.name for p in data.iterdir() if ".new-" in p.name)
    print(f"final progress: {known}")
    print(f"files in the data folder: {sorted(p.name for p in data.iterdir())}")
    if len(leftovers) > 2:
        # Each open removes the temporary files of processes that are gone; only the last
        # kills' can remain.
        faults.append(f"temporary files pile up: {leftovers}")
    for f in faults[:20]:
        print("  " + f)
    if a.max_wall > 0 and wall > a.max_wall:
        print(f"too slow: {wall:.1f} s, the limit is {a.max_wall:.0f} s")
        faults.append("too slow")
    if saves_done == 0:
        print("no save finished: the rounds are too short to test anything")
        faults.append("no saves")
    if a.keep or faults:
        print(f"scratch folder: {scratch}")
    else:
        subprocess.run(["rm", "-rf", str(scratch)])
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
