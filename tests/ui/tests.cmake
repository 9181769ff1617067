# The pages in Chromium (playwright-core), each bound function forwarded to
# the bridge host; one test per tests/ui/*.test.mjs file. Needs `npm install`
# in tests/ (scripts/bootstrap).
file(GLOB ui_test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
foreach(ui_test IN LISTS ui_test_files)
  get_filename_component(ui_name ${ui_test} NAME_WE)
  add_test(NAME ui-${ui_name}
    COMMAND ${CMAKE_COMMAND} -E env
            MISTROVA_BRIDGE=$<TARGET_FILE:mistrova-bridge>
            MISTROVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            MISTROVA_TEST_CACHE_DIR=${CMAKE_CURRENT_BINARY_DIR}/test-cache
            node --test --test-concurrency=1 ${ui_test}
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(ui-${ui_name} PROPERTIES TIMEOUT 600 LABELS browser)
endforeach()
