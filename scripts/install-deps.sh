#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet.
# Usage: install-deps.sh [--test]   (--test adds the test and benchmark packages)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages-build.txt")
[[ "${1:-}" == "--test" ]] && lists+=("$here/packages-test.txt")

wanted=$(grep -hvE '^\s*(#|$)' "${lists[@]}" | tr -s ' \t' '\n' | sort -u)
missing=()
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
