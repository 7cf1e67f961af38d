#!/usr/bin/env bash
# Runs the loader's fuzz targets (built by `./dev fuzz` in build/fuzz) for SECONDS each, one
# after another, on the seed corpus in fuzz/corpus/<target> plus what earlier runs found
# (build/fuzz/corpus/<target>). A crash leaves its input in build/fuzz/crashes/<target>:
# copy it into fuzz/corpus/<target> so the test suite replays it (FuzzCorpusTest).
#   tools/fuzz_run.sh TARGET|all SECONDS [LIBFUZZER ARGS...]
set -uo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
seconds="${2:-60}"
shift 2 2>/dev/null || shift $#
declare -A binary=([scene]=SceneFuzz [gamedata]=GameDataFuzz [buildlist]=BuildListFuzz
                   [store]=PrefsStoreFuzz)
# Long enough to reach the string and nesting limits of the loader (64 KiB strings).
declare -A maxlen=([scene]=140000 [gamedata]=140000 [buildlist]=140000 [store]=65536)
targets=(scene gamedata buildlist store)
if [ "$which" != all ]; then
  if [ -z "${binary[$which]:-}" ]; then
    echo "fuzz: unknown target '$which' (scene, gamedata, buildlist, store, all)" >&2
    exit 2
  fi
  targets=("$which")
fi

status=0
for t in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$t"
  crashes="build/fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  log="build/fuzz/$t.log"
  # A memory-backed scratch folder where there is one: the store syncs every save.
  scratch=$(mktemp -d -p "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
  TMPDIR="$scratch" "build/fuzz/${binary[$t]}" -max_total_time="$seconds" -max_len="${maxlen[$t]}" \
    -dict=fuzz/json.dict -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$@" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  rm -rf "$scratch"
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
  if [ $rc -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} runs in ${seconds} s, coverage ${cov:-?} edges, no crash"
  else
    echo "fuzz $t: FAILED (exit $rc), input in $crashes, log $log" >&2
    grep -E 'ERROR|SUMMARY|deadly|Test unit written' "$log" | head -5 >&2
    status=1
  fi
done
exit $status
