# mistrova_embed(<target> <folder> <function>): compiles every file of the
# folder into <target> behind `std::span<const EmbeddedFile> <function>()`.
function(mistrova_embed target folder func)
  file(GLOB_RECURSE deps CONFIGURE_DEPENDS "${folder}/*")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${func}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DROOT=${folder} -DOUT=${out} -DFUNC=${func}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${deps} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding ${folder}")
  target_sources(${target} PRIVATE "${out}")
endfunction()
