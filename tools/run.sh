#!/usr/bin/env bash
# Installs what is missing, builds what it starts (the viewer, the two driver libraries and the
# simulator, not the tests), and starts the viewer against a simulated instrument
# network: qepsim plays a small mixed network behind a serial interface box on a pseudo-terminal (a
# link COM5 in a temporary port folder), a registry file names that port for the interface at card
# address C800, and build/bin/tellarc starts with CARDLINK_REGISTRY, CARDLINK_PORT_DIR and
# TELLARC_HOME pointing at them (under a virtual X display when there is no display).
# A second qepsim plays another network (devices 3 K3 and 20 D1) behind a box on COM6, which the
# registry names for card address CA00: Config > Interface Card... moves the viewer over to it.
#
# The viewer's program folder (TELLARC.INI, ERR_LOG.TXT, configuration files) is $TELLARC_HOME when
# set, else build/run-home. The simulator's byte log is written beside the port link; its path is
# printed at the start. Extra arguments go to the CMake configure step.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/deps.sh"
"$top/tools/build.sh" --target tellarc --target cardlink --target cardlink_real --target qepsim \
  --say "Building the viewer, the two driver libraries and the simulator (a first build takes a few minutes)" \
  "$@"
build="${TELLARC_BUILD_DIR:-$top/build}"
bin="$build/bin"
for f in tellarc qepsim libcardlink.so libcardlink_real.so; do
  if [ ! -e "$bin/$f" ]; then
    echo "run.sh: $bin/$f was not built" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tellarc-run.XXXXXX")"
sim_pids=()
cleanup() {
  for pid in "${sim_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/ports"
cat > "$work/network.scn" <<'SCN'
# A small mixed network: analog, strain, digital and universal devices in both rows.
device 1 K1
device 2 K2
device 5 D1 capture
device 7 D2 capture
device 12 U1
device 30 U2
channel 1 1 ramp 20 0.25 decimals 2
channel 1 2 noise 100 0.5 seed 3 decimals 3
channel 1 3 error 1
channel 2 1 strain 0.012 2.5
channel 12 all noise 25 0.2 seed 9 decimals 1
channel 30 1 ramp -5 0.1 decimals 1
events 5 2 every 1500
events 7 4 every 2500
SCN

cat > "$work/second.scn" <<'SCN'
# The network of the second interface (card address CA00).
device 3 K3
device 20 D1 capture
channel 3 all ramp 10 1 decimals 1
events 20 1 every 2000
SCN

cat > "$work/cardlink.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\SOFTWARE\Halvorn\CARDLINK]
"c800_Type"="7W"
"c800_7W_Port"="COM5"
"ca00_Type"="7W"
"ca00_7W_Port"="COM6"
REG

# start_sim SCENARIO PORT: one qepsim serving SCENARIO on the port link PORT, ready when it returns.
start_sim() {
  local scenario="$1" port="$2" pid
  "$bin/qepsim" --scenario "$scenario" --port-dir "$work/ports" --port "$port" \
    --log "$work/ports/$port.log" >"$work/$port.out" 2>"$work/$port.err" &
  pid=$!
  sim_pids+=("$pid")
  for _ in $(seq 1 100); do
    if grep -q '^qepsim ready' "$work/$port.out" 2>/dev/null; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "run.sh: qepsim on $port did not start:" >&2
      cat "$work/$port.err" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "run.sh: qepsim on $port did not become ready" >&2
  exit 1
}
start_sim "$work/network.scn" COM5
start_sim "$work/second.scn" COM6

export CARDLINK_REGISTRY="$work/cardlink.reg"
export CARDLINK_PORT_DIR="$work/ports"
export TELLARC_HOME="${TELLARC_HOME:-$build/run-home}"
# The build carries the sanitizers; a leak report at exit would only hide the viewer's own status.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
# Qt keeps its runtime files in XDG_RUNTIME_DIR; a session without one (a virtual display, a root
# shell) gets a private folder of this run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
echo "Simulated network on $CARDLINK_PORT_DIR/COM5 at C800 (byte log $work/ports/COM5.log)"
echo "Second network on $CARDLINK_PORT_DIR/COM6 at CA00 (byte log $work/ports/COM6.log)"
echo "Program folder $TELLARC_HOME"

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a "$bin/tellarc" || status=$?
else
  "$bin/tellarc" || status=$?
fi
exit "$status"
