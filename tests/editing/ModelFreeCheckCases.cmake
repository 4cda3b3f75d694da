# Run as a script (cmake -P) by the test editing_model_free_check: the check
# of cmake/QuillonModelFreeCheck.cmake must pass a library that links only the
# record and Qt Core, and fail one that links a model or Qt Gui, directly or
# anywhere down its links.
#
#   -DCHECK=<the check script>  -DWORK=<a scratch folder>

cmake_minimum_required(VERSION 3.25)

set(forbidden "platform_models,Qt6::Gui,Qt::Gui,Qt6::Widgets,platform_gui")
set(passing
    "probe_document|record,Qt6::Core,platform_core,Qt6::Sql"
    "probe_document|")
set(failing
    "probe_document|record,platform_models"
    "probe_document|record,Qt6::Core,Qt6::Gui"
    "probe_document|record,shell_core,Qt6::Widgets")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures)
function(run_case line expectFailure)
  file(WRITE "${WORK}/links.txt" "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLINKS_FILE=${WORK}/links.txt "-DFORBIDDEN=${forbidden}" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(expectFailure AND result EQUAL 0)
    set(failures "${failures}\n  passed, should fail: ${line}" PARENT_SCOPE)
  elseif(NOT expectFailure AND NOT result EQUAL 0)
    set(failures "${failures}\n  failed, should pass: ${line}" PARENT_SCOPE)
  endif()
endfunction()
foreach(line IN LISTS passing)
  run_case("${line}" FALSE)
endforeach()
foreach(line IN LISTS failing)
  run_case("${line}" TRUE)
endforeach()
if(failures)
  message(FATAL_ERROR "The model-free check judged wrongly:${failures}")
endif()
