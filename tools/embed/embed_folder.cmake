# molvar_embed_folder(<library> FOLDER <dir> FUNCTION <name> [STYLE incbin|array])
# A library whose function `molvar::<name>()` lists every file under <dir>, keyed "assets/<relative path>".
# Hidden files (".keep" placeholders) stay out. Each file is compressed on its own, so a changed file costs
# one compression and the build compresses in parallel; the table is rewritten when a file comes or goes.
function(molvar_embed_folder library)
  cmake_parse_arguments(ARG "" "FOLDER;FUNCTION;STYLE" "" ${ARGN})
  set(streams_root "${CMAKE_CURRENT_BINARY_DIR}/${library}_streams")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE "${ARG_FOLDER}" "${ARG_FOLDER}/*")
  list(FILTER files EXCLUDE REGEX "(^|/)\\.")
  list(SORT files)
  set(sources "")
  set(streams "")
  foreach(relative IN LISTS files)
    set(stream "${streams_root}/${relative}.br")
    add_custom_command(OUTPUT "${stream}"
      COMMAND molvar-embed compress "${ARG_FOLDER}/${relative}" "${stream}"
      DEPENDS "${ARG_FOLDER}/${relative}" molvar-embed
      COMMENT "Compressing ${relative}"
      VERBATIM)
    list(APPEND sources "${ARG_FOLDER}/${relative}")
    list(APPEND streams "${stream}")
  endforeach()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${library}_files.txt")
  string(JOIN "\n" list_text ${files})
  file(GENERATE OUTPUT "${list_file}" CONTENT "${list_text}\n")

  # The assembler's .incbin keeps the source small; MSVC has no such directive and gets byte arrays.
  if(ARG_STYLE)
    set(style ${ARG_STYLE})
  elseif(MSVC)
    set(style array)
  else()
    set(style incbin)
  endif()
  set(table_source "${CMAKE_CURRENT_BINARY_DIR}/${library}_table.cpp")
  add_custom_command(OUTPUT "${table_source}"
    COMMAND molvar-embed table "${list_file}" "${ARG_FOLDER}" "${streams_root}" "${table_source}" ${style}
            ${ARG_FUNCTION}
    DEPENDS ${streams} ${sources} "${list_file}" molvar-embed
    COMMENT "Writing the embedded table of ${ARG_FOLDER}"
    VERBATIM)
  set_source_files_properties("${table_source}" PROPERTIES OBJECT_DEPENDS "${streams}")
  molvar_library(${library} SOURCES "${table_source}" PUBLIC_LIBS molvar_asset_table)
endfunction()
