#!/usr/bin/env bash
# scripts/run twice, without a terminal, in a Release build of its own: the program says it
# needs a terminal and exits 1, and the shipped list holds the 300 sample employers once.
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VOCATIX_BUILD_DIR="$work/build" VOCATIX_DEMO_DIR="$work/demo" VOCATIX_BUILD_TYPE=Release
fail() { echo "FAIL: $*"; exit 1; }

for run in 1 2; do
  "$root/scripts/run" </dev/null >"$work/out$run" 2>&1
  status=$?
  [ "$status" -eq 1 ] || { cat "$work/out$run"; fail "run $run: exit code $status, expected 1 (no terminal)"; }
done
grep -qi "terminal" "$work/out2" || { cat "$work/out2"; fail "the program does not say it needs a terminal"; }
grep -q "imported" "$work/out2" && fail "the second run imported the sample list again"

cd "$work/demo" || fail "no demo directory"
"$work/build/vocatix-lists" export jobfile1 "$work/all.csv" >/dev/null || fail "export failed"
rows=$(($(grep -c $'\r$' "$work/all.csv") - 1))
[ "$rows" -eq 300 ] || fail "the shipped list holds $rows employers, expected 300"
"$work/build/vocatix-lists" check jobfile1 >/dev/null || fail "check found problems"
echo "1 passed, 0 failed"
