// One schedule: two copies of the network game's model (gui/network/PartidaRed.h)
// joined by a simulated link on a simulated clock, both players acting at random
// times made from the schedule's seed, most of it in the last two seconds of a
// clock. The oracle watches every booking and every wait: the two copies must tell
// one story of each game, and each booking must rest on what truly happened in it (a
// resignation made, a player's own clock run out, a mate or stalemate on the board, a
// draw offered and agreed to); and two honest copies never refuse each other's verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace red_sim {

// Who plays: two copies of the model that see each other as of the new form (each says
// "Veredictos") or of the old form; two copies that follow the rules as they were before the model
// (hoy.cpp); or the model (A) against a copy of the older program (B) that announces
// itself as 1.55, or as one of the earliest copies, which never say "Bandera".
// Hostil: two copies of the model, one of which (chosen by the schedule) also sends
// well-formed words of the peer fuzzer's grammar at random; only the honest copy's
// bookings are held, each to rest on what it saw.
enum class Pareja { Nueva, Antigua, Anteriores, Mixta, Primera, Hostil };

struct Opciones {
    Pareja pareja = Pareja::Nueva;
    bool traza = false;  // keep a readable trace of every event
};

// The pair's name ("new form", ...) and the option that asks for it ("", "--old", ...).
const char* NombrePareja(Pareja p);
const char* OpcionPareja(Pareja p);

// What the schedules reached, summed over both copies: games begun by kind, game
// files and positions that landed on the peer's board, ends of games by cause (index
// red::Causa), the judge's verdicts by cause and the verdicts a second refused, the
// boxes of texts 55 (nothing could be loaded), 81 (wait for the answer to the last
// request), 118 (the peer fell silent), 119 (the peer claimed a result this board does
// not show) and 120 (the result was left unconfirmed), and the bookings that rest on
// what happened.
struct Cobertura {
    long puntuables = 0, amistosas = 0;
    long ficherosEnviados = 0, ficherosRecibidos = 0, posiciones = 0;
    long fines[9] = {};
    long veredictos[9] = {};
    long rehusados = 0;
    long texto55 = 0, texto81 = 0, texto118 = 0, texto119 = 0, texto120 = 0;
    long justificadas = 0;  // bookings found resting on what happened
    void Sumar(const Cobertura& o);
};

struct Resultado {
    std::vector<std::string> hallazgos;  // empty: the schedule passed
    std::vector<std::string> traza;      // with Opciones::traza
    std::string resumen;                 // the schedule's link and games, one line
    int partidas = 0;                    // games begun on either copy (the larger count)
    int anotadas = 0;                    // bookings made on both copies
    Cobertura cobertura;
};

Resultado Simular(std::uint64_t semilla, const Opciones& o);

// The counts, one line each; `faltan` gets the kinds never reached (those a run of the
// model in the new form must reach, and with a hostile peer a verdict refused).
std::vector<std::string> TextoCobertura(const Cobertura& c, bool hostil, std::vector<std::string>& faltan);

}  // namespace red_sim
