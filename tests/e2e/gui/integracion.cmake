# Checks across the program's parts, run on the whole program: files opened through
# the menu, the toolbar and a drop beside the PGN browser, and a position carried to a
# linked copy. The linked copies hold the fixed ports (in a network of its own, as
# red.cmake says).
add_executable(tavorin_integracion_e2e_test ${CMAKE_CURRENT_LIST_DIR}/integracion_e2e_test.cpp
                                            ${CMAKE_CURRENT_LIST_DIR}/red_main.cpp)
target_link_libraries(tavorin_integracion_e2e_test PRIVATE testsupport tavorin_gui GTest::gtest)
target_compile_definitions(tavorin_integracion_e2e_test PRIVATE TAVORIN_CARPETA="${TAVORIN_PROGRAM_DIR}"
                           TAVORIN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
add_dependencies(tavorin_integracion_e2e_test program_folder)
gtest_discover_tests(tavorin_integracion_e2e_test DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                     PROPERTIES ${TAVORIN_PUERTOS} TIMEOUT 300)
