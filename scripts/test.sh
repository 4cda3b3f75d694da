#!/usr/bin/env bash
# Installs what the tests need, builds the project twice (release, and the libraries
# with AddressSanitizer/UndefinedBehaviorSanitizer and the fuzz targets under clang)
# and runs every test through CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

"$top/scripts/build.sh" "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLON_SANITIZE=ON -DQUILLON_LIBS_ONLY=ON
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=ON

status=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build/asan" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
(cd "$top/build/release" && ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
exit $status
