#!/usr/bin/env bash
# Runs every benchmark program of a bench build once with a tiny minimum time (seconds,
# as Debian 12's Google Benchmark reads it). A program fails the run when it breaks (an
# error, sides that disagree: exit 1) or misses a target that bench/known-misses.txt does
# not list (exit 3 with a "MISSED" line of another figure).
# Usage: tools/run-benchmarks.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
known=bench/known-misses.txt
log=$(mktemp)
trap 'rm -f "$log"' EXIT
passed=0
known_missed=0
for program in $(find "$build/bench" -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
  status=0
  QT_QPA_PLATFORM=offscreen "$program" --benchmark_min_time=0.001 >"$log" 2>&1 || status=$?
  if [ "$status" -eq 3 ]; then
    # Each missed figure's name: what its line says before the first ": ".
    unknown=$(grep -E ': MISSED$' "$log" | sed 's/: .*//' | sort -u | grep -vxF -f <(grep -vE '^(#|$)' "$known") || true)
    if [ -z "$unknown" ]; then
      grep -E ': MISSED$' "$log" | sed 's/^/known miss: /'
      known_missed=$((known_missed + 1))
      passed=$((passed + 1))
      continue
    fi
    echo "missed, not a known miss: $unknown"
  fi
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "benchmarks: $passed passed, 1 failed ($program, exit $status)"
    exit 1
  fi
  passed=$((passed + 1))
done
echo "benchmarks: $passed passed ($known_missed with known misses only), 0 failed"
