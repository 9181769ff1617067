# Accounts made by the wallet, opened by a standard Ethereum library (ethers,
# installed under tests/peers by scripts/bootstrap).
find_program(MISTROVA_NODE node REQUIRED)
add_test(NAME interop.ethers_accounts
         COMMAND ${MISTROVA_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/ethers_accounts.test.mjs)
set_tests_properties(interop.ethers_accounts PROPERTIES
  TIMEOUT 300
  ENVIRONMENT "MISTROVA_BRIDGE=$<TARGET_FILE:mistrova-bridge>;MISTROVA_PEERS_DIR=${PROJECT_SOURCE_DIR}/tests/peers")
