# Run as a script (cmake -P) by the test shell_program_wide_check: each line
# below is a widget-free library's whole source, and the check of
# cmake/QuillonProgramWideCheck.cmake must fail on exactly the calls of a
# program-wide object, wherever they stand, and pass the declarations and
# member calls of the same names. "<S>" stands for a semicolon, which would
# split a CMake list.
#
#   -DCHECK=<the check script>  -DWORK=<a scratch folder>

cmake_minimum_required(VERSION 3.25)

set(calls
    "void f() { g(platform::settings())<S> }"
    "void f() { return shell::shellState().login<S> }"
    "void f() { if (x && shell::shellState().login.localmode) {} }"
    "void f() { bool on = flag && windowFactory().hasHostsDialog()<S> }"
    "void f() { auto& s = cond ? other : platform::settings()<S> }"
    "void f() { if (x) y()<S> else platform::messageSink().show()<S> }"
    "void f() { if (x) y()<S> else messageSink().show()<S> }"
    "void f() { g(&platform::settings())<S> }"
    "void f() { g(*shell::programLocalStore())<S> }")
set(others
    "platform::SettingsStore& settings() { return m_settings<S> }"
    "struct S { public: platform::MessageSink& messageSink() const<S> }<S>"
    "void f() { m.settings()<S> p->messageSink()<S> }"
    "QString f() { return Store::settings().text()<S> }"
    "void f() { g(other::shellState())<S> }"
    "// platform::settings() in a comment")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/allowed.txt" "\n")
set(failures)
function(run_case text expectFailure)
  string(REPLACE "<S>" ";" source "${text}")
  file(WRITE "${WORK}/probe.cpp" "${source}\n")
  file(WRITE "${WORK}/sources.txt" "probe_core|${WORK}/probe.cpp\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${WORK}/sources.txt
                          -DALLOWED_FILE=${WORK}/allowed.txt -DROOT=${WORK} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(expectFailure AND result EQUAL 0)
    set(failures ${failures} "  not found: ${text}" PARENT_SCOPE)
  elseif(NOT expectFailure AND NOT result EQUAL 0)
    set(failures ${failures} "  taken for a call: ${text}" PARENT_SCOPE)
  endif()
endfunction()
foreach(text IN LISTS calls)
  run_case("${text}" TRUE)
endforeach()
foreach(text IN LISTS others)
  run_case("${text}" FALSE)
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The program-wide check read these wrong:\n${text}")
endif()
