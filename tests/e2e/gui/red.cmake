# Network play between whole programs on the fixed ports 1500 and 1501: each test in a
# network of its own where the system gives one (red_main.cpp), else one test at a time
# on the machine's ports (TAVORIN_PUERTOS, tests/CMakeLists.txt). The long runs (a
# stopped copy, waits for a close) are in the release tree only.
foreach(prueba red_e2e_test red_lento_e2e_test)
  add_executable(tavorin_${prueba} ${CMAKE_CURRENT_LIST_DIR}/${prueba}.cpp ${CMAKE_CURRENT_LIST_DIR}/red_main.cpp)
  target_link_libraries(tavorin_${prueba} PRIVATE testsupport tavorin_gui GTest::gtest)
  target_compile_definitions(tavorin_${prueba} PRIVATE TAVORIN_CARPETA="${TAVORIN_PROGRAM_DIR}")
  add_dependencies(tavorin_${prueba} program_folder)
endforeach()
gtest_discover_tests(tavorin_red_e2e_test DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                     PROPERTIES ${TAVORIN_PUERTOS} TIMEOUT 300)
gtest_discover_tests(tavorin_red_lento_e2e_test DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST TEST_SUFFIX ".slow"
                     PROPERTIES ${TAVORIN_PUERTOS} TIMEOUT 300 LABELS slow)
# In a network of its own a test needs nothing of the machine's ports: it passes while
# another program holds them (as a second whole run of the tests beside this one did).
if(TAVORIN_RED_PROPIA)
  add_test(NAME Red.PuertosDeLaMaquinaOcupados
           COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/puertos_ocupados.py $<TARGET_FILE:tavorin_red_e2e_test>
                   --gtest_filter=Red.TheConnectDialogWhenThePortIsTaken)
  set_tests_properties(Red.PuertosDeLaMaquinaOcupados PROPERTIES TIMEOUT 300)
endif()
