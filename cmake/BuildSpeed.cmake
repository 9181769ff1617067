# Faster builds for everyone who works on Mistrova, and for CI's fresh clones.
#
# ccache (when installed; scripts/bootstrap installs it): every compile goes
# through it with the source folder as its base directory, so that absolute
# paths below the checkout are hashed as relative ones and a fresh clone in
# another folder reuses what an earlier build of the same sources compiled.
#
# Precompiled headers (g++ only): the heavy third-party headers -- nlohmann
# JSON, Boost.Multiprecision, GoogleTest/GoogleMock for the tests, GTK and
# WebKitGTK for the window -- are parsed once per build instead of once per
# file. One header serves every library and program (REUSE_FROM), one every
# test program, one the window.
#
# MISTROVA_CCACHE=OFF and MISTROVA_PCH=OFF turn either off. Instrumented
# builds (MISTROVA_FUZZ, MISTROVA_SANITIZE) and other compilers build
# without precompiled headers.

option(MISTROVA_CCACHE "Compile through ccache when it is installed" ON)
option(MISTROVA_PCH "Precompile the heavy third-party headers (g++)" ON)

if(MISTROVA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(MISTROVA_CCACHE_PROGRAM ccache)
  find_program(MISTROVA_ENV_PROGRAM env)
  if(MISTROVA_CCACHE_PROGRAM AND MISTROVA_ENV_PROGRAM)
    # NOHASHDIR: the build folder's path (in debug info) does not split the
    # cache between clones. The sloppiness lets precompiled headers be cached.
    set(CMAKE_CXX_COMPILER_LAUNCHER
      ${MISTROVA_ENV_PROGRAM}
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${MISTROVA_CCACHE_PROGRAM})
    message(STATUS "Compiling through ${MISTROVA_CCACHE_PROGRAM} (base directory ${PROJECT_SOURCE_DIR})")
  endif()
endif()

# Tracking where each variable lives through optimised code costs about a
# quarter of every optimised g++ compile. The debug information keeps its
# types and line tables; only a variable's value in optimised code is more
# often shown as "optimized out" in a debugger.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-fno-var-tracking-assignments>)
endif()

set(mistrova_pch_enabled OFF)
if(MISTROVA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT MISTROVA_FUZZ AND NOT MISTROVA_SANITIZE)
  set(mistrova_pch_enabled ON)
endif()

# The headers every precompiled header holds: the third-party ones that cost
# the most to parse, and the standard ones almost every file includes.
set(mistrova_pch_common
  <nlohmann/json.hpp>
  <boost/multiprecision/cpp_int.hpp>
  <algorithm> <cstdint> <expected> <functional> <map> <memory> <optional>
  <span> <string> <string_view> <utility> <vector>)

# All build-system targets below `dir`.
function(mistrova_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mistrova_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Files built for another instruction set (-mavx512f and the like) cannot use
# a header precompiled without it; they parse their headers as before.
function(mistrova_skip_pch_for_isa_files target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options MATCHES "(^|;)-m")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# Called once every target exists (end of the top-level CMakeLists.txt).
function(mistrova_precompile_headers)
  if(NOT mistrova_pch_enabled)
    return()
  endif()
  set(donor_source ${PROJECT_BINARY_DIR}/mistrova_pch.cpp)
  file(CONFIGURE OUTPUT ${donor_source} CONTENT "// Only carries the precompiled headers.\n")

  # g++ refuses a header precompiled with a macro defined that the file using
  # it lacks: Boost::headers defines BOOST_ALL_NO_LIB in the donors, so every
  # user gets it too (it only matters to another platform's auto-linking).
  add_library(mistrova_pch STATIC ${donor_source})
  target_link_libraries(mistrova_pch PRIVATE nlohmann_json::nlohmann_json Boost::headers)
  target_precompile_headers(mistrova_pch PRIVATE ${mistrova_pch_common})

  set(test_donor OFF)
  find_package(GTest QUIET)  # its targets are seen only where it is looked up
  if(TARGET GTest::gtest AND TARGET GTest::gmock)
    add_library(mistrova_pch_tests STATIC ${donor_source})
    target_link_libraries(mistrova_pch_tests PRIVATE
      nlohmann_json::nlohmann_json Boost::headers GTest::gtest GTest::gmock)
    target_precompile_headers(mistrova_pch_tests PRIVATE ${mistrova_pch_common} <gtest/gtest.h> <gmock/gmock.h>)
    set(test_donor ON)
  endif()

  mistrova_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    if(target MATCHES "^mistrova_pch" OR target STREQUAL "mistrova-smoke-close")
      continue()  # the donors themselves; a plain X11 helper
    endif()
    mistrova_skip_pch_for_isa_files(${target})
    target_compile_definitions(${target} PRIVATE BOOST_ALL_NO_LIB)
    if(target STREQUAL "mistrova_window")
      # The only files that include GTK and WebKit: a header of their own.
      target_precompile_headers(mistrova_window PRIVATE ${mistrova_pch_common} <gtk/gtk.h> <webkit2/webkit2.h>)
    elseif(TARGET mistrova_window AND target MATCHES "^mistrova(-hostile-page-probe)?$")
      # Built with the window's flags (GTK's -pthread defines _REENTRANT).
      target_precompile_headers(${target} REUSE_FROM mistrova_window)
    elseif(test_donor AND target MATCHES "^mistrova-(test-support|unit-tests|host-tests|crash-tests)$")
      target_precompile_headers(${target} REUSE_FROM mistrova_pch_tests)
    elseif(target MATCHES "^mistrova[_-]" OR target MATCHES "^fuzz-replay-")
      target_precompile_headers(${target} REUSE_FROM mistrova_pch)
    endif()
  endforeach()
endfunction()

# The test programs compile without optimisation: what they test is built
# optimised in the libraries they link, their own code runs for moments, and
# GoogleTest, GoogleMock and JSON templates optimised cost half their
# compile time. Their precompiled header is made the same way, or g++ would
# refuse it. Called once every target exists.
function(mistrova_unoptimised_test_programs)
  foreach(target mistrova-test-support mistrova-unit-tests mistrova-host-tests mistrova-crash-tests mistrova_pch_tests)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
