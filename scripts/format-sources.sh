#!/usr/bin/env bash
# Prints, one a line and relative to the top of the tree, the C++ sources whose
# layout .clang-format fixes: every .cpp and .h but the generated and vendored
# files named in scripts/format-exclude.txt. check-format.sh and format-tree.sh
# both read this list, so the check covers exactly what the formatting touches.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -- '*.cpp' '*.h'
else
  # A tree unpacked without its history: the same files, build trees left out.
  find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
fi | grep -vxF -f <(grep -hvE '^\s*(#|$)' scripts/format-exclude.txt) | LC_ALL=C sort
