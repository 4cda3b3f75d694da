# Logic without widgets, enforced by the build.
#
# Every library named *_core, and every library a CMakeLists.txt names with
# quillon_widget_free(), is the widget-free logic of its folder: it may link
# the platform's core and models, record, Tarnic, shell_core and other logic
# libraries, never Qt Widgets, Qt PrintSupport or a library of forms. Two
# checks hold that:
#
# - at configure time quillon_check_layers() (called once every folder is
#   added) walks each such library's link libraries transitively and stops
#   with the chain that reaches a widget library;
# - at build time each such library is linked whole (every object of it, not
#   only those something references) into a small program with only its own
#   link libraries, so that a widget class or any function of a form library
#   used in its code is an undefined reference. The release tree with tests
#   builds these programs with everything; `cmake --build . --target
#   widget_free_check` builds them alone.
#
# Beside them, program_wide_check (built with everything in the release tree
# with tests) reads each such library's sources and fails on a call of a
# program-wide object: platform::settings(), platform::messageSink(),
# shell::shellState(), shell::windowFactory(), shell::programLocalStore()
# (cmake/QuillonProgramWideCheck.cmake).
# Logic takes the store, sink, state and factory it works on; only main,
# quillcat::Program and the form libraries reach the program's. The sources
# below still do, each for the reason given; the list only shrinks.
set(QUILLON_PROGRAM_WIDE_DEFINITIONS
    # Where the program-wide objects are defined (the program's settings
    # store, the standard-error sink).
    platform/core/SettingsStore.cpp
    platform/core/MessageSink.cpp)
# Logic sources that still reach them: none, editor_core and authority_core
# included.
set(QUILLON_PROGRAM_WIDE_REMAINING)

set(QUILLON_WIDGET_LIBRARIES Qt6::Widgets Qt::Widgets Qt6::PrintSupport Qt::PrintSupport
    Qt6::WebEngineWidgets Qt::WebEngineWidgets platform_gui)

# The .cpp and .h files of the current folder less the ones named after
# EXCEPT (relative to the folder): the sources of the folder's other library.
function(quillon_folder_sources out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" EXCEPT)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(src IN LISTS arg_EXCEPT)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Names a library that must not link the grid and tree models or Qt Gui at
# all (platform_models, Qt6::Gui and everything QUILLON_WIDGET_LIBRARIES
# names), directly or through another library: logic a window's views are
# shown from, such as the record document. model_free_check (built with
# everything in the release tree with tests) fails on such a link
# (cmake/QuillonModelFreeCheck.cmake).
# The commit code of both editor windows and of the editing core: the sources
# that turn an edit into an operation of the record document and show its
# answer. grid_read_check (built with everything in the release tree with
# tests) fails on a read of a grid's or a tree's text in them
# (cmake/QuillonGridReadCheck.cmake): the record is read from the document,
# the views are shown from it. The windows' views, the cataloguing window's
# cell cycle and the selections (the boxes shown from the row chosen) read
# what they show and are not listed, nor are the marks a save takes off the
# rows (editing/SavedMarks.cpp); the authority window's in-place editor reads
# the items its rows stand for and is listed. A template window's commits read its entries
# (authority/TemplateRows.cpp), as a record window's read its document. The
# reads not yet ported are listed, one function a line, in
# cmake/grid-reads-not-ported.txt; that list only shrinks (a line that no
# longer reads anything fails too) and may be empty.
set(QUILLON_COMMIT_SOURCES
    editing/*.cpp
    authority/RecordSync.cpp authority/ContentCommit.cpp authority/AuthorityDocument.cpp
    authority/FieldEditing.cpp authority/FieldCommands.cpp authority/EntryChecks.cpp authority/TemplateRows.cpp
    authority/CellEditing.cpp
    editor/EditEngine*.cpp editor/CellCommit.cpp editor/BasicEditActions.cpp editor/PasteCommand.cpp
    editor/FieldInsertion.cpp editor/RecordEdits.cpp editor/ControlNumber.cpp editor/LinkedFields.cpp
    editor/FixedLengthEditing.cpp editor/EnginePinyinEditor.cpp
    editor/Formbm.cpp editor/FormbmCommands.cpp editor/FormbmPinyin.cpp editor/FormbmBoxes.cpp)
set(QUILLON_COMMIT_SOURCES_EXCEPT editing/SavedMarks.cpp)
set(QUILLON_GRID_READS_NOT_PORTED ${CMAKE_SOURCE_DIR}/cmake/grid-reads-not-ported.txt)

set(QUILLON_MODEL_LIBRARIES platform_models Qt6::Gui Qt::Gui ${QUILLON_WIDGET_LIBRARIES})
function(quillon_model_free target)
  set_property(GLOBAL APPEND PROPERTY QUILLON_MODEL_FREE_LIBRARIES ${target})
endfunction()

# Names a library whose name does not end in _core as widget-free logic.
function(quillon_widget_free target)
  set_property(GLOBAL APPEND PROPERTY QUILLON_WIDGET_FREE_LIBRARIES ${target})
endfunction()

# Every target defined in dir and below.
function(_quillon_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _quillon_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The link libraries of target as target names (generator expressions that
# only mark a library as link-only are undone; others are left out).
function(_quillon_link_libraries target out)
  set(result)
  get_target_property(type ${target} TYPE)
  set(properties INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
      list(APPEND properties LINK_LIBRARIES)
    endif()
  endif()
  foreach(property IN LISTS properties)
    get_target_property(libraries ${target} ${property})
    if(NOT libraries)
      continue()
    endif()
    foreach(library IN LISTS libraries)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(library MATCHES "^\\$<" OR NOT TARGET "${library}")
        continue()
      endif()
      list(APPEND result ${library})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The chain from target to the first widget library it links, empty if none.
function(_quillon_widget_chain target out)
  set(queue ${target})
  set(seen ${target})
  set(chain_${target} ${target})
  while(queue)
    list(POP_FRONT queue current)
    _quillon_link_libraries(${current} libraries)
    foreach(library IN LISTS libraries)
      if(library IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${library})
      set(chain_${library} "${chain_${current}} -> ${library}")
      get_target_property(aliased ${library} ALIASED_TARGET)
      if(library IN_LIST QUILLON_WIDGET_LIBRARIES OR (aliased AND aliased IN_LIST QUILLON_WIDGET_LIBRARIES))
        set(${out} "${chain_${library}}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue ${library})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The build step that reads the sources of the widget-free libraries for
# calls of the program-wide objects.
function(_quillon_check_program_wide libraries)
  set(lines)
  foreach(library IN LISTS libraries)
    get_target_property(sources ${library} SOURCES)
    get_target_property(folder ${library} SOURCE_DIR)
    set(paths)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${folder}/${source}")
      endif()
      list(APPEND paths "${source}")
    endforeach()
    list(JOIN paths "," joined)
    list(APPEND lines "${library}|${joined}")
  endforeach()
  list(JOIN lines "\n" text)
  set(list_file ${CMAKE_BINARY_DIR}/program_wide_sources.txt)
  file(WRITE ${list_file} "${text}\n")
  set(allowed ${QUILLON_PROGRAM_WIDE_DEFINITIONS} ${QUILLON_PROGRAM_WIDE_REMAINING})
  list(JOIN allowed "\n" allowed)
  set(allowed_file ${CMAKE_BINARY_DIR}/program_wide_allowed.txt)
  file(WRITE ${allowed_file} "${allowed}\n")
  add_custom_target(program_wide_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${list_file} -DALLOWED_FILE=${allowed_file}
            -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/QuillonProgramWideCheck.cmake
    COMMENT "Checking that logic reaches no program-wide object"
    VERBATIM)
endfunction()

# Every library target links, directly or through others (imported targets
# and the targets they alias included).
function(_quillon_all_links target out)
  set(queue ${target})
  set(seen ${target})
  while(queue)
    list(POP_FRONT queue current)
    _quillon_link_libraries(${current} libraries)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND libraries ${aliased})
    endif()
    foreach(library IN LISTS libraries)
      if(NOT library IN_LIST seen)
        list(APPEND seen ${library})
        list(APPEND queue ${library})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The build step that reads what each model-free library links.
function(_quillon_check_model_free)
  get_property(libraries GLOBAL PROPERTY QUILLON_MODEL_FREE_LIBRARIES)
  set(lines)
  foreach(library IN LISTS libraries)
    _quillon_all_links(${library} links)
    list(JOIN links "," joined)
    list(APPEND lines "${library}|${joined}")
  endforeach()
  list(JOIN lines "\n" text)
  set(links_file ${CMAKE_BINARY_DIR}/model_free_links.txt)
  file(WRITE ${links_file} "${text}\n")
  list(JOIN QUILLON_MODEL_LIBRARIES "," forbidden)
  add_custom_target(model_free_check ALL
    COMMAND ${CMAKE_COMMAND} -DLINKS_FILE=${links_file} "-DFORBIDDEN=${forbidden}"
            -P ${CMAKE_SOURCE_DIR}/cmake/QuillonModelFreeCheck.cmake
    COMMENT "Checking that the record document links no model and no Qt Gui"
    VERBATIM)
endfunction()

# The build step that reads the commit code for reads of a grid's or a tree's text.
function(_quillon_check_grid_reads)
  set(globs ${QUILLON_COMMIT_SOURCES})
  list(TRANSFORM globs PREPEND ${CMAKE_SOURCE_DIR}/)
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(except ${QUILLON_COMMIT_SOURCES_EXCEPT})
  list(TRANSFORM except PREPEND ${CMAKE_SOURCE_DIR}/)
  list(REMOVE_ITEM sources ${except})
  list(SORT sources)
  list(JOIN sources "\n" text)
  set(list_file ${CMAKE_BINARY_DIR}/commit_sources.txt)
  file(WRITE ${list_file} "${text}\n")
  add_custom_target(grid_read_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${list_file} -DALLOWED_FILE=${QUILLON_GRID_READS_NOT_PORTED}
            -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/QuillonGridReadCheck.cmake
    COMMENT "Checking that the editors' commit code reads no grid or tree text"
    VERBATIM)
endfunction()

# Checks every widget-free library of the tree; call once, after every folder.
function(quillon_check_layers)
  _quillon_targets_below(${CMAKE_SOURCE_DIR} targets)
  get_property(named GLOBAL PROPERTY QUILLON_WIDGET_FREE_LIBRARIES)
  set(libraries ${named})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "_core$" AND type STREQUAL "STATIC_LIBRARY")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)

  set(failures)
  foreach(library IN LISTS libraries)
    _quillon_widget_chain(${library} chain)
    if(chain)
      list(APPEND failures "  ${chain}")
    endif()
  endforeach()
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "A widget-free library links a widget library (link it from "
                        "the folder's form library instead):\n${text}")
  endif()

  if(NOT QUILLON_TESTS)
    return()
  endif()
  _quillon_check_program_wide("${libraries}")
  _quillon_check_model_free()
  _quillon_check_grid_reads()
  add_custom_target(widget_free_check)
  foreach(library IN LISTS libraries)
    set(check ${library}_widget_free)
    add_executable(${check} ${CMAKE_SOURCE_DIR}/cmake/widget_free_main.cpp)
    target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    set_target_properties(${check} PROPERTIES
      AUTOMOC OFF AUTORCC OFF
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/widget_free)
    add_dependencies(widget_free_check ${check})
  endforeach()
endfunction()
