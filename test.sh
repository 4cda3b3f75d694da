#!/usr/bin/env bash
# Installs what the tests need, builds the project and runs every test.
exec "$(dirname "$0")/scripts/test.sh" "$@"
