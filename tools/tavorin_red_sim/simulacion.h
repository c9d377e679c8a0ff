// One schedule: two copies of the network game's model (gui/network/PartidaRed.h)
// joined by a simulated link on a simulated clock, both players acting at random
// times made from the schedule's seed, most of it in the last two seconds of a
// clock. The oracle watches every booking and every wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace red_sim {

struct Opciones {
    bool antigua = false;     // both copies see the peer as one of the older form
    bool anteriores = false;  // the rules as they were before the model (hoy.cpp), not the model
    bool traza = false;       // keep a readable trace of every event
};

struct Resultado {
    std::vector<std::string> hallazgos;  // empty: the schedule passed
    std::vector<std::string> traza;      // with Opciones::traza
    std::string resumen;                 // the schedule's link and games, one line
    int partidas = 0;                    // games begun on either copy (the larger count)
    int anotadas = 0;                    // bookings made on both copies
};

Resultado Simular(std::uint64_t semilla, const Opciones& o);

}  // namespace red_sim
