#!/bin/bash
# Installs what is missing, builds the application and starts it.
source "$(dirname "$0")/common.sh"
# --with-tools: also what the screenshot tools need (Xvfb and the X tools).
if [ "${1:-}" = "--with-tools" ]; then
  shift
  install_packages "${PACKAGES_BUILD[@]}" "${PACKAGES_SCREENSHOT[@]}"
else
  install_packages "${PACKAGES_BUILD[@]}"
fi
configure_build "$ROOT/build/app" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TESTS=OFF
cmake --build "$ROOT/build/app" -j "$JOBS" --target Vantor
exec "$ROOT/build/app/VantorQt/Vantor" "$@"
