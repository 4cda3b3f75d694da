#!/usr/bin/env bash
# Walks the program as a cataloguer under Xvfb with a small window manager and
# keeps a picture of every step; the pictures the docs show go to docs/screenshots.
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER] [WALK ...]
#   OUTPUT_FOLDER  where the step pictures go (default: build/release/walk-screenshots)
#   WALK           rows of the program test (default: every walk), e.g. "MARC 21 record"
# Needs the release build with the tests (./test.sh or scripts/build.sh) and the
# packages of scripts/packages-test.txt (xvfb, openbox) and a CJK font.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/release/walk-screenshots}
shift || true
test_binary=$top/build/release/bin/program_walk_qtest
[[ -x $test_binary ]] || { echo "screenshots.sh: build the tests first ($test_binary)" >&2; exit 1; }
mkdir -p "$out"

# A display nobody uses; Xvfb says it is ready by writing its number.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$out/.display" 2>/dev/null &
xvfb=$!
wm=
cleanup() {
  [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$out/.display"
}
trap cleanup EXIT
for _ in $(seq 100); do [[ -s $out/.display ]] && break; sleep 0.1; done
[[ -s $out/.display ]] || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$out/.display")"
openbox >/dev/null 2>&1 &
wm=$!

export QT_QPA_PLATFORM=xcb
export QUILLON_WALK_SCREENSHOTS=$out
export QUILLON_SCREENSHOT_DIR=${QUILLON_SCREENSHOT_DIR:-$top/docs/screenshots}
status=0
if [[ $# -eq 0 ]]; then
  "$test_binary" || status=$?
else
  for walk in "$@"; do "$test_binary" "walk:$walk" || status=$?; done
fi
echo "step pictures: $out (the docs' pictures: $QUILLON_SCREENSHOT_DIR)"
exit $status
