# The order in which a program names its shared libraries, for its start.
#
# At every start the dynamic loader looks up each symbol that a library or the
# program takes from another library (about 17,700 for Quillcat, Qt's own
# libraries bound at load as Debian builds them) by walking the program's list
# of libraries from its first entry, one hash table after another, until one
# defines it. The linker writes that list in the order the libraries appear on
# the link line, and for Quillcat that put Qt PrintSupport, libTarnic, Qt
# Network, the code-page library, libsodium, SQLite and Qt Sql ahead of Qt Core,
# Qt Gui, the C library and the C++ library, which define most of what is looked
# up: every lookup walked past them first.
#
# quillon_lookup_order(target) names those libraries first, the ones most
# looked up ahead: Qt Core, the C and C++ libraries, Qt Gui, SQLite (which looks
# up its own functions through the table, over 1,500 of them) and Qt Widgets.
# Nothing else changes: the same libraries are loaded, and every library still
# looks each symbol up in the same one list. Where two of them define a symbol
# (the C library and libm their shared math helpers, Qt's libraries the inline
# template statics each compiles in) the definitions are the same function or
# the same object, and every library binds to the first as before.
# Instructions of one second start (callgrind): 95.6 M before, 90.5 M after.
#
# The order is easily undone without a sound (a link option moved, a library
# linked another way), so with the tests each such program gets a test,
# lookup_order_<target>, that reads the program's NEEDED entries (readelf -d) and
# fails unless they start with these libraries in this order. The test runs this
# file as a script (the part just below).

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DPROGRAM=file -DREADELF=readelf -DEXPECTED=libQt6Core.so,libc.so,... -P this file
  string(REPLACE "," ";" EXPECTED "${EXPECTED}")
  execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" entries "${dynamic}")
  set(needed)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" name "${entry}")
    list(APPEND needed "${name}")
  endforeach()
  list(LENGTH needed count)
  set(index 0)
  foreach(expected IN LISTS EXPECTED)
    set(at -1)
    if(index LESS count)
      list(GET needed ${index} name)
      string(FIND "${name}" "${expected}" at)
    endif()
    if(NOT at EQUAL 0)
      string(REPLACE ";" " " expectedText "${EXPECTED}")
      string(REPLACE ";" " " neededText "${needed}")
      message(FATAL_ERROR "${PROGRAM} names its libraries in another order than the start wants.\n"
                          "Wanted first: ${expectedText}\nNamed: ${neededText}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  return()
endif()

function(quillon_lookup_order target)
  if(QUILLON_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(runtime)
  foreach(name libc.so.6 libstdc++.so.6)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      return()
    endif()
    list(APPEND runtime "${path}")
  endforeach()
  pkg_check_modules(QUILLON_LOOKUP_SQLITE3 QUIET sqlite3)
  find_library(QUILLON_SQLITE3_LIBRARY sqlite3 HINTS ${QUILLON_LOOKUP_SQLITE3_LIBRARY_DIRS})
  set(sqlite)
  if(QUILLON_SQLITE3_LIBRARY)
    set(sqlite "${QUILLON_SQLITE3_LIBRARY}")
  endif()
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed"
    "$<TARGET_LINKER_FILE:Qt6::Core>" ${runtime} "$<TARGET_LINKER_FILE:Qt6::Gui>" ${sqlite}
    "$<TARGET_LINKER_FILE:Qt6::Widgets>" "LINKER:--pop-state")

  if(NOT QUILLON_TESTS OR NOT CMAKE_READELF)
    return()
  endif()
  # The names the program records, up to ".so": the linker writes each library's
  # soname (libQt6Core.so.6, libsqlite3.so.0) whatever file it was handed.
  set(expected libQt6Core.so)
  foreach(path IN LISTS runtime)
    get_filename_component(name "${path}" NAME)
    string(REGEX REPLACE "\\.so.*$" ".so" name "${name}")
    list(APPEND expected "${name}")
  endforeach()
  list(APPEND expected libQt6Gui.so)
  if(sqlite)
    list(APPEND expected libsqlite3.so)
  endif()
  list(APPEND expected libQt6Widgets.so)
  string(REPLACE ";" "," expected "${expected}")
  add_test(NAME lookup_order_${target}
           COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${target}>" "-DREADELF=${CMAKE_READELF}"
                   "-DEXPECTED=${expected}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
endfunction()
