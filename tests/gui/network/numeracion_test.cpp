// Every road on which a game begins on the link numbers it alike on both copies: the
// verdicts name a game by that number, so copies whose counts part can never agree
// on an end again.
#include "par_modelos.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace red;
using namespace par_modelos;

enum class Camino {
    NuevoSi,         // a new game proposed and agreed
    NuevoNo,         // proposed and refused
    NuevoRendido,    // proposed, then the proposer resigns before the Yes reaches it
    NuevoDejado,     // proposed, then the proposer's board is cleared before the Yes
    PartidaSi,       // a game file agreed and streamed
    PartidaNo,       // a game file refused
    PartidaPerdida,  // a game file agreed that never comes: given up after 30 s
    PosicionSi,      // a position list agreed and a position sent
    PosicionNo,      // a position list refused
};

const char* Nombre(Camino c) {
    static const char* const k[] = {"new game agreed",         "new game refused", "new game, proposer resigns",
                                    "new game, board cleared", "game file agreed", "game file refused",
                                    "game file never sent",    "position agreed",  "position refused"};
    return k[int(c)];
}

// What the forms do when the board takes a game an exchange brought: the rules hear
// of it at the next event, if nothing of theirs is pending.
void Tablero(Par& p, int k, const Inicio& i) {
    if (!p.c[k].m.EnPartida() && !p.c[k].m.Cerrada()) p.Aplicar(k, p.c[k].m.Empezar(i, p.t));
}

void Recorrer(Par& p, Camino camino, int k) {
    const int o = 1 - k;
    switch (camino) {
        case Camino::NuevoSi:
        case Camino::NuevoNo:
            p.Aplicar(k, p.c[k].m.ProponerNuevo({turno::Negras, tipo_partida::Tipo::Puntuable, 3}, p.t));
            p.Correr(300);
            p.Responder(o, camino == Camino::NuevoSi);
            break;
        case Camino::NuevoRendido:
        case Camino::NuevoDejado:
            p.Aplicar(k, p.c[k].m.ProponerNuevo({turno::Negras, tipo_partida::Tipo::Puntuable, 3}, p.t));
            p.Correr(300);
            // The peer's box is open: it reads nothing until it answers.
            p.retenida = o;
            if (camino == Camino::NuevoRendido)
                p.Aplicar(k, p.c[k].m.Rendirse(p.t));
            else
                p.Aplicar(k, p.c[k].m.Abandonar(p.t));
            p.Correr(300);
            p.Responder(o, true);
            p.retenida = -1;
            break;
        case Camino::PartidaSi:
        case Camino::PartidaNo:
        case Camino::PartidaPerdida: {
            p.Aplicar(k, p.c[k].m.PedirCarga(false, p.t));
            p.Correr(300);
            p.Responder(o, camino != Camino::PartidaNo);
            p.Correr(1000);
            if (camino != Camino::PartidaSi) break;
            ASSERT_EQ(p.c[k].carga, Carga::EnviarPartida) << p.Texto();
            Decision d;
            d.enviar = {"TVP Iniciar", "TVP T A", "TVP T B", "TVP M 5254", "TVP M 5755", "TVP Terminado"};
            p.Aplicar(k, d);
            Tablero(p, k, {tipo_partida::Tipo::Amistosa, turno::Blancas, turno::Blancas, 0, 0});
            p.Correr(1000);
            Tablero(p, o, {tipo_partida::Tipo::Amistosa, turno::Negras, turno::Blancas, 0, 0});
            break;
        }
        case Camino::PosicionSi:
        case Camino::PosicionNo: {
            p.Aplicar(k, p.c[k].m.PedirCarga(true, p.t));
            p.Correr(300);
            p.Responder(o, camino == Camino::PosicionSi);
            p.Correr(1000);
            if (camino == Camino::PosicionNo) break;
            ASSERT_EQ(p.c[k].carga, Carga::AbrirLista) << p.Texto();
            Decision d;
            d.enviar = {"EPD 1B rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"};
            p.Aplicar(k, d);
            Tablero(p, k, {tipo_partida::Tipo::Amistosa, turno::Blancas, turno::Blancas, 0, 0});
            p.Correr(1000);
            Tablero(p, o, {tipo_partida::Tipo::Amistosa, turno::Negras, turno::Blancas, 0, 0});
            break;
        }
    }
    p.Correr(40000);
}

// Each road, taken by either copy, in a rated game and out of one, with a peer of
// either form; then a move and
// its take-back, and a game whose end both book: the counts stay equal throughout.
TEST(Numeracion, EveryRoadToANewGameNumbersItAlikeOnBothCopies) {
    for (Camino camino :
         {Camino::NuevoSi, Camino::NuevoNo, Camino::NuevoRendido, Camino::NuevoDejado, Camino::PartidaSi,
          Camino::PartidaNo, Camino::PartidaPerdida, Camino::PosicionSi, Camino::PosicionNo})
        for (FormaPar forma : {FormaPar::Nueva, FormaPar::Antigua})
            for (int k : {0, 1})
                for (bool enPartida : {true, false}) {
                    SCOPED_TRACE(std::string(Nombre(camino)) + ", asked by copy " + std::to_string(k) +
                                 (enPartida ? ", in a game" : ", out of one") +
                                 (forma == FormaPar::Nueva ? "" : ", old form"));
                    // A peer of the old form names no game in its words: its resignation
                    // that crosses this side's Yes lands on the new game.
                    if (forma == FormaPar::Antigua && camino == Camino::NuevoRendido) continue;
                    Par p(forma);
                    if (enPartida) {
                        p.Puntuable();
                        p.Mover(0);
                        p.Correr(300);
                    }
                    Recorrer(p, camino, k);
                    ASSERT_EQ(p.c[0].m.NumeroPartida(), p.c[1].m.NumeroPartida()) << p.Texto();
                    ASSERT_EQ(p.c[0].m.EnPartida(), p.c[1].m.EnPartida()) << p.Texto();
                    EXPECT_FALSE(p.c[0].cerrarEnlace || p.c[1].cerrarEnlace) << p.Texto();
                    // A take-back after it, and an end both book, on a fresh game if none runs.
                    if (!p.c[0].m.EnPartida()) p.Puntuable();
                    const int mueve = p.c[0].m.Turno() == p.c[0].m.MiColor() ? 0 : 1;
                    p.Mover(mueve);
                    p.Correr(300);
                    p.Aplicar(mueve, p.c[mueve].m.PedirRetroceso(p.t));
                    p.Correr(300);
                    p.Responder(1 - mueve, true);
                    p.Correr(300);
                    EXPECT_EQ(p.c[0].m.Turno(), p.c[1].m.Turno()) << p.Texto();
                    EXPECT_EQ(p.c[mueve].m.Turno(), p.c[mueve].m.MiColor()) << p.Texto();
                    EXPECT_EQ(p.c[0].m.NumeroPartida(), p.c[1].m.NumeroPartida()) << p.Texto();
                    const std::size_t antes[2] = {p.c[0].anotado.size(), p.c[1].anotado.size()};
                    p.Aplicar(1, p.c[1].m.Rendirse(p.t));
                    p.Correr(2000);
                    EXPECT_FALSE(p.c[0].m.EnPartida() || p.c[1].m.EnPartida()) << p.Texto();
                    EXPECT_FALSE(p.c[1].m.Cerrada()) << p.Texto();
                    EXPECT_EQ(p.c[0].anotado.size() - antes[0], p.c[1].anotado.size() - antes[1]) << p.Texto();
                }
}

}  // namespace
