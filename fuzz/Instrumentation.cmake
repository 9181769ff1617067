# Instrumented builds, each in its own build folder (see `make fuzz` and
# `make test-sanitize`):
#   MISTROVA_FUZZ=ON      clang, libFuzzer + AddressSanitizer + UBSan on every
#                         library; fuzz/ builds the fuzz-<target> programs.
#   MISTROVA_SANITIZE=ON  the normal compiler with AddressSanitizer + UBSan;
#                         the tests (and the corpus replays) run instrumented.
# Undefined behaviour stops the program in both, so a finding cannot scroll by.
option(MISTROVA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(MISTROVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(mistrova_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

if(MISTROVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MISTROVA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-16")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${mistrova_sanitizers})
  add_link_options(-fsanitize=address,undefined)
  # Debian's libstdc++ 12 offers std::expected only when __cpp_concepts is
  # 202002; clang 16 implements what it needs but still announces 201907.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
    add_compile_options(-D__cpp_concepts=202002L -Wno-macro-redefined)
  endif()
elseif(MISTROVA_SANITIZE)
  add_compile_options(${mistrova_sanitizers})
  add_link_options(-fsanitize=address,undefined)
endif()
