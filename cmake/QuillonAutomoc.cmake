# Moc only where there is something to moc.
#
# CMAKE_AUTOMOC is on for the whole tree, so every target gets an autogen step
# (a compiler run for moc's predefined macros, a scan of its sources) and a
# mocs_compilation.cpp to compile, even when none of its files declares a
# meta-object. Most test executables and many libraries declare none, and on a
# two-core machine those steps were a seventh of the build. After every target
# is defined, quillon_automoc_where_needed() turns AUTOMOC off on each target
# none of whose files moc would read holds a meta-object macro.
#
# Moc reads what AUTOMOC reads: the sources listed, and beside each listed
# source the header of the same base name (foo.h, foo_p.h, ...), listed or not.
# A source that does not exist at configure time (a generated one) keeps
# AUTOMOC on, as nothing can be said about it.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/QuillonLayering.cmake)

set(_QUILLON_MOC_MACROS "Q_OBJECT|Q_GADGET|Q_GADGET_EXPORT|Q_NAMESPACE|Q_NAMESPACE_EXPORT|Q_PLUGIN_METADATA")

# Sets out to TRUE when file holds a macro moc acts on.
function(_quillon_file_needs_moc file out)
  file(STRINGS "${file}" hits REGEX "(^|[^A-Za-z0-9_])(${_QUILLON_MOC_MACROS})([^A-Za-z0-9_]|$)" LIMIT_COUNT 1)
  if(hits)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The files moc would read for target, as absolute paths; sets unknown to TRUE
# when a listed source cannot be read now.
function(_quillon_moc_inputs target out unknown)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files)
  set(missing FALSE)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE path)
    if(NOT EXISTS "${path}")
      set(missing TRUE)
      continue()
    endif()
    list(APPEND files "${path}")
    if(path MATCHES "\\.(c|cc|cpp|cxx)$")
      cmake_path(REMOVE_EXTENSION path LAST_ONLY OUTPUT_VARIABLE stem)
      foreach(ending IN ITEMS .h .hh .hpp .hxx _p.h _p.hpp)
        if(EXISTS "${stem}${ending}")
          list(APPEND files "${stem}${ending}")
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
  set(${unknown} ${missing} PARENT_SCOPE)
endfunction()

function(quillon_automoc_where_needed)
  _quillon_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    _quillon_moc_inputs(${target} files unknown)
    if(unknown)
      continue()
    endif()
    set(needed FALSE)
    foreach(file IN LISTS files)
      _quillon_file_needs_moc("${file}" needed)
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
