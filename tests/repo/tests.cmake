# Checks of the source tree itself.
add_test(NAME repo-file-names
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/file_names.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(repo-file-names PROPERTIES TIMEOUT 60 LABELS unit)
