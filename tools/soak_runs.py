#!/usr/bin/env python3
"""Plays whole runs from the main menu headless with the autoplayed player and says whether
every run ended as a run should: a win or a loss, no crash, no hang, no level left undecided,
no position or velocity that stopped being finite, and which level slots the runs met; and
whether the process stayed flat (live objects, open files, resident memory) from run to run.

    tools/soak_runs.py build/dev/wobble            # 100 runs
    tools/soak_runs.py build/dev/wobble 20 --chains 2

The runs are played as a few players would play them: they are dealt out to --chains players
(4 unless told), each one process playing its runs back to back (`wobble --runs`) with saved
progress of its own that carries from one of its runs to the next, so the selector's fixed,
cyclic level order walks every player through the level slots; the chains play side by side,
player p with seed p + 1. A process that exits with an error or writes no report, or a run
still going after --seconds of game time, is a failure, and the exit status is 1 when any run
failed. `./dev soak [RUNS]` builds and runs it.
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


def play(binary, player, runs, seconds, scratch):
    """One player's runs in one process: a list of runs, and the chain's own faults."""
    report = scratch / f"player{player}.json"
    args = [binary, "--headless", "--scene", "0", "--autoplay", "--seed", str(player + 1),
            "--runs", str(runs), "--seconds", str(seconds), "--report", str(report),
            "--data-dir", str(scratch / f"player{player}")]
    proc = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    faults = []
    if proc.returncode != 0:
        faults.append(f"exit status {proc.returncode}: {proc.stderr.strip()[-300:]}")
    if not report.exists():
        return [], faults or ["no report written"], None
    r = json.loads(report.read_text())
    if r.get("non_finite"):
        faults.append(f"not finite at frame {r['non_finite']['frame']}: {r['non_finite']['what']}")
    out = []
    for run in r.get("runs", []):
        run_faults = []
        if run["result"] not in ("win", "lose"):
            run_faults.append(f"the run ended '{run['result']}' after {run['sim_seconds']:.0f} s of game time")
        levels = [(lv["build_index"], lv["type"], lv["result"]) for lv in run["levels"]]
        for index, kind, res in levels:
            if res not in ("win", "lose"):
                run_faults.append(f"level {index} ({kind}) ended '{res}'")
        out.append({"player": player, "run": run["run"], "faults": run_faults, "levels": levels,
                    "result": run["result"], "seconds": run["sim_seconds"], "wall": run["wall_seconds"]})
    if len(out) < runs:
        faults.append(f"{len(out)} of {runs} runs played")
    return out, faults, r.get("soak")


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

    share = [a.runs // a.chains + (1 if p < a.runs % a.chains else 0) for p in range(a.chains)]

    def chain(player):
        return play(a.binary, player, share[player], a.seconds, scratch)

    with ThreadPoolExecutor(a.chains) as ex:
        chains = list(ex.map(chain, [p for p in range(a.chains) if share[p] > 0]))
    runs = [run for out, _, _ in chains for run in out]
    chain_faults = [(p, f) for p, (_, faults, _) in enumerate(chains) for f in faults]

    drawn = collections.Counter()
    outcomes = collections.defaultdict(collections.Counter)
    for run in runs:
        for index, kind, res in run["levels"]:
            drawn[index] += 1
            outcomes[index][res] += 1
    failed = [run for run in runs if run["faults"]]
    wins = sum(run.get("result") == "win" for run in runs)
    print(f"{len(runs)} runs: {wins} won, {len(runs) - wins - len(failed)} lost, {len(failed)} failed")
    for p, (_, _, soak) in enumerate(chains):
        if soak:
            print(f"player {p}: resident {soak['rss_mb_after_first_run']:.1f} MB after run 1, "
                  f"{soak['rss_mb_after_last_run']:.1f} MB after run {soak['runs']} (peak {soak['peak_rss_mb']:.1f}), "
                  f"objects {soak['objects_after_first_run']} -> {soak['objects_after_last_run']}, "
                  f"open files {soak['open_files_after_first_run']} -> {soak['open_files_after_last_run']}")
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
        print(f"player {run['player']} run {run['run']}: " + "; ".join(run["faults"]))
    for p, fault in chain_faults:
        print(f"player {p}: {fault}")
    return 1 if failed or chain_faults else 0


if __name__ == "__main__":
    sys.exit(main())
