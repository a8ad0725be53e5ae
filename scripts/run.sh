#!/bin/bash
# Installs what is missing, builds the application and the demo unit
# (build/app, Release) and starts the application.
source "$(dirname "$0")/common.sh"
# --with-tools: also what the screenshot tools need (Xvfb and the X tools).
if [ "${1:-}" = "--with-tools" ]; then
  shift
  install_packages "${PACKAGES_BUILD[@]}" "${PACKAGES_SCREENSHOT[@]}"
else
  install_packages "${PACKAGES_BUILD[@]}"
fi
build_app
exec "$APP_BUILD/VantorQt/Vantor" "$@"
