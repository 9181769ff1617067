# `make demo` under Xvfb: local nodes, funded accounts, the real window with
# the funded balance on the transfer page, and nothing left running after the
# window closes. Uses the test peers (anvil, the Solana test node, solc).
add_test(NAME smoke-demo
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/demo.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${smoke_close} ${CMAKE_CURRENT_BINARY_DIR}/smoke-demo)
set_tests_properties(smoke-demo PROPERTIES TIMEOUT 600 LABELS window)
