# Compiles every file under data/ into the program: byte arrays with their size, looked up by path
# relative to data/ (see base/embedded.h).
function(vc_embed_data target datadir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${datadir} ${datadir}/*)
  list(SORT files)
  set(listfile ${CMAKE_CURRENT_BINARY_DIR}/embedded_files.txt)
  string(REPLACE ";" "\n" content "${files}")
  file(WRITE ${listfile}.tmp "${content}\n")
  file(COPY_FILE ${listfile}.tmp ${listfile} ONLY_IF_DIFFERENT)
  set(abs "")
  foreach(f IN LISTS files)
    list(APPEND abs ${datadir}/${f})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_data.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND vc_embed ${datadir} ${listfile} ${out}
    DEPENDS vc_embed ${listfile} ${abs}
    COMMENT "Embedding data files")
  target_sources(${target} PRIVATE ${out})
endfunction()
