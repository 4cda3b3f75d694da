# Run as a script (cmake -P) by the target model_free_check, see
# quillon_model_free() in QuillonLayering.cmake.
#
#   -DLINKS_FILE=<file>   one line per model-free library:
#                         <library>|<linked>,<linked>,...  (every library it
#                         links, directly or through others)
#   -DFORBIDDEN=<a,b,...> the libraries none of them may link
#
# Fails, naming each library and what it links of the forbidden ones.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" forbidden "${FORBIDDEN}")
file(STRINGS "${LINKS_FILE}" libraries)
set(failures)
foreach(entry IN LISTS libraries)
  string(FIND "${entry}" "|" bar)
  if(bar LESS 0)
    continue()
  endif()
  string(SUBSTRING "${entry}" 0 ${bar} library)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${entry}" ${start} -1 links)
  string(REPLACE "," ";" links "${links}")
  set(found)
  foreach(link IN LISTS links)
    if(link IN_LIST forbidden)
      list(APPEND found "${link}")
    endif()
  endforeach()
  if(found)
    list(JOIN found ", " text)
    list(APPEND failures "  ${library}: ${text}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "A model-free library links a grid or tree model or Qt Gui (views are "
                      "shown from it by the window's own libraries):\n${text}")
endif()
