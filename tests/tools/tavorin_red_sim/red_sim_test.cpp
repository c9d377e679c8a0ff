// The link simulation's own parts: a link that keeps TCP's order through stalls and
// loses what comes after its death, and an oracle that sees the faults of the rules
// the network game followed before its model (hoy.cpp). A checker that passes those
// would pass anything.
#include "enlace.h"
#include "simulacion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace red_sim;

TEST(EnlaceSimulado, KeepsTheOrderOfEachWayThroughStallsAndLosesWhatFollowsItsDeath) {
    Azar azar(7);
    Enlace e;
    e.sentidos[0].retardo = 150;
    e.sentidos[0].vaiven = 300;
    e.sentidos[0].paradas = {{1000, 9000}, {9000, 12000}, {20000, 21000}};
    e.muerte = 30000;
    std::int64_t antes = 0;
    int enviados = 0, perdidos = 0;
    for (std::int64_t t = 0; t < 40000; t += azar.Entre(1, 120)) {
        Envio m;
        m.texto = std::to_string(enviados++);
        const std::int64_t llegada = e.Enviar(0, t, m, azar);
        if (llegada == kNunca) {
            ++perdidos;
            continue;
        }
        EXPECT_GE(llegada, antes) << "message " << m.texto << " overtakes one sent before it";
        EXPECT_GE(llegada, t + 150);
        for (const Parada& p : e.sentidos[0].paradas)
            EXPECT_FALSE(llegada >= p.desde && llegada < p.hasta) << "arrives in a stall at " << llegada;
        EXPECT_LT(llegada, e.muerte);
        antes = llegada;
    }
    EXPECT_GT(perdidos, 0);
    // Taken in the order sent, each only once it has arrived.
    Envio m;
    EXPECT_FALSE(e.Tomar(0, 100, m));
    int siguiente = 0;
    while (e.Tomar(0, kNunca, m)) EXPECT_EQ(m.texto, std::to_string(siguiente++));
    EXPECT_EQ(siguiente + perdidos, enviados);
    EXPECT_FALSE(e.Tomar(1, kNunca, m)) << "the other way carried nothing";
}

// Under the previous rules each copy judged its own game: the oracle must see two
// wins for one game over a link that died, a result against nothing, the two copies
// telling different stories after a last-second request, a copy left waiting, and a
// booking that nothing in its game gives.
TEST(OraculoSimulado, SeesTheFaultsOfThePreviousRules) {
    Opciones o;
    o.pareja = Pareja::Anteriores;
    bool dosVictorias = false, contraNada = false, distintas = false, espera = false, injustificada = false;
    int conHallazgo = 0;
    for (std::uint64_t s = 1; s <= 1500; ++s) {
        const Resultado r = Simular(s, o);
        conHallazgo += !r.hallazgos.empty();
        for (const std::string& h : r.hallazgos) {
            dosVictorias |= h.find("A booked a win, B a win") != std::string::npos;
            contraNada |= h.find("booked a win, ") != std::string::npos && h.find(" nothing") != std::string::npos;
            // A draw on one copy, a win or a loss on the other.
            distintas |= h.find(": game ") != std::string::npos && h.find(" nothing") == std::string::npos &&
                         h.find("draw") != std::string::npos &&
                         (h.find(" a win") != std::string::npos || h.find(" a loss") != std::string::npos);
            espera |= h.find("waited since") != std::string::npos;
            // A booking nothing in the game gives (a flag taken with time left).
            injustificada |= h.find("nothing in the game gives") != std::string::npos;
        }
    }
    EXPECT_TRUE(dosVictorias);
    EXPECT_TRUE(contraNada);
    EXPECT_TRUE(distintas);
    EXPECT_TRUE(espera);
    EXPECT_TRUE(injustificada);
    // Most schedules end well even so: the oracle does not cry at everything.
    EXPECT_LT(conHallazgo, 1500 / 3);
}

// The faults the rules before the model show on these schedules are gone from the model:
// in the new form never two wins for one game, a win against nothing, a draw on one
// copy against a win or a loss on the other, or a verdict refused; in both forms no copy
// left waiting. (The old form still books each copy's own flag and resignation, so it
// is held to the last.)
TEST(ModeloSimulado, NeverTwoWinsNorAWinAgainstNothing) {
    for (const bool antigua : {false, true}) {
        Opciones o;
        o.pareja = antigua ? Pareja::Antigua : Pareja::Nueva;
        for (std::uint64_t s = 1; s <= 2000; ++s) {
            for (const std::string& h : Simular(s, o).hallazgos) {
                const bool victoria = h.find("booked a win") != std::string::npos;
                const bool sola = h.find("nothing") != std::string::npos || h.find("never had") != std::string::npos;
                const bool dos = h.find("A booked a win, B a win") != std::string::npos;
                const bool tablas = h.find(": game ") != std::string::npos && h.find(" a draw") != std::string::npos;
                const bool espera = h.find("wait") != std::string::npos;
                const bool rehusado = h.find("refused the judge's verdict") != std::string::npos;
                if (antigua) {
                    EXPECT_FALSE(espera) << "seed " << s << " (old form): " << h;
                    continue;
                }
                EXPECT_FALSE(dos || (victoria && sola) || (tablas && !sola) || espera || rehusado)
                    << "seed " << s << ": " << h;
            }
        }
    }
}

// The run's counts hold the verdicts a second refused and the rare boxes (texts 81,
// 119, 120); a hostile run in which no verdict was refused falls short of --cover,
// while one between honest copies need refuse none.
TEST(CoberturaSimulada, CountsRefusedVerdictsAndRareTextsAndAHostileRunMustRefuseOne) {
    Opciones o;
    o.pareja = Pareja::Hostil;
    Cobertura c;
    for (std::uint64_t s = 14000; s < 14300; ++s) c.Sumar(Simular(s, o).cobertura);
    EXPECT_GT(c.rehusados, 0);
    EXPECT_EQ(c.texto119, c.rehusados);
    std::vector<std::string> faltan;
    std::string texto;
    for (const std::string& l : TextoCobertura(c, true, faltan)) texto += l + '\n';
    for (const char* t : {"verdicts refused ", "text 81 ", "text 119 ", "text 120 "})
        EXPECT_NE(texto.find(t), std::string::npos) << t << " in\n" << texto;
    auto falta = [&](bool hostil) {
        std::vector<std::string> f;
        TextoCobertura(c, hostil, f);
        return std::find(f.begin(), f.end(), "verdicts refused") != f.end();
    };
    EXPECT_FALSE(falta(true));
    c.rehusados = 0;
    EXPECT_TRUE(falta(true));
    EXPECT_FALSE(falta(false));
}

TEST(OraculoSimulado, ASeedMakesOneScheduleAlone) {
    Opciones o;
    o.pareja = Pareja::Anteriores;
    o.traza = true;
    const Resultado a = Simular(126, o), b = Simular(126, o);
    EXPECT_EQ(a.traza, b.traza);
    EXPECT_EQ(a.hallazgos, b.hallazgos);
    EXPECT_FALSE(a.traza.empty());
}

}  // namespace
