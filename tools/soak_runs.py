#!/usr/bin/env python3
"""Plays whole runs from the main menu headless with the autoplayed player, one per seed, and
says whether every run ended as a run should: a win or a loss, no crash, no hang, no level
left undecided, and which level slots the runs met.

    tools/soak_runs.py build/dev/wobble            # seeds 1 to 100
    tools/soak_runs.py build/dev/wobble 20 --chains 2

The runs are played as a few players would play them: the seeds are dealt out to --chains
players (4 unless told), each with saved progress of its own that carries from one of its
runs to the next, so the selector's fixed, cyclic level order walks every player through the
level slots; the chains play side by side. A run that exits with an error, writes no report,
or is still going after --seconds of game time is a failure, and the exit status is 1 when
any run failed. `./dev soak [RUNS]` builds and runs it.
"""

import argparse
import collections
import json
import pathlib
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LEVEL_SLOTS = range(2, 18)  # build indices of the sixteen levels


def play(binary, seed, seconds, scratch, player):
    report = scratch / f"run{seed}.json"
    args = [binary, "--headless", "--scene", "0", "--autoplay", "--seed", str(seed),
            "--seconds", str(seconds), "--report", str(report),
            "--data-dir", str(scratch / f"player{player}")]
    proc = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    faults = []
    if proc.returncode != 0:
        faults.append(f"exit status {proc.returncode}: {proc.stderr.strip()[-300:]}")
    if not report.exists():
        return {"seed": seed, "faults": faults or ["no report written"], "levels": []}
    r = json.loads(report.read_text())
    result = r.get("run", {}).get("result")
    if result not in ("win", "lose"):
        faults.append(f"the run ended '{result}' after {r['sim_seconds']:.0f} s of game time")
    levels = [(lv["build_index"], lv["type"], lv["result"]) for lv in r.get("levels", [])]
    for index, kind, res in levels:
        if res not in ("win", "lose"):
            faults.append(f"level {index} ({kind}) ended '{res}'")
    return {"seed": seed, "faults": faults, "levels": levels, "result": result,
            "seconds": r["sim_seconds"], "wall": r["wall_seconds"]}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("runs", nargs="?", type=int, default=100, help="seeds 1 to RUNS (default 100)")
    ap.add_argument("--chains", type=int, default=4,
                    help="players whose saved progress carries over their runs (default 4)")
    ap.add_argument("--seconds", type=float, default=1800.0,
                    help="game seconds after which a run counts as hung (default 1800)")
    a = ap.parse_args()
    if a.runs < 1:
        ap.error("RUNS must be at least 1")
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="wobble-soak-"))
    if a.chains < 1:
        ap.error("--chains must be at least 1")

    def chain(player):
        seeds = range(1 + player, a.runs + 1, a.chains)
        return [play(a.binary, seed, a.seconds, scratch, player) for seed in seeds]

    with ThreadPoolExecutor(a.chains) as ex:
        runs = sorted((run for runs in ex.map(chain, range(a.chains)) for run in runs),
                      key=lambda run: run["seed"])

    drawn = collections.Counter()
    outcomes = collections.defaultdict(collections.Counter)
    for run in runs:
        for index, kind, res in run["levels"]:
            drawn[index] += 1
            outcomes[index][res] += 1
    failed = [run for run in runs if run["faults"]]
    wins = sum(run.get("result") == "win" for run in runs)
    print(f"{len(runs)} runs: {wins} won, {len(runs) - wins - len(failed)} lost, {len(failed)} failed")
    ok = [run for run in runs if not run["faults"]]
    if ok:
        print(f"game time per run {min(r['seconds'] for r in ok):.0f}..{max(r['seconds'] for r in ok):.0f} s, "
              f"wall time {min(r['wall'] for r in ok):.1f}..{max(r['wall'] for r in ok):.1f} s")
    print("slot  played  won  lost")
    for index in LEVEL_SLOTS:
        o = outcomes[index]
        print(f"{index:4}  {drawn[index]:6}  {o['win']:3}  {o['lose']:4}")
    never = [i for i in LEVEL_SLOTS if drawn[i] == 0]
    if never:
        print(f"never drawn: {never}")
    for run in failed:
        print(f"seed {run['seed']}: " + "; ".join(run["faults"]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
