#!/usr/bin/env bash
# Runs every benchmark of a build: scripts/bench.sh <build-dir>.
# The binaries three repetitions each, aggregates only: read the medians, the machine is shared.
# Then the scripts in bench/ (whole uploads, and the GUI on a virtual display, against the
# stand-in), with their own defaults.
set -euo pipefail

build_dir="${1:-build}"
bench_dir="$build_dir/bin/bench"
if [ ! -d "$bench_dir" ]; then
  echo "no benchmarks in $bench_dir (configure with -DORLO_BUILD_BENCHMARKS=ON)" >&2
  exit 1
fi

status=0
for benchmark in "$bench_dir"/*; do
  [ -f "$benchmark" ] && [ -x "$benchmark" ] || continue
  echo "== $(basename "$benchmark")"
  "$benchmark" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true || status=1
done
for script in "$(dirname "$0")"/../bench/*.sh; do
  echo "== $(basename "$script")"
  bash "$script" "$build_dir" || status=1
done
exit $status
