#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets with clang in their own build
# folder and runs each for a bounded time, one after the other.
#
#   FUZZ_SECONDS=60     seconds per target
#   FUZZ_TARGETS="..."  a subset of the targets (default: all)
#   FUZZ_BUILD=build-fuzz, FUZZ_CXX=clang++-16, JOBS=2, FUZZ_MAX_LEN=65536
#
# New coverage-increasing inputs go to $FUZZ_BUILD/fuzz-work/<target>/; the
# seeds in tests/fuzz-corpus/<target>/ are read only. A finding (crash,
# failed check, leak, time-out) is written to $FUZZ_BUILD/findings/<target>/
# and fails the run: fix the parser and copy the input into the corpus as
# crash-<what>, where the replay test keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_CXX=${FUZZ_CXX:-clang++-16}
FUZZ_MAX_LEN=${FUZZ_MAX_LEN:-65536}
JOBS=${JOBS:-2}
CORPUS=tests/fuzz-corpus

if ! command -v "$FUZZ_CXX" >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "fuzz: installing clang-16 and its runtime (libFuzzer, sanitizers)"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    clang-16 libclang-rt-16-dev
fi
if [ ! -f "$FUZZ_BUILD/build.ninja" ]; then
  cmake -S . -B "$FUZZ_BUILD" -G Ninja -DMISTROVA_FUZZ=ON -DCMAKE_CXX_COMPILER="$FUZZ_CXX" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# One build at a time on a shared machine.
flock /tmp/mistrova-build.lock cmake --build "$FUZZ_BUILD" -j "$JOBS" --target fuzzers

targets=${FUZZ_TARGETS:-$(ls "$CORPUS")}
summary="$FUZZ_BUILD/fuzz-summary.txt"
printf '%-16s %8s %12s %10s  %s\n' target seconds runs exec/s result | tee "$summary"
failed=()
for target in $targets; do
  program="$FUZZ_BUILD/fuzz/fuzz-$target"
  if [ ! -x "$program" ]; then
    echo "fuzz: no program for target $target" >&2
    failed+=("$target")
    continue
  fi
  work="$FUZZ_BUILD/fuzz-work/$target"
  findings="$FUZZ_BUILD/findings/$target"
  log="$FUZZ_BUILD/fuzz-logs/$target.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  dict=()
  case "$target" in
    key_file|call_protocol|eth_answers|node_answers|batch_answers|abi_decode|abi_text) dict=(-dict=fuzz/json.dict) ;;
  esac
  set +e
  "$program" -max_total_time="$FUZZ_SECONDS" -max_len="$FUZZ_MAX_LEN" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
    "$work" "$CORPUS/$target" >"$log" 2>&1
  status=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FINDING (exit $status): see $log and $findings/"
    failed+=("$target")
  fi
  printf '%-16s %8s %12s %10s  %s\n' "$target" "${seconds:--}" "${runs:--}" "${rate:--}" "$result" | tee -a "$summary"
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings; summary in $summary"
