#!/bin/bash
# Installs what is missing, builds the application and starts it.
source "$(dirname "$0")/common.sh"
install_packages "${PACKAGES_BUILD[@]}"
configure_build "$ROOT/build/app" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TESTS=OFF
cmake --build "$ROOT/build/app" -j "$JOBS" --target Vantor
exec "$ROOT/build/app/VantorQt/Vantor" "$@"
