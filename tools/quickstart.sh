#!/usr/bin/env bash
# Set-up, build what the quick start runs (the program, the fake panel, the
# language database, and the database maker a real site's set-up uses; no
# tests, no benchmarks) and the fake camera and fake terminal the README
# starts by hand beside it, then start a fake panel
# on loopback (its record memory holding its default 300 sample access
# records) and the program with a fresh data folder whose network targets
# are all loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh vt480 vt-fakepanel vt_langdb vt-mkdb vt-fakecamera vt-faketerminal
BUILD_DIR="${BUILD_DIR:-build}"
DATA_DIR="${DATA_DIR:-$PWD/quickstart-data}"
mkdir -p "$DATA_DIR"

# It also answers the status request on UDP 11000 and sends a granted live
# event of a sample card holder to UDP 11001 every 5 seconds.
# It needs TCP 5600 and UDP 4113 on 127.0.0.1: when another program (a
# quick start already running, say) holds one of them, the fake panel cannot
# start, and the quick start says so and stops instead of starting the
# program with no panel to talk to. UDP 11000 taken only costs the live
# events (the fake panel says so and goes on).
FAKE_LOG=$(mktemp)
"$BUILD_DIR/tools/fakepanel/vt-fakepanel" --host 127.0.0.1 --port 5600 --live-events 5 >"$FAKE_LOG" 2>&1 &
FAKE_PID=$!
trap 'kill $FAKE_PID 2>/dev/null || true; rm -f "$FAKE_LOG"' EXIT
for _ in $(seq 100); do
  grep -q '^ready ' "$FAKE_LOG" && break
  if ! kill -0 "$FAKE_PID" 2>/dev/null; then
    cat "$FAKE_LOG" >&2
    echo "the fake panel could not start: TCP 5600 or UDP 4113 on 127.0.0.1 is taken" \
         "(is another quick start running?); stop that program and try again" >&2
    exit 1
  fi
  sleep 0.1
done
cat "$FAKE_LOG"

# A fresh folder becomes a SERVER station whose panel slot 1 is the fake
# panel (serial 1A2B, panel 1, 127.0.0.1:5600), with five sample card holders
# in the access group "Genel". The first log-in asks for the
# administrator's password; the administrator's name is "david".
echo "data folder: $DATA_DIR"
"$BUILD_DIR/src/app/vt480" --data "$DATA_DIR" --loopback
