#!/usr/bin/env bash
# Formats in place every C++ source that check-format.sh checks, as .clang-format
# says, and prints how many files changed. Run it at the top of a clean tree, then
# commit the result on its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
source scripts/format-tool.sh

mapfile -t sources < <(scripts/format-sources.sh)
printf '%s\0' "${sources[@]}" | xargs -0 -n 50 -P "$(nproc)" "$clang_format" --style=file -i
echo "format-tree.sh: ${#sources[@]} sources formatted"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git diff --shortstat -- "${sources[@]}"
fi
