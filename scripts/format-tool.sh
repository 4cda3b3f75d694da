# Sourced by check-format.sh and format-tree.sh: sets clang_format to a
# clang-format of major version 14, or stops with a message saying what to install.
clang_format=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then
    clang_format=$candidate
    break
  fi
done
if [[ -z "$clang_format" ]]; then
  echo "$(basename "$0"): clang-format is not installed (Debian package clang-format)." >&2
  exit 2
fi
clang_format_version=$("$clang_format" --version | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p')
if [[ "$clang_format_version" != 14 ]]; then
  echo "$(basename "$0"): $clang_format is version ${clang_format_version:-unknown}; the layout is fixed with clang-format 14." >&2
  exit 2
fi
# Without a .clang-format clang-format falls back to a style of its own and would
# judge the tree against that.
if [[ ! -f .clang-format ]]; then
  echo "$(basename "$0"): no .clang-format at the top of the tree" >&2
  exit 2
fi
