#!/usr/bin/env bash
# `make test-sanitize`: the unit tests, the corpus replays and the bridge
# host built with AddressSanitizer and UBSan (the normal compiler) in their
# own build folder, then run. Any sanitizer report ends the test that caused
# it, so a pass means none was raised.
#
#   bash fuzz/test-sanitize.sh [build folder, default build-sanitize]
#   SANITIZE_LABELS=unit   CTest labels to run ("unit|host" adds the host tests)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build-sanitize}
JOBS=${JOBS:-2}
LABELS=${SANITIZE_LABELS:-unit}

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DMISTROVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=(mistrova-unit-tests mistrova-bridge fuzz-replays)
if [[ "$LABELS" == *host* ]]; then targets+=(mistrova-host-tests); fi
# One build at a time on a shared machine.
flock /tmp/mistrova-build.lock cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD"
ctest -L "$LABELS" --output-on-failure -j 1
