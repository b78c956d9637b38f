#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build (make fuzz) for FUZZ_SECONDS each, FUZZ_JOBS
# targets at once.
# Usage: scripts/fuzz.sh BUILD_DIR [TARGET...]   (default: every target the build lists)
#
# Per target <Name>, under BUILD_DIR/fuzz/:
#   corpus/<Name>/    the working corpus, kept between runs; new inputs the fuzzer finds go here
#   findings/<Name>/  crashes, leaks, time-outs and out-of-memory inputs of this run
#   logs/<Name>.log   the fuzzer's output
# The seeds (seeds/<Name>/, from the demo package) and the saved inputs (fuzz/crashes/<Name>/
# in the source tree) are read too, never written. To keep a fixed crash as a regression input,
# copy it from findings/<Name>/ into fuzz/crashes/<Name>/: the replay test of `make test` runs it.
# Exit status: 0 when no target found anything, 1 otherwise (the findings are listed).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}
fuzz="$build/fuzz"
# Targets whose input is JSON text get the JSON token dictionary, or the one the seed maker
# wrote for them (seeds/<Name>.dict: JSON tokens and the registered type and field names).
json_targets="UpdateInfo Settings Strings ThirdChannel Prefs Template SceneLoader"
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$fuzz/targets.txt"
fi

run_one() {
  local name=$1
  local bin="$fuzz/fuzz_$name"
  mkdir -p "$fuzz/corpus/$name" "$fuzz/findings/$name" "$fuzz/logs"
  local dirs=("$fuzz/corpus/$name" "$fuzz/seeds/$name")
  [ -d "$src/fuzz/crashes/$name" ] && dirs+=("$src/fuzz/crashes/$name")
  local dict=()
  if [ -f "$fuzz/seeds/$name.dict" ]; then
    dict=(-dict="$fuzz/seeds/$name.dict")
  else
    case " $json_targets " in *" $name "*) dict=(-dict="$src/fuzz/json.dict") ;; esac
  fi
  echo "fuzz: $name for ${seconds}s"
  # Time-outs of 10 s per input and 2 GiB of memory are findings, as crashes are.
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$fuzz/findings/$name/" "${dict[@]}" "${dirs[@]}" > "$fuzz/logs/$name.log" 2>&1 || true
  local stats
  stats=$(grep -E '^stat::number_of_executed_units' "$fuzz/logs/$name.log" | awk '{print $2}' || true)
  echo "fuzz: $name done: ${stats:-?} runs, $(ls "$fuzz/findings/$name" | wc -l) findings"
}
export -f run_one
export fuzz src seconds json_targets

for name in "${targets[@]}"; do
  [ -x "$fuzz/fuzz_$name" ] || { echo "fuzz: no target fuzz_$name in $fuzz" >&2; exit 2; }
  rm -rf "$fuzz/findings/$name"
done
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}

status=0
for name in "${targets[@]}"; do
  for f in "$fuzz/findings/$name"/*; do
    [ -e "$f" ] || continue
    echo "fuzz: FINDING $name: $f (see $fuzz/logs/$name.log)"
    status=1
  done
done
exit $status
