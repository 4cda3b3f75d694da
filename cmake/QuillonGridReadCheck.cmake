# Run as a script (cmake -P) by the target grid_read_check, see
# quillon_check_grid_reads() in QuillonLayering.cmake.
#
#   -DSOURCES_FILE=<file>   the commit code's sources, one path a line
#   -DALLOWED_FILE=<file>   the reads not yet ported, one a line:
#                           <source relative to the tree> <function>
#                           ("#" starts a comment)
#   -DROOT=<source tree>
#
# Fails, naming each source, function and read, when commit code reads text
# back from a grid or a tree: a grid cell's text or data (text(row, col),
# rowTexts(), cellData(), a model's or an index's data(role)), a tree item's
# text by column (QTreeWidgetItem::text(0)), or a tree node's text
# (node->text(), child(i)->text(), find(key)->text()), or a cell through the
# cataloguing engine's reader (cell(row, col)). A widget's text()
# (a box, a label) is what the user typed and is not a read of a view.
# Comments are skipped. A read is placed in the function whose definition
# began last at the start of a line, as the layout of the tree puts them.
# Fails too on a line of the allowed reads that no longer reads anything, so
# that the list only shrinks.

cmake_minimum_required(VERSION 3.25)

set(reads
    # A grid's cell, a tree item's column, a model's data by role: a call with arguments.
    "[.>](text|data)\\([^)]"
    "(^|[^A-Za-z0-9_])(rowTexts|cellData|cellText)\\("
    # The cataloguing engine's reader of a cell, called bare.
    "(^|[^A-Za-z0-9_.>:])cell\\([^)]"
    # A tree node's text: on a node, a field or subfield node, an item, or a node a call gives.
    "([Nn]ode|[Ff]ield|[Cc]urrent|[Ii]tem|[Rr]oot|[Pp]arent|[Cc]hild|[Nn]ext|[Pp]revious)->text\\(\\)"
    "\\)->text\\(\\)")
set(definition "^[A-Za-z_~][^=]*[A-Za-z0-9_~]\\(")
set(notdefinition "^(namespace|using|return|typedef|template|class|struct|enum|static_assert|Q_[A-Z_]+)[^A-Za-z0-9_]")

# The lines of a file, with ";" and brackets kept out of CMake's list syntax.
function(read_lines path out)
  file(READ "${path}" text)
  string(REPLACE ";" "<S>" text "${text}")
  string(REPLACE "[" "<L>" text "${text}")
  string(REPLACE "]" "<R>" text "${text}")
  string(REPLACE "\\" "<B>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# "<source> <function>" for each read of the file, once each.
function(reads_of path relative out)
  read_lines("${path}" lines)
  set(found)
  set(function "(file scope)")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" line "${line}")
    string(REPLACE "<L>" "[" line "${line}")
    string(REPLACE "<R>" "]" line "${line}")
    if(line MATCHES "${definition}" AND NOT line MATCHES "${notdefinition}" AND NOT line MATCHES "<S>$")
      string(REGEX MATCH "[A-Za-z_~][A-Za-z0-9_:~]*\\(" name "${line}")
      string(REGEX REPLACE "\\($" "" function "${name}")
    endif()
    foreach(read IN LISTS reads)
      if(line MATCHES "${read}")
        list(APPEND found "${relative} ${function}")
        break()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(STRINGS "${SOURCES_FILE}" sources)
file(STRINGS "${ALLOWED_FILE}" entries)
set(allowed)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "#.*" "" entry "${entry}")
  string(STRIP "${entry}" entry)
  string(REGEX REPLACE "[ \t]+" " " entry "${entry}")
  if(entry)
    list(APPEND allowed "${entry}")
  endif()
endforeach()

set(failures)
set(seen)
foreach(source IN LISTS sources)
  if(NOT EXISTS "${source}")
    continue()
  endif()
  file(RELATIVE_PATH relative "${ROOT}" "${source}")
  reads_of("${source}" "${relative}" found)
  foreach(hit IN LISTS found)
    if(hit IN_LIST allowed)
      list(APPEND seen "${hit}")
    else()
      list(APPEND failures "  reads a view: ${hit}")
    endif()
  endforeach()
endforeach()
foreach(entry IN LISTS allowed)
  if(NOT entry IN_LIST seen)
    list(APPEND failures "  reads no view any more (take the line out of the list): ${entry}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Commit code reads a grid's or a tree's text (show the views from the record "
                      "document and read the record from it; the list of reads not yet ported is "
                      "${ALLOWED_FILE}):\n${text}")
endif()
