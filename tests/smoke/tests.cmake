# The real program in a real window under Xvfb: start-up, window, the first
# start's welcome (no dialog), the code-23 dialog once an account exists, and
# a clean exit when the window is closed.
if(TARGET mistrova)
  set(smoke_app $<TARGET_FILE:mistrova>)
else()
  # Built without the window toolkit: the test still runs, and fails, so a
  # missing window is never mistaken for a pass.
  set(smoke_app ${PROJECT_BINARY_DIR}/mistrova)
endif()

# Sends the close request a window manager would send (there is none under Xvfb).
pkg_check_modules(SMOKE_X11 IMPORTED_TARGET x11)
if(SMOKE_X11_FOUND)
  add_executable(mistrova-smoke-close ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
  target_link_libraries(mistrova-smoke-close PRIVATE PkgConfig::SMOKE_X11)
  set(smoke_close $<TARGET_FILE:mistrova-smoke-close>)
else()
  set(smoke_close ${CMAKE_CURRENT_BINARY_DIR}/mistrova-smoke-close)
endif()

# The first start's screenshot stays in smoke-window/first-start.png.
add_test(NAME smoke-window
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smoke.sh ${smoke_app} ${smoke_close}
          ${CMAKE_CURRENT_BINARY_DIR}/smoke-window $<TARGET_FILE:mistrova-bridge>)
set_tests_properties(smoke-window PROPERTIES TIMEOUT 240 LABELS window)

# The engine's confinement against a hostile page in the real window.
if(TARGET mistrova_window)
  add_executable(mistrova-hostile-page-probe ${CMAKE_CURRENT_LIST_DIR}/hostile_page_probe.cpp)
  target_link_libraries(mistrova-hostile-page-probe PRIVATE mistrova_window mistrova_app)
  set(hostile_probe $<TARGET_FILE:mistrova-hostile-page-probe>)
else()
  set(hostile_probe ${CMAKE_CURRENT_BINARY_DIR}/mistrova-hostile-page-probe)
endif()
add_test(NAME window-hostile-page
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/hostile_page.sh ${hostile_probe}
          ${CMAKE_CURRENT_LIST_DIR}/hostile_page.html ${CMAKE_CURRENT_BINARY_DIR}/hostile-page)
set_tests_properties(window-hostile-page PROPERTIES TIMEOUT 180 LABELS window)

# The demo (make demo) in the real window.
include(${CMAKE_CURRENT_LIST_DIR}/demo.cmake)

# Closing the window while a call waits on a node that never answers.
add_test(NAME window-close-during-call
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/close_during_call.sh ${hostile_probe}
          ${CMAKE_CURRENT_LIST_DIR}/close_during_call.html ${smoke_close}
          ${CMAKE_CURRENT_BINARY_DIR}/close-during-call)
set_tests_properties(window-close-during-call PROPERTIES TIMEOUT 240 LABELS window)
# The same in a language with a decimal comma: amounts are still read as written.
add_test(NAME window-close-during-call-decimal-comma
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/close_during_call.sh ${hostile_probe}
          ${CMAKE_CURRENT_LIST_DIR}/close_during_call.html ${smoke_close}
          ${CMAKE_CURRENT_BINARY_DIR}/close-during-call-de de_DE)
set_tests_properties(window-close-during-call-decimal-comma PROPERTIES TIMEOUT 240 LABELS window)

# A send typed into the real window's transfer page lands on a local anvil,
# after a language switch on the settings page. Uses the test peers (anvil).
add_test(NAME window-send
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_send.sh ${smoke_app} $<TARGET_FILE:mistrova-bridge>
          ${smoke_close} ${PROJECT_SOURCE_DIR}/tests/peers/node_modules/.bin/anvil
          ${CMAKE_CURRENT_BINARY_DIR}/window-send)
set_tests_properties(window-send PROPERTIES TIMEOUT 600 LABELS window)
