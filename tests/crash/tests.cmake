# Crash injection: the bridge host killed with SIGKILL in the middle of key
# file and Data Space writes, then the disk checked; and random calls of
# every bound function against a hostile node (label "crash").
add_executable(mistrova-crash-tests
  ${CMAKE_CURRENT_LIST_DIR}/crash_injection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridge_fuzz_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/killable_host.cpp)
target_link_libraries(mistrova-crash-tests PRIVATE mistrova-test-support)
add_dependencies(mistrova-crash-tests mistrova-bridge)
gtest_discover_tests(mistrova-crash-tests DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT 900 LABELS crash ENVIRONMENT MISTROVA_TEST_TMPDIR=/dev/shm)
