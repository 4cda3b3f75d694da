#!/usr/bin/env bash
# Installs what the tests need, builds the project twice (release, and the libraries
# with AddressSanitizer/UndefinedBehaviorSanitizer and the fuzz targets under clang)
# and runs every test through CTest. Prints how long each stage took, so that a
# slow run shows where its time went. The sources' layout is checked first, so a
# badly formatted source fails the run in seconds, not after the builds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

stage() { echo "test.sh: $1 in $((SECONDS - started)) s"; started=$SECONDS; }
started=$SECONDS
# Every source stays as .clang-format lays it out.
"$top/scripts/check-format.sh"
stage "format checked"
"$top/scripts/build.sh" "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLON_SANITIZE=ON -DQUILLON_LIBS_ONLY=ON -DQUILLON_WERROR=ON
stage "sanitizer tree built"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=ON -DQUILLON_WERROR=ON -DQUILLON_BENCHMARKS=OFF
stage "release tree built"

status=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build/asan" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
stage "sanitizer tests run"
(cd "$top/build/release" && ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
stage "release tests run"
exit $status
