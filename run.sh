#!/usr/bin/env bash
# Installs what is missing, builds Quillcat and starts it; arguments go to Quillcat.
exec "$(dirname "$0")/scripts/run.sh" "$@"
