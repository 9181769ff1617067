# Embedding the files of a folder into the program. One file, two uses:
#
# include(Embed) defines
#   mistrova_embed(<target> <folder> <function>): compiles every file of the
#   folder into <target> behind `std::span<const EmbeddedFile> <function>()`.
#
# Run as a script (what that function's build step does), it writes the
# generated C++ source: a table of {path, bytes}, each path "/" + the file's
# path relative to the folder.
#   cmake -DROOT=<folder> -DOUT=<file.cpp> -DFUNC=<function name> -P Embed.cmake

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(mistrova_embed target folder func)
    # This very file, run as a script by the build step.
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    file(GLOB_RECURSE deps CONFIGURE_DEPENDS "${folder}/*")
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${func}.cpp")
    # The folder's list of files, rewritten only when it changes: a file
    # removed from the folder touches none of the files left, and would stay
    # embedded without this dependency.
    set(listing "${CMAKE_CURRENT_BINARY_DIR}/${func}.files")
    string(REPLACE ";" "\n" names "${deps}")
    file(CONFIGURE OUTPUT "${listing}" CONTENT "${names}\n" @ONLY)
    add_custom_command(
      OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -DROOT=${folder} -DOUT=${out} -DFUNC=${func}
              -P ${script}
      DEPENDS ${deps} ${listing} ${script}
      COMMENT "Embedding ${folder}")
    target_sources(${target} PRIVATE "${out}")
  endfunction()
  return()
endif()

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*")
list(SORT files)
set(body "")
set(entries "")
set(index 0)
foreach(rel IN LISTS files)
  if(rel MATCHES "(^|/)\\." OR rel MATCHES "CMakeLists.txt$")
    continue()
  endif()
  file(READ "${ROOT}/${rel}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char f${index}[] = {${bytes}0};\n")
  string(APPEND entries "  {\"/${rel}\", {f${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated at build time; do not edit.\n#include \"base/embedded.h\"\nnamespace mistrova {\nnamespace {\n${body}const EmbeddedFile kFiles[] = {\n${entries}  {nullptr, {nullptr, 0}}\n};\n}  // namespace\nstd::span<const EmbeddedFile> ${FUNC}() { return {kFiles, ${index}}; }\n}  // namespace mistrova\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${content}")
