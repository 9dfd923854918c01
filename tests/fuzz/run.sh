#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a short time each:
#   tests/fuzz/run.sh BUILD_DIR SECONDS
# Seeds come from tests/fuzz/corpus/NAME (NAME = the target without "_fuzz"); what the fuzzer
# finds on the way stays in BUILD_DIR/corpus/NAME, a crash input in BUILD_DIR/artifacts/.
set -euo pipefail
build=${1:?build directory}
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/fuzz" >&2
  exit 1
fi
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
  log="$build/artifacts/$name.log"
  echo "fuzz: $name for ${seconds} s"
  status=0
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: $name failed (exit $status); the input is in $build/artifacts/, the log in $log" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
