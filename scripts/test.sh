#!/bin/bash
# Installs what is missing, builds and runs every test:
#  - all tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#  - the threaded core tests under ThreadSanitizer,
#  - the fuzz targets for a short bounded time.
# As root the tests run in a private network namespace, so even a broadcast
# stays on its own loopback.
source "$(dirname "$0")/common.sh"
install_packages "${PACKAGES_BUILD[@]}" "${PACKAGES_TEST[@]}"

export XDG_RUNTIME_DIR="$(mktemp -d)"
export VANTOR_TEST_LOG="$XDG_RUNTIME_DIR/ctest.log"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

configure_build "$ROOT/build/test" -DCMAKE_BUILD_TYPE=Debug -DVANTOR_SANITIZE=ON
cmake --build "$ROOT/build/test" -j "$JOBS"

in_netns() {
  if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    unshare --net bash -c 'set -e; ip link set lo up; ip route add 255.255.255.255/32 dev lo src 127.0.0.1; "$@"' _ "$@"
  else
    "$@"
  fi
}

in_netns ctest --test-dir "$ROOT/build/test" -j "$JOBS" --output-on-failure --timeout 300 | tee -a "$VANTOR_TEST_LOG"

"$ROOT/scripts/test-extra.sh"

# One closing line over all the runs.
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $NF }
     END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$VANTOR_TEST_LOG"
