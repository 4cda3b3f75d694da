#!/usr/bin/env bash
# Installs what is missing, builds Quillcat and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Said before anything is installed or built: without a display the window
# cannot open, and finding that out after a long build helps nobody.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<'MSG'
run.sh: there is no display to open Quillcat's window on (neither DISPLAY nor
WAYLAND_DISPLAY is set). Run it from a desktop session, or set QT_QPA_PLATFORM
(for example QT_QPA_PLATFORM=offscreen ./run.sh) to start it without one.
MSG
  exit 1
fi
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF
exec "$top/build/release/bin/Quillcat" "$@"
