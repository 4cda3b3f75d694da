#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet,
# build tools included: a minimal Debian 12 has bash and apt, not make or a compiler.
# Usage: install-deps.sh [--test]   (--test adds the test and benchmark packages)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages-build.txt")
[[ "${1:-}" == "--test" ]] && lists+=("$here/packages-test.txt")

wanted=$(grep -hvE '^\s*(#|$)' "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sort -u)
missing=()
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# Root installs directly (a container often has no sudo); anyone else needs sudo.
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps.sh: run this as root, or as a user with sudo, to install them." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
