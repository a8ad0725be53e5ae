#!/bin/bash
# Second half of the test command: the threaded core tests under
# ThreadSanitizer and a short bounded run of every fuzz target.
source "$(dirname "$0")/common.sh"

in_netns() {
  if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    unshare --net bash -c 'set -e; ip link set lo up; ip route add 255.255.255.255/32 dev lo src 127.0.0.1; "$@"' _ "$@"
  else
    "$@"
  fi
}

# ThreadSanitizer: core only (Qt is not instrumented), the folders that run threads.
TSAN_LABELS="test_Comms|test_System|test_Karvo|test_Brumo|test_Corvel|test_Scarn|test_Caimo"
configure_build "$ROOT/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DVANTOR_TSAN=ON -DVANTOR_WITH_QT=OFF
cmake --build "$ROOT/build/tsan" -j "$JOBS"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
in_netns ctest --test-dir "$ROOT/build/tsan" -j "$JOBS" --output-on-failure --timeout 300 -L "$TSAN_LABELS" \
  | tee -a "${VANTOR_TEST_LOG:-/dev/null}"

# libFuzzer: each target runs for a bounded time over its corpus; the kept
# regression inputs run first and must not crash.
if ls "$ROOT"/fuzz/*.cpp >/dev/null 2>&1; then
  configure_build "$ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_FUZZ=ON -DVANTOR_WITH_QT=OFF \
    -DVANTOR_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++
  cmake --build "$ROOT/build/fuzz" -j "$JOBS"
  FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
  for src in "$ROOT"/fuzz/*.cpp; do
    n="$(basename "$src" .cpp)"
    bin="$ROOT/build/fuzz/fuzz/fuzz_$n"
    reg="$ROOT/fuzz/regressions/$n"
    corpus="$ROOT/build/fuzz/corpus/$n"
    mkdir -p "$corpus" "$reg"
    [ -d "$ROOT/fuzz/corpus/$n" ] && cp -n "$ROOT/fuzz/corpus/$n"/* "$corpus"/ 2>/dev/null || true
    if ls "$reg"/* >/dev/null 2>&1; then
      "$bin" "$reg"/* >/dev/null 2>&1 || { echo "fuzz_$n: a kept regression input crashes"; "$bin" "$reg"/*; exit 1; }
    fi
    echo "fuzz_$n: ${FUZZ_SECONDS}s"
    "$bin" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 -artifact_prefix="$reg/" "$corpus" \
      >"$ROOT/build/fuzz/fuzz_$n.log" 2>&1 || { echo "fuzz_$n found a crash (kept in fuzz/regressions/$n)"; tail -40 "$ROOT/build/fuzz/fuzz_$n.log"; exit 1; }
  done
fi
echo "extra tests passed"
