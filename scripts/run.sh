#!/usr/bin/env bash
# Installs what is missing, builds Quillcat and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF
exec "$top/build/release/bin/Quillcat" "$@"
