# Run as a script (cmake -P) by the test editing_grid_read_check: each line
# below is a commit source's whole text, and the check of
# cmake/QuillonGridReadCheck.cmake must fail on exactly the reads of a grid's
# or a tree's text, and pass what the user typed into a widget and the
# record's own texts. A read the list of reads not yet ported names by its
# function passes; a line of that list that names no read fails, and a list
# of no lines (every read ported) lets no read pass. "<S>" stands
# for a semicolon, which would split a CMake list.
#
#   -DCHECK=<the check script>  -DWORK=<a scratch folder>

cmake_minimum_required(VERSION 3.25)

set(reads
    "QString Commit::tagOf(int row)\n{\n    return m_ctx.grid.text(row, ColTag)<S>\n}"
    "void f()\n{\n    const QStringList cells = grid().rowTexts(row)<S>\n}"
    "void f()\n{\n    g(grid.cellData(row, 2))<S>\n}"
    "void f()\n{\n    g(index.data(Qt::DisplayRole))<S>\n}"
    "void f()\n{\n    g(item->text(0))<S>\n}"
    "void f()\n{\n    sync(node->text())<S>\n}"
    "void f()\n{\n    sync(current->child(i)->text())<S>\n}"
    "void f()\n{\n    sync(m_ctx.tree.find(key)->text())<S>\n}"
    "void f()\n{\n    sync(subfieldNode->text())<S>\n}"
    "void f()\n{\n    g(cell(row, ColContent))<S>\n}")
set(others
    "void f()\n{\n    typed.tagbox = m_maskedbox1->text()<S>\n}"
    "void f()\n{\n    g(key->text(), m_label3->text())<S>\n}"
    "void f()\n{\n    g(field->content(), bytes.data(), m_ctx.grid.setText(row, ColTag, tag))<S>\n}"
    "void f()\n{\n    // the cell's text was m_ctx.grid.text(row, ColTag)\n}"
    "void f()\n{\n    g(m_engine.cellar(row))<S>\n}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures)
function(run_case text allowed expectFailure)
  string(REPLACE "<S>" ";" source "${text}")
  file(WRITE "${WORK}/probe.cpp" "${source}\n")
  file(WRITE "${WORK}/sources.txt" "${WORK}/probe.cpp\n")
  if(allowed STREQUAL "<no lines>")
    file(WRITE "${WORK}/allowed.txt" "")
  else()
    file(WRITE "${WORK}/allowed.txt" "# not yet ported\n${allowed}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${WORK}/sources.txt
                          -DALLOWED_FILE=${WORK}/allowed.txt -DROOT=${WORK} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(expectFailure AND result EQUAL 0)
    set(failures ${failures} "  passed, should fail: ${text} | ${allowed}" PARENT_SCOPE)
  elseif(NOT expectFailure AND NOT result EQUAL 0)
    set(failures ${failures} "  failed, should pass: ${text} | ${allowed}" PARENT_SCOPE)
  endif()
endfunction()
foreach(text IN LISTS reads)
  run_case("${text}" "" TRUE)
endforeach()
foreach(text IN LISTS others)
  run_case("${text}" "" FALSE)
endforeach()
# The list of reads not yet ported: the function it names may read, no other, and a line must still read.
list(GET reads 0 read)
run_case("${read}" "probe.cpp Commit::tagOf" FALSE)
run_case("${read}" "probe.cpp Commit::other" TRUE)
list(GET others 0 other)
run_case("${other}" "probe.cpp f" TRUE)
# Every read ported: a list of no lines at all passes what reads nothing and still fails a read.
run_case("${read}" "<no lines>" TRUE)
run_case("${other}" "<no lines>" FALSE)

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The grid read check judged wrongly:\n${text}")
endif()
