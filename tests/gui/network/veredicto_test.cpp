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

}  // namespace
