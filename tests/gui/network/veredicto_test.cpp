// The verdicts of a judge of the new form on the real windows, this side the second.
#include "red_pruebas.h"

#include "app/Variables.h"
#include "network/PartidaRed.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "shell/Mdi.h"

namespace {

using Veredicto = Red;

// This side connected to a peer of version 1.56: it is the second.
void Segundo(Red& t) {
    auto& r = red::Red();
    r.ConexionServidor = false;
    r.ConexionCliente = true;
    red::Partida().Enlazar(red::Rol::Segundo, red::FormaPar::Nueva, red::Ahora());
    VersionRival = "1.56";
    t.Llega("VersionTV 1.56");
}

// The second resigned and waits for the verdict; the peer streams a rated game
// unasked meanwhile. The stream is refused at once: taken, it would put a game on
// the board the rules do not hold, and a resignation there would book a loss past
// the judge. The verdict books the one loss.
TEST_F(Veredicto, AStreamUnaskedWhileTheSecondWaitsForTheVerdictIsRefused) {
    auto& p = Ranking().RegPuntuacion;
    p = puntuacion::kRegistroNuevo;
    Segundo(*this);
    Partida("R", 1);
    e->respuestas = {IDYES};
    Mdi().mnuRendirse_Click();
    EXPECT_EQ(Cola(), "Rendirse");
    Cajas();
    e->respuestas = {IDYES};
    for (const char* m : {"TVP Iniciar", "TVP T R", "TVP T B", "TVP TB 0500", "TVP TN 0500", "TVP Terminado"}) Llega(m);
    EXPECT_EQ(Cola(), "AbrirCancelado");
    EXPECT_EQ(Cajas(), "");
    EXPECT_TRUE(Reglas().TipoPartida == tipo_partida::Tipo::Ninguna);
    Llega("Fin 1 N abandono");
    EXPECT_EQ(Cola(), "Fin 1 N abandono");
    e->respuestas = {IDYES};
    Mdi().mnuRendirse_Click();
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[0], 1);
}

// This side (White) closes its board after 1.f3 e5 2.g4 (it resigns, or says Yes to
// the judge's draw offer or new game) while the judge's 2...Qh4 mate is on its way:
// the move is still played on the closed board, and the judge's mate verdict is
// booked and echoed. A mate verdict after a move that mates nothing is refused.
TEST_F(Veredicto, AMateThatCrossesTheSecondsCloseIsSeenOnItsBoard) {
    const struct {
        const char* cierre;  // "" the resign command, else the judge's word answered Yes
        const char* dicho;   // what this side tells the judge
        const char* jugada;
        bool cabe;
    } casos[] = {
        {"", "Rendirse", "Movimiento 48840", true},
        {"OfrecerTablas", "TablasAceptadas", "Movimiento 48840", true},
        {"NuevoJuego 1 R 5", "NuevoAceptado", "Movimiento 48840", true},
        {"", "Rendirse", "Movimiento 48750", false},
    };
    auto& p = Ranking().RegPuntuacion;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cierre) + " " + c.jugada);
        p = puntuacion::kRegistroNuevo;
        Enlazar();
        Segundo(*this);
        Partida("R", 1);
        Mover("f2f3");
        Llega("Movimiento 57550");
        Mover("g2g4");
        Cola();
        e->respuestas = {IDYES};
        if (*c.cierre)
            Llega(c.cierre);
        else
            Mdi().mnuRendirse_Click();
        EXPECT_EQ(Cola(), c.dicho);
        Cajas();
        Llega(c.jugada);
        EXPECT_EQ(Pieza(c.cabe ? "h4" : "g5"), rules::DamaNegra);
        Llega("Fin 1 N mate");
        // Refused, the link closes (a client asks the judge to close it).
        EXPECT_EQ(Cola(), c.cabe ? "Fin 1 N mate" : "Close");
        EXPECT_EQ(p[2], c.cabe ? 1 : 0);
        EXPECT_EQ(Cajas().find("119") == std::string::npos, c.cabe);
    }
}

// The judge's forms left a rated game (before any move, or after 1.e4) while the
// link stays up: its "X enlace" ends the game here with nothing booked, is echoed,
// and the player is told that the game ended without a result.
TEST_F(Veredicto, AJudgeThatLeftTheGameEndsItWithoutAResultAndSaysSo) {
    auto& p = Ranking().RegPuntuacion;
    for (const bool movio : {false, true}) {
        SCOPED_TRACE(movio ? "after 1.e4" : "before any move");
        p = puntuacion::kRegistroNuevo;
        Enlazar();
        Segundo(*this);
        Partida("R", 1);
        if (movio) Mover("e2e4");
        Cola();
        Llega("Fin 1 X enlace");
        EXPECT_EQ(Cola(), "Fin 1 X enlace");
        EXPECT_EQ(Cajas(), "121");
        EXPECT_TRUE(Reglas().TipoPartida == tipo_partida::Tipo::Ninguna);
        EXPECT_TRUE(Reglas().Conectado);
        EXPECT_EQ(p, puntuacion::kRegistroNuevo);
    }
}

}  // namespace
