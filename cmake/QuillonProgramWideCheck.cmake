# Run as a script (cmake -P) by the target program_wide_check, see
# quillon_check_program_wide() in QuillonLayering.cmake.
#
#   -DSOURCES_FILE=<file>   one line per widget-free library:
#                           <library>|<source>;<source>;...
#   -DALLOWED_FILE=<file>   the sources (relative to the tree, one a line)
#                           that may call them, each named with why in
#                           QuillonLayering.cmake
#   -DROOT=<source tree>
#
# Fails, naming each library, source and call, when a widget-free library
# reaches a program-wide object: platform::settings(), platform::messageSink(),
# shell::shellState(), shell::windowFactory() or shell::programLocalStore(). Comments are skipped.
# A name with its namespace is always a call, wherever it stands (after "&&",
# ":", "else", "&" or "*" too). A bare name is one unless it is a declaration
# (a reference or pointer return before it) or a member call (after "." or
# "->"); after "&&", a ternary's ":", "return" or "else" it is a call.

cmake_minimum_required(VERSION 3.25)

set(names "settings|messageSink|shellState|windowFactory|programLocalStore")
set(space "[ \t\r\n]")
set(qualified "(^|[^A-Za-z0-9_:])(platform|shell)::(${names})\\(\\)")
set(call "(^|[^A-Za-z0-9_.>:&*< \t\r\n])${space}*((platform|shell)::)?(${names})\\(\\)")
set(returned "(^|[^A-Za-z0-9_])(return|else)${space}+((platform|shell)::)?(${names})\\(\\)")
set(operand "(&&|[^:]:)${space}*(${names})\\(\\)")

file(STRINGS "${SOURCES_FILE}" libraries)
file(STRINGS "${ALLOWED_FILE}" allowed)
set(failures)
foreach(entry IN LISTS libraries)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} library)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${entry}" ${start} -1 sources)
  string(REPLACE "," ";" sources "${sources}")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|h)$" OR NOT EXISTS "${source}")
      continue()
    endif()
    file(RELATIVE_PATH relative "${ROOT}" "${source}")
    if(relative IN_LIST allowed)
      continue()
    endif()
    file(READ "${source}" text)
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "${qualified}" qualifieds "${text}")
    string(REGEX MATCHALL "${call}" calls "${text}")
    string(REGEX MATCHALL "${returned}" returns "${text}")
    string(REGEX MATCHALL "${operand}" operands "${text}")
    set(found)
    foreach(hit IN LISTS qualifieds calls returns operands)
      string(REGEX MATCH "((platform|shell)::)?(${names})\\(\\)" name "${hit}")
      list(APPEND found "${name}")
    endforeach()
    if(found)
      list(REMOVE_DUPLICATES found)
      list(JOIN found ", " text)
      list(APPEND failures "  ${library}: ${relative}: ${text}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "A widget-free library reaches a program-wide object (take the store, "
                      "sink, state or factory as an argument; only main, quillcat::Program and "
                      "the form libraries reach the program's):\n${text}")
endif()
