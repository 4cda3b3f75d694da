# Helpers that register tests, fuzz targets and benchmarks the same way everywhere.
#
# Names: a test folder's targets carry the folder's prefix and say what they are at the
# end; each source file is named like its target, with or without the prefix:
#   <prefix>_<what>_test
#   <prefix>_<what>_fuzz   (seeds in the folder's corpus)
#   <prefix>_<what>_bench
include_guard(GLOBAL)

set(QUILLON_TEST_ENV "QT_QPA_PLATFORM=offscreen")

# Test executables are linked by lld where it is installed: a test links the
# same libraries as the program, and lld links it in a quarter of the time.
# The program and its libraries keep the system linker, whose packed
# relocations they are measured with.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QUILLON_TESTS_LINK_WITH_LLD)
function(quillon_link_test_quickly name)
  set_target_properties(${name} PROPERTIES QUILLON_TEST_EXECUTABLE ON)
  if(QUILLON_TESTS_LINK_WITH_LLD)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

# What both kinds of test share: the executable, linked with the test framework
# libraries, registered with CTest in the test environment.
function(_quillon_add_test name framework_libs)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${framework_libs})
  # A test's own code is its cases and drivers; the code they exercise is in
  # the libraries, built as the program ships them. The cases run in no time
  # of their own, so their sources are not optimised at all: on two cores the
  # build's time is mostly the tests' sources.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O0>)
  quillon_link_test_quickly(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUILLON_TEST_ENV}" LABELS "${T_LABELS}")
endfunction()

# quillon_add_gtest(NAME SOURCES ... LIBS ... [LABELS ...])
function(quillon_add_gtest name)
  find_package(GTest REQUIRED)
  _quillon_add_test(${name} "GTest::gtest;GTest::gtest_main" ${ARGN})
endfunction()

# quillon_add_qtest(NAME SOURCES ... LIBS ...): a Qt Test case (its own main via QTEST_MAIN).
function(quillon_add_qtest name)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  _quillon_add_test(${name} Qt6::Test ${ARGN})
endfunction()

# quillon_add_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir [SECONDS n])
# Built only in the clang sanitizer tree; the test runs the fuzzer for a bounded
# time on its seed corpus (copied, so the source tree never changes).
function(quillon_add_fuzzer name)
  cmake_parse_arguments(T "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT (QUILLON_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  if(NOT T_SECONDS)
    set(T_SECONDS 20)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  quillon_link_test_quickly(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && cp -r '${T_CORPUS}'/. '${work}'/ && exec '$<TARGET_FILE:${name}>' -max_total_time=${T_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 '${work}'")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# quillon_add_benchmark(NAME SOURCES ... LIBS ...): built, never run by the tests.
# The sanitizer tree measures nothing, and the test run builds no benchmark
# (QUILLON_BENCHMARKS=OFF): there the target exists (for the settings made on
# it) but is left out of `all`; `cmake --build DIR --target NAME` builds it.
function(quillon_add_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
  if(QUILLON_SANITIZE OR NOT QUILLON_BENCHMARKS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
