# quillon_ship_file(SOURCE DESTINATION): copies one file into the program
# folder under a name of its own (DESTINATION relative to bin/), at build time
# and again whenever the source changes; returns the output in
# QUILLON_SHIPPED_FILE for the caller's target.
include_guard(GLOBAL)

function(quillon_ship_file source destination)
  set(output ${CMAKE_BINARY_DIR}/bin/${destination})
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    DEPENDS ${source}
    COMMENT "Shipping ${destination}"
    VERBATIM)
  set(QUILLON_SHIPPED_FILE ${output} PARENT_SCOPE)
endfunction()
