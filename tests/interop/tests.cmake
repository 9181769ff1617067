# Accounts made by the wallet, opened by a standard Ethereum library (ethers,
# installed under tests/peers by scripts/bootstrap), and the tests' own
# driver of the bridge host; one test per tests/interop/*.test.mjs file.
find_program(MISTROVA_NODE node REQUIRED)
file(GLOB interop_test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
foreach(interop_test IN LISTS interop_test_files)
  get_filename_component(interop_name ${interop_test} NAME_WE)
  add_test(NAME interop.${interop_name}
           COMMAND ${MISTROVA_NODE} --test ${interop_test})
  set_tests_properties(interop.${interop_name} PROPERTIES
    TIMEOUT 300
    LABELS interop
    ENVIRONMENT "MISTROVA_BRIDGE=$<TARGET_FILE:mistrova-bridge>;MISTROVA_PEERS_DIR=${PROJECT_SOURCE_DIR}/tests/peers")
endforeach()
