#!/usr/bin/env bash
# Checks that every C++ source is laid out as .clang-format says: exits 1 and
# names the files that differ from clang-format's output, 0 when none does.
# scripts/format-tree.sh rewrites them in place.
# Only clang-format 14 (Debian 12's) is accepted: other versions lay out the
# same options differently, so their verdict would not be the tree's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
source scripts/format-tool.sh

mapfile -t sources < <(scripts/format-sources.sh)
# clang-format --dry-run reports each change as "FILE:LINE:COL: warning: code
# should be clang-formatted"; each batch reads its own report and prints the names
# once (50 names, one write), so parallel batches do not mix them. clang-format
# exits non-zero only when it could not do its work (a bad .clang-format, a
# missing file), which stops the check.
compare='
  report=$(mktemp)
  trap "rm -f \"\$report\"" EXIT
  "$0" --style=file --dry-run --ferror-limit=1 "$@" 2>"$report" >/dev/null || { cat "$report" >&2; exit 255; }
  sed -n "s/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p" "$report" | sort -u'
if ! differing=$(printf '%s\0' "${sources[@]}" |
  xargs -0 -n 50 -P "$(nproc)" bash -c "$compare" "$clang_format"); then
  echo "check-format.sh: clang-format failed" >&2
  exit 2
fi
differing=$(LC_ALL=C sort <<<"$differing")
if [[ -n "$differing" ]]; then
  echo "check-format.sh: these sources differ from clang-format's layout (.clang-format):" >&2
  sed 's/^/  /' <<<"$differing" >&2
  echo "check-format.sh: scripts/format-tree.sh formats them." >&2
  exit 1
fi
echo "check-format.sh: ${#sources[@]} sources formatted as .clang-format says"
