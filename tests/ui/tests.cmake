# The main page in Chromium (playwright-core), each bound function forwarded
# to the bridge host. Needs `npm install` in tests/ (scripts/bootstrap).
add_test(NAME ui-main-page
  COMMAND ${CMAKE_COMMAND} -E env
          MISTROVA_BRIDGE=$<TARGET_FILE:mistrova-bridge>
          MISTROVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
          node --test --test-concurrency=1 ${CMAKE_CURRENT_LIST_DIR}/main_page.test.mjs
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(ui-main-page PROPERTIES TIMEOUT 600)
