# tavorin_red_sim: two copies of the network game's model joined by a simulated link
# on a simulated clock (delays, jitter, stalls, a link that dies), under random
# schedules; the oracle checks that both copies tell one story of every game. CTest
# runs a short sample (tests/tools/tavorin_red_sim); bench/red_sim.sh the long run.
# It needs the model alone, no Qt.
add_library(tavorin_red_sim_lib STATIC ${TOOL_DIR}/enlace.cpp ${TOOL_DIR}/simulacion.cpp ${TOOL_DIR}/modelo.cpp
            ${TOOL_DIR}/hoy.cpp)
target_include_directories(tavorin_red_sim_lib PUBLIC ${TOOL_DIR})
target_compile_features(tavorin_red_sim_lib PUBLIC cxx_std_20)
# The peer fuzzer's grammar (no Qt) makes the hostile peer's words.
target_link_libraries(tavorin_red_sim_lib PUBLIC tavorin_partida_red tavorin_peer_fuzz_lib)
add_executable(tavorin_red_sim ${TOOL_DIR}/main.cpp)
set_target_properties(tavorin_red_sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(tavorin_red_sim PRIVATE tavorin_red_sim_lib)
