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
endfunction()
