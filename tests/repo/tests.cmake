# Checks of the source tree itself.
add_test(NAME repo-file-names
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/file_names.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(repo-file-names PROPERTIES TIMEOUT 60 LABELS unit)

add_test(NAME repo-include-direction
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_direction.sh ${PROJECT_SOURCE_DIR})
add_test(NAME repo-include-direction-catches
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_direction_catches.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(repo-include-direction repo-include-direction-catches PROPERTIES TIMEOUT 120 LABELS unit)
