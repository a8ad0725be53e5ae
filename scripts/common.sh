# Shared by the scripts: package installation and the build directories.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 4)}"

PACKAGES_BUILD=(g++ cmake ninja-build pkg-config ccache iproute2 util-linux
  libboost-dev libboost-thread-dev libboost-system-dev libboost-filesystem-dev libboost-date-time-dev
  qt6-base-dev fonts-liberation2 libssl-dev)
PACKAGES_SCREENSHOT=(xvfb xauth xdotool x11-apps x11-utils imagemagick iproute2 util-linux)
PACKAGES_TEST=(googletest libgtest-dev libgmock-dev clang libclang-rt-14-dev iproute2 util-linux
  "${PACKAGES_SCREENSHOT[@]}")

# Installs only the packages that are missing; quick when all are there.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

# The application's own Release build (./scripts/run.sh, scripts/demo.sh):
# the application and the demo unit, no tests.
APP_BUILD="$ROOT/build/app"
build_app() {
  configure_build "$APP_BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF
  cmake --build "$APP_BUILD" -j "$JOBS" --target Vantor vantor_demo_unit
}

# configure_build DIR [cmake options...]
configure_build() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}
