# The command line without a display, and the Debian package made by CPack:
# unpacked, run, its dependencies and its desktop files checked.
if(TARGET mistrova)
  set(package_app $<TARGET_FILE:mistrova>)
else()
  set(package_app ${PROJECT_BINARY_DIR}/mistrova)  # fails: no window toolkit
endif()
add_test(NAME package-command-line
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cli.sh ${package_app}
          ${CMAKE_CURRENT_BINARY_DIR}/package-cli ${PROJECT_VERSION})
set_tests_properties(package-command-line PROPERTIES TIMEOUT 60 LABELS package)

add_test(NAME package-deb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh ${PROJECT_BINARY_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/package-deb ${PROJECT_VERSION})
set_tests_properties(package-deb PROPERTIES TIMEOUT 300 LABELS package)
