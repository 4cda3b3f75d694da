#!/usr/bin/env bash
# Configures and builds one build tree quietly; prints the logs only when a step fails.
# Usage: build.sh DIR [cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
mkdir -p "$dir"
log="$dir/build.log"
if ! cmake -S "$top" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
  cat "$log"; exit 1
fi
if ! cmake --build "$dir" --parallel "$(nproc)" -- --quiet >>"$log" 2>&1; then
  tail -n 200 "$log"; exit 1
fi
