#!/bin/bash
# Tries the application without hardware: starts simulated units and the
# application in a private network namespace (loopback only, nothing leaves
# the machine), and stops the units when the application quits.
#   scripts/demo.sh [TYPE...] [-- APPLICATION ARGUMENTS...]
# TYPE: 240 (the edition's Wendel WD-48, the default), any Brumo type such
# as 301, 201 Karvo, 223 Scarn, 401 wall panel, 501 Corvel, 502 Tarvex; the
# units play on 127.0.0.2, 127.0.0.3, ... in the order given. Builds what
# ./scripts/run.sh builds (build/app, Release) unless APP and DEMO_UNIT name
# the binaries. Runs as root, or in a user namespace of its own otherwise.
source "$(dirname "$0")/common.sh"
TYPES=()
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; break ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *[!0-9]*) echo "not a type: $1 (scripts/demo.sh --help)" >&2; exit 2 ;;
    *) TYPES+=("$1"); shift ;;
  esac
done
[ ${#TYPES[@]} -gt 0 ] || TYPES=(240)
if [ -z "${VANTOR_DEMO_NETNS:-}" ]; then
  if [ -z "${APP:-}" ] || [ -z "${DEMO_UNIT:-}" ]; then
    install_packages "${PACKAGES_BUILD[@]}"
    build_app
    export APP="${APP:-$APP_BUILD/VantorQt/Vantor}" DEMO_UNIT="${DEMO_UNIT:-$APP_BUILD/demo/vantor_demo_unit}"
  fi
  NS=(unshare --net)
  [ "$(id -u)" -ne 0 ] && NS=(unshare --map-root-user --net)
  VANTOR_DEMO_NETNS=1 exec "${NS[@]}" "$0" "${TYPES[@]}" -- "$@"
fi
ip link set lo up
ip route add 255.255.255.255/32 dev lo src 127.0.0.1 2>/dev/null || true
UNITS=()
ADDRESSES=()
stop_units() {
  for p in "${UNITS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_units EXIT
n=2
for t in "${TYPES[@]}"; do
  "$DEMO_UNIT" "$t" "127.0.0.$n" 86400 &
  UNITS+=($!)
  ADDRESSES+=("127.0.0.$n")
  n=$((n + 1))
done
LIST="$(IFS=,; echo "${ADDRESSES[*]}")"
echo "Units ${TYPES[*]} on $LIST. In the application: Device > Add (or the toolbar's add button) >" \
  "the model, then Go Online; answer the match question with the device you added."
"$APP" "--dev-loopback=$LIST" "$@"
