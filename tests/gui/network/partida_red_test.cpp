// The network game's rules on two models joined by a small link in memory, on a
// clock of the test's own: races of a flag with a request, a link that stalls or
// dies, and a peer whose claims do not fit.
#include "network/PartidaRed.h"

#include "par_modelos.h"

#include "rules/textos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>

namespace {

using namespace red;
using namespace par_modelos;

int Cuenta(const std::vector<Anotacion>& v, Anotacion a) { return int(std::count(v.begin(), v.end(), a)); }

// The texts a decision shows, in order.
std::vector<int> Textos(const Decision& d) {
    std::vector<int> v;
    for (const Aviso& a : d.avisos) v.push_back(a.texto);
    return v;
}

// A link that stalls for 8 or 20 s, or dies for good, right after White moves in a
// rated 1-minute game: each copy counts the other's clock out. Never two wins,
// never a win against nothing; a link that comes back leaves one game on both.
TEST(PartidaRed, ALinkThatStallsOrDiesNeverGivesBothCopiesTheWin) {
    const struct {
        FormaPar forma;
        std::int64_t corte;  // -1: for good
    } casos[] = {{FormaPar::Nueva, 8000},   {FormaPar::Nueva, 20000},   {FormaPar::Nueva, -1},
                 {FormaPar::Antigua, 8000}, {FormaPar::Antigua, 20000}, {FormaPar::Antigua, -1}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(int(caso.forma)) + " " + std::to_string(caso.corte));
        Par p(caso.forma);
        p.Puntuable();
        p.Mover(0);
        p.Correr(1000);
        p.Mover(1);
        p.Correr(1000);
        // White thinks 55 s; the link goes down as White moves.
        p.Correr(55000);
        p.caido = true;
        p.Mover(0);
        if (caso.corte < 0) {
            p.Correr(200000);
            for (const Copia& x : p.c) EXPECT_EQ(Cuenta(x.anotado, Anotacion::Victoria), 0) << p.Texto();
            EXPECT_TRUE(p.c[0].cerrarEnlace || p.c[1].cerrarEnlace);
            EXPECT_FALSE(p.c[0].m.EnPartida());
            EXPECT_FALSE(p.c[1].m.EnPartida());
            continue;
        }
        p.Correr(caso.corte);
        p.caido = false;
        p.Correr(2000);
        p.Concuerdan();
        // The move came late, not lost: Black plays on.
        if (!p.c[0].cerrarEnlace && !p.c[1].cerrarEnlace) {
            EXPECT_EQ(p.c[1].m.Turno(), turno::Negras);
            p.Mover(1);
            p.Correr(2000);
            EXPECT_EQ(p.c[0].m.Turno(), turno::Blancas);
        }
        p.Correr(120000);
        p.Concuerdan();
    }
}

// A request made in the requester's last second and agreed while its flag falls:
// a draw offer or a new game, made by the judge or the second, answered after
// 0.3-1.6 s. One result on both, and no copy left alone in a new game.
TEST(PartidaRed, ARequestInTheLastSecondAndAFlagFallAgreeOnBothCopies) {
    const struct {
        bool tablas;
        int quien;            // the copy that asks, in its last second (it is to move)
        std::int64_t antes;   // ms before its flag
        std::int64_t demora;  // before the Yes
        bool retiene;         // the other copy reads nothing while its box is open
    } casos[] = {
        {true, 0, 400, 300, false},  {true, 0, 960, 1600, false},  {true, 1, 380, 1200, false},
        {true, 1, 900, 300, false},  {false, 0, 500, 1000, false}, {false, 1, 500, 1000, false},
        {false, 0, 900, 200, false}, {false, 1, 950, 1600, false}, {true, 0, 500, 900, true},
        {true, 1, 500, 900, true},   {false, 0, 500, 900, true},   {false, 1, 500, 900, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.tablas) + " " + std::to_string(caso.quien) + " " + std::to_string(caso.antes) +
                     " " + std::to_string(caso.demora));
        Par p(FormaPar::Nueva, 150);
        p.Puntuable();
        if (caso.quien == 1) {
            p.Mover(0);
            p.Correr(500);
        }
        // The asker's flag falls 61 s after its clock started.
        const std::int64_t inicio = p.t;
        p.Correr(61000 - caso.antes - 700);
        const int k = caso.quien;
        if (caso.tablas)
            p.Aplicar(k, p.c[k].m.OfrecerTablas(p.t));
        else
            p.Aplicar(k, p.c[k].m.ProponerNuevo({turno::Negras, tipo_partida::Tipo::Puntuable, 1}, p.t));
        p.Correr(150);
        if (caso.retiene) p.retenida = 1 - k;
        p.Correr(caso.demora);
        if (p.c[1 - k].pregunta) p.Responder(1 - k, true);
        p.retenida = -1;
        p.Correr(5000);
        (void)inicio;
        p.Concuerdan();
        EXPECT_EQ(p.c[0].m.EnPartida(), p.c[1].m.EnPartida()) << p.Texto();
        EXPECT_EQ(p.c[0].m.NumeroPartida(), p.c[1].m.NumeroPartida()) << p.Texto();
        EXPECT_FALSE(p.c[0].cerrarEnlace || p.c[1].cerrarEnlace) << p.Texto();
    }
}

// An exchange asked for during a rated game and agreed: the asker's game ends as the
// acceptor's does, unbooked; whether the list can be read does not matter.
TEST(PartidaRed, AnAgreedExchangeEndsTheGameOnBothCopies) {
    for (int k : {0, 1}) {
        for (bool posicion : {true, false}) {
            Par p;
            p.Puntuable();
            p.Aplicar(k, p.c[k].m.PedirCarga(posicion, p.t));
            p.Correr(200);
            p.Responder(1 - k, true);
            p.Correr(500);
            for (const Copia& x : p.c) {
                EXPECT_FALSE(x.m.EnPartida()) << k << posicion;
                EXPECT_TRUE(x.anotado.empty());
            }
            EXPECT_EQ(p.c[k].carga, posicion ? Carga::AbrirLista : Carga::EnviarPartida);
            EXPECT_EQ(p.c[1 - k].carga, posicion ? Carga::EsperarPosicion : Carga::EsperarPartida);
        }
    }
}

// A peer's word that this side's flag fell counts only while this side is to move:
// from a peer of the old form (it counts this side's clock from its own send) with at
// most a second left; on a judge only once its own clock ran out (a second after
// 00:00), the word just makes it look. A clock reading above the game's time is void.
TEST(PartidaRed, APeersClaimsAreTakenOnlyWhenTheyFit) {
    const struct {
        FormaPar forma;
        std::int64_t gastado;  // White's clock spent before the word
        bool mueve;            // White moves first
        const char* palabra;
        bool pierde;
    } casos[] = {
        {FormaPar::Antigua, 56000, true, "Bandera B", false}, {FormaPar::Antigua, 56000, false, "Bandera B", false},
        {FormaPar::Antigua, 59500, false, "Bandera B", true}, {FormaPar::Antigua, 60500, false, "Bandera B", true},
        {FormaPar::Antigua, 59500, true, "Bandera B", false}, {FormaPar::Nueva, 59500, false, "Bandera B", false},
        {FormaPar::Nueva, 60500, false, "Bandera B", false},  {FormaPar::Nueva, 61000, false, "Bandera B", true},
    };
    for (const auto& caso : casos) {
        PartidaRed m;
        m.Enlazar(Rol::Juez, caso.forma, 0);
        m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
        if (caso.mueve) {
            const Decision d = m.JugadaLocal("Movimiento 52540", caso.gastado);
            ASSERT_EQ(d.enviar.size(), 2u);
            EXPECT_EQ(d.enviar[1], "TIME 0:" + std::to_string((60000 - caso.gastado + 999) / 1000));
        }
        const Decision d = m.Recibir(caso.palabra, caso.gastado + 100);
        EXPECT_EQ(d.anotar == Anotacion::Derrota, caso.pierde) << int(caso.forma) << " " << caso.gastado << caso.mueve;
        EXPECT_EQ(m.EnPartida(), !caso.pierde);
    }
    // 180 minutes reported in a one-minute game, or more than the last reading.
    PartidaRed m;
    m.Enlazar(Rol::Juez, FormaPar::Antigua, 0);
    m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
    m.JugadaLocal("Movimiento 52540", 1000);
    m.Recibir("Movimiento 57550", 11000);
    m.Recibir("TIME 180:0", 11000);
    EXPECT_EQ(m.RelojesEn(11000).msNegras, 50000);
    m.Recibir("TIME 0:40", 11000);
    EXPECT_EQ(m.RelojesEn(11000).msNegras, 40000);
    m.JugadaLocal("Movimiento 62630", 12000);
    m.Recibir("Movimiento 47450", 13000);
    m.Recibir("TIME 0:45", 13000);
    EXPECT_EQ(m.RelojesEn(13000).msNegras, 39000);
}

// Quick moves cost what they take: ten moves of 300 ms cost three seconds.
TEST(PartidaRed, AQuickMoveCostsTheTimeItTook) {
    PartidaRed m;
    m.Enlazar(Rol::Juez, FormaPar::Nueva, 0);
    m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
    std::int64_t t = 0;
    for (int i = 0; i < 10; ++i) {
        t += 300;
        m.JugadaLocal("Movimiento 52540", t);
        t += 50;
        m.Recibir("Movimiento 57550", t);
    }
    EXPECT_EQ(m.RelojesEn(t).msBlancas, 57000);
    EXPECT_EQ(PartidaRed::TextoReloj(57000), "00:57");
    EXPECT_EQ(PartidaRed::TextoReloj(56001), "00:57");
    EXPECT_EQ(PartidaRed::TextoReloj(-500), "00:00");
}

// An exchange this side agreed to that starts and stops, or never starts, is given
// up after 30 s without progress: the board is given back with text 55.
TEST(PartidaRed, AnExchangeWithoutProgressIsGivenUp) {
    for (const char* pide : {"AbrirPartida", "AbrirPartidaEPD"}) {
        PartidaRed m;
        m.Enlazar(Rol::Juez, FormaPar::Antigua, 0);
        const Decision q = m.Recibir(pide, 0);
        ASSERT_TRUE(q.pregunta);
        m.Responder(q.pregunta->id, true, 100);
        m.Recibir("TVP Iniciar", 5000);
        EXPECT_TRUE(m.Cerrada());
        EXPECT_EQ(m.Tick(30000).carga, Carga::Ninguna) << pide;
        const Decision d = m.Tick(std::string(pide) == "AbrirPartida" ? 35000 : 30100);
        EXPECT_EQ(d.carga, Carga::Abandonada) << pide;
        ASSERT_EQ(d.avisos.size(), 1u);
        EXPECT_EQ(d.avisos[0].texto, texto::NadaCargado);
        EXPECT_FALSE(m.Cerrada());
    }
}

// The ordinary ends agree as before: a flag fall of either side, a resignation of
// either side, a draw agreed, a checkmate; with a peer of either form.
TEST(PartidaRed, TheOrdinaryEndsBookOneResultOnBothCopies) {
    enum class Fin { BanderaJuez, BanderaSegundo, RindeJuez, RindeSegundo, Tablas, Mate };
    for (FormaPar forma : {FormaPar::Nueva, FormaPar::Antigua}) {
        for (Fin fin :
             {Fin::BanderaJuez, Fin::BanderaSegundo, Fin::RindeJuez, Fin::RindeSegundo, Fin::Tablas, Fin::Mate}) {
            SCOPED_TRACE(std::to_string(int(forma)) + " " + std::to_string(int(fin)));
            Par p(forma);
            p.Puntuable();
            p.Mover(0);
            p.Correr(1000);
            switch (fin) {
                case Fin::BanderaJuez:
                    p.Mover(1);
                    p.Correr(70000);
                    break;
                case Fin::BanderaSegundo: p.Correr(70000); break;
                case Fin::RindeJuez: p.Aplicar(0, p.c[0].m.Rendirse(p.t)); break;
                case Fin::RindeSegundo: p.Aplicar(1, p.c[1].m.Rendirse(p.t)); break;
                case Fin::Tablas:
                    p.Aplicar(1, p.c[1].m.OfrecerTablas(p.t));
                    p.Correr(300);
                    p.Responder(0, true);
                    break;
                case Fin::Mate:
                    p.Mover(1);
                    p.Correr(100);
                    for (int k : {1, 0}) p.Aplicar(k, p.c[k].m.FinTablero(turno::Negras, p.t));
                    break;
            }
            p.Correr(3000);
            ASSERT_EQ(p.c[0].anotado.size(), 1u) << p.Texto();
            p.Concuerdan();
            for (const Copia& x : p.c) EXPECT_FALSE(x.m.EnPartida());
            EXPECT_FALSE(p.c[0].cerrarEnlace || p.c[1].cerrarEnlace);
        }
    }
}

// The asker's count of the peer's clock runs out while its take-back waits; the
// peer agrees in its own last second. The take-back gives the move back to the
// asker: the peer's fall counted there is void, and the asker may think on.
TEST(PartidaRed, ATakeBackVoidsThePeersFallCountedHere) {
    Par p(FormaPar::Nueva, 700);
    p.Aplicar(0, p.c[0].m.ProponerNuevo({turno::Blancas, tipo_partida::Tipo::Puntuable, 2}, p.t));
    p.Correr(1000);
    p.Responder(1, true);
    p.Correr(1000);
    p.Mover(0);
    p.Correr(1000);
    p.Mover(1);
    p.Aplicar(1, p.c[1].m.PedirRetroceso(p.t));
    // White's clock reaches -0.5 s on copy 0 (-1.2 s as counted on copy 1).
    while (p.c[0].m.RelojesEn(p.t).msBlancas > -500) p.Correr(10);
    p.Responder(0, true);
    p.Correr(70000);
    EXPECT_TRUE(p.c[1].m.EnPartida()) << p.Texto();
    EXPECT_FALSE(p.c[0].cerrarEnlace || p.c[1].cerrarEnlace) << p.Texto();
}

// The second asks for one exchange and, before the answer, for another; the answer
// to the first crosses the second request (a Yes to the position that crosses a
// request for a game file, a No that crosses a request of the same kind). The
// asker acts only on the answer to the request it holds, and is left holding none.
TEST(PartidaRed, AnAnswerToAReplacedExchangeRequestActsOnNothing) {
    const struct {
        int k;                  // the asker
        bool primera, segunda;  // position (true) or game file; the second request
        bool si;                // the first answer
    } casos[] = {{1, true, false, true}, {1, true, true, false}, {0, true, true, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.k) + " " + std::to_string(caso.segunda) + " " + std::to_string(caso.si));
        const int k = caso.k;
        Par p;
        p.Puntuable();
        p.Aplicar(k, p.c[k].m.PedirCarga(caso.primera, p.t));
        p.Correr(100);
        p.Aplicar(k, p.c[k].m.PedirCarga(caso.segunda, p.t));
        p.Responder(1 - k, caso.si);
        p.Correr(300);
        if (p.c[1 - k].pregunta) p.Responder(1 - k, true);
        p.Correr(2000);
        // Each copy's side of the exchange fits the other's.
        const int espera = p.c[1 - k].m.CargaEsperada();
        const Carga esperada = espera == 2 ? Carga::AbrirLista : espera == 1 ? Carga::EnviarPartida : Carga::Ninguna;
        EXPECT_EQ(p.c[k].carga, esperada) << p.Texto();
        EXPECT_EQ(p.c[k].m.CargaPendiente(), 0) << p.Texto();
        EXPECT_EQ(p.c[0].m.EnPartida(), p.c[1].m.EnPartida()) << p.Texto();
        EXPECT_FALSE(p.c[1].m.Cerrada()) << p.Texto();
    }
}

// A proposal of the second crosses the end of its game, or the judge's own
// question: a No to the void question, or the judge's refusal, must not land on
// the second's newer proposal, and the judge's Yes to that one starts the game on
// both copies with one colour each.
TEST(PartidaRed, AnAnswerToAVoidProposalActsOnNothing) {
    Par p;
    p.Puntuable();
    p.Aplicar(1, p.c[1].m.ProponerNuevo({turno::Blancas, tipo_partida::Tipo::Amistosa, 0}, p.t));
    p.Correr(200);
    ASSERT_TRUE(p.c[0].pregunta);
    // The game ends before the question is answered: the proposal is void on both.
    p.Aplicar(0, p.c[0].m.Rendirse(p.t));
    p.Correr(300);
    p.Aplicar(1, p.c[1].m.ProponerNuevo({turno::Negras, tipo_partida::Tipo::Amistosa, 0}, p.t));
    p.Responder(0, true);
    p.Correr(300);
    ASSERT_TRUE(p.c[0].pregunta) << p.Texto();
    p.Responder(0, true);
    p.Correr(300);
    EXPECT_TRUE(p.c[0].m.EnPartida() && p.c[1].m.EnPartida()) << p.Texto();
    EXPECT_EQ(p.c[1].m.MiColor(), turno::Negras) << p.Texto();
    EXPECT_EQ(p.c[0].m.MiColor(), turno::Blancas) << p.Texto();
}

// A draw offer whose game ends before its answer: the peer resigns while its player
// is asked (or, crossing the offer, before it arrives), and the peer's new game
// begins. The answer to the old offer lands while the offerer offers again at once:
// it must not answer the new offer, and the new offer, once agreed, books the same
// draw on both copies.
TEST(PartidaRed, AnAnswerToADrawOfferOfAnEndedGameActsOnNothing) {
    const struct {
        int k;       // the offerer
        bool cruza;  // the resignation crosses the offer
    } casos[] = {{1, false}, {0, false}, {1, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.k) + " " + std::to_string(caso.cruza));
        const int k = caso.k, o = 1 - k;
        Par p;
        p.Puntuable();
        p.Aplicar(k, p.c[k].m.OfrecerTablas(p.t));
        if (!caso.cruza) p.Correr(200);
        p.Aplicar(o, p.c[o].m.Rendirse(p.t));
        p.Correr(300);
        p.Aplicar(o, p.c[o].m.ProponerNuevo({turno::Blancas, tipo_partida::Tipo::Puntuable, 1}, p.t));
        p.Correr(200);
        p.Responder(k, true);
        p.Correr(300);
        if (p.c[o].pregunta) p.Responder(o, true);
        p.Aplicar(k, p.c[k].m.OfrecerTablas(p.t));
        p.Correr(300);
        if (!p.c[o].pregunta) {
            p.Aplicar(k, p.c[k].m.OfrecerTablas(p.t));
            p.Correr(300);
        }
        p.Responder(o, true);
        p.Correr(1000);
        p.Concuerdan();
        for (const Copia& x : p.c) {
            EXPECT_EQ(x.anotado.size(), 2u) << p.Texto();
            EXPECT_TRUE(!x.anotado.empty() && x.anotado.back() == Anotacion::Tablas) << p.Texto();
            EXPECT_FALSE(x.cerrarEnlace) << p.Texto();
        }
    }
}

// The judge asks for an exchange while its proposal is out; the second agrees to
// the proposal and refuses the exchange, and the refusal reaches the judge while it
// waits for the echo of the old game's end: the judge holds no request after it.
TEST(PartidaRed, ARefusalThatCrossesTheEndOfItsGameStillAnswersTheRequest) {
    Par p;
    p.Puntuable();
    p.Aplicar(0, p.c[0].m.ProponerNuevo({turno::Negras, tipo_partida::Tipo::Puntuable, 1}, p.t));
    p.Correr(100);
    p.Aplicar(0, p.c[0].m.PedirCarga(true, p.t));
    p.Responder(1, true);
    p.Correr(1000);
    EXPECT_EQ(p.c[0].m.MiColor(), turno::Negras) << p.Texto();
    EXPECT_EQ(p.c[0].m.CargaPendiente(), 0) << p.Texto();
}

// A second that resigned waits for the judge's verdict: one cut short, with a field
// the judge does not write (a result that does not fit its cause), or about another
// game books nothing and is not echoed;
// the whole one is booked and echoed once.
TEST(PartidaRed, AVerdictIsTakenWholeOrNotAtAll) {
    PartidaRed s;
    s.Enlazar(Rol::Segundo, FormaPar::Nueva, 0);
    s.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
    s.Rendirse(100);
    for (const char* roto :
         {"Fin 1 N aban", "Fin 1 N t", "Fin 1 N", "Fin 1 N abandonox", "Fin 1 N abandono x", "Fin 1 Nx abandono",
          "Fin 1 N otra", "Fin +1 N abandono", "Fin  1 N abandono", "Fin 01 N abandono", "Fin 2 N abandono",
          "Fin 1 N carga", "Fin 1 X abandono", "Fin 1 T abandono", "Fin 1 N tablas"}) {
        const Decision d = s.Recibir(roto, 200);
        EXPECT_EQ(d.anotar, Anotacion::Nada) << roto;
        EXPECT_TRUE(d.enviar.empty()) << roto;
        EXPECT_TRUE(s.Cerrada()) << roto;
    }
    const Decision d = s.Recibir("Fin 1 N abandono", 300);
    EXPECT_EQ(d.anotar, Anotacion::Derrota);
    EXPECT_EQ(d.enviar, std::vector<std::string>{"Fin 1 N abandono"});
    EXPECT_EQ(s.Recibir("Fin 1 N abandono", 400).anotar, Anotacion::Nada);
}

// The second's proposal, exchange request or draw offer, once the judge refused it, no
// longer fits a verdict: the judge's "X nuevo", "X carga" or "T tablas" that follows is
// refused as any verdict this board does not show (nothing booked nor echoed, the
// player told, the link closed). While the request waits for its answer, the verdict
// fits, also when it was made before the game began.
TEST(PartidaRed, ARefusedRequestNoLongerFitsAVerdict) {
    const struct {
        const char* pide;
        const char* no;  // the judge's refusal, "" none
        const char* fin;
        bool antes;  // asked before the game began
    } casos[] = {
        {"NuevoJuego", "NuevoCancelado", "Fin 1 X nuevo", false},
        {"AbrirPartida", "AbrirCancelado", "Fin 1 X carga", false},
        {"AbrirPartidaEPD", "AbrirCanceladoEPD", "Fin 1 X carga", false},
        {"NuevoJuego", "", "Fin 1 X nuevo", false},
        {"AbrirPartida", "", "Fin 1 X carga", false},
        {"AbrirPartidaEPD", "", "Fin 1 X carga", true},
        {"NuevoJuego", "", "Fin 1 X nuevo", true},
        {"AbrirPartida", "AbrirCancelado", "Fin 1 X carga", true},
        {"OfrecerTablas", "TablasCancelado", "Fin 1 T tablas", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pide) + " " + c.no + (c.antes ? " before the game" : ""));
        const std::string pide = c.pide;
        const bool cabe = !*c.no;
        PartidaRed s;
        s.Enlazar(Rol::Segundo, FormaPar::Nueva, 0);
        const std::int64_t pedido = c.antes ? 0 : 100;
        auto empezar = [&] {
            s.Empezar({tipo_partida::Tipo::Puntuable, turno::Negras, turno::Blancas, 60000, 60000}, 50);
        };
        if (!c.antes) empezar();
        if (pide == "NuevoJuego")
            s.ProponerNuevo({turno::Blancas, tipo_partida::Tipo::Puntuable, 1}, pedido);
        else if (pide == "OfrecerTablas")
            s.OfrecerTablas(pedido);
        else
            s.PedirCarga(pide == "AbrirPartidaEPD", pedido);
        if (c.antes) empezar();
        if (!cabe) s.Recibir(c.no, 200);
        const Decision d = s.Recibir(c.fin, 300);
        EXPECT_TRUE(d.terminada);
        EXPECT_EQ(d.anotar, Anotacion::Nada);
        EXPECT_EQ(d.cerrarEnlace, !cabe);
        EXPECT_EQ(d.enviar, cabe ? std::vector<std::string>{c.fin} : std::vector<std::string>{});
        EXPECT_EQ(Textos(d), cabe ? std::vector<int>{} : std::vector<int>{texto::ResultadoNoVisto});
    }
}

// Resignations of the judge, of the second, and both within the link's delay (the
// judge's counts): each copy tells its player what it books, and only that.
TEST(PartidaRed, CrossingResignationsTellWhatIsBooked) {
    for (const int rinden : {1, 2, 3}) {  // the judge resigns (bit 0), the second (bit 1)
        SCOPED_TRACE(rinden);
        Par p;
        p.Puntuable();
        for (Copia& x : p.c) x.avisos.clear();
        for (int k : {0, 1})
            if (rinden >> k & 1) p.Aplicar(k, p.c[k].m.Rendirse(p.t));
        p.Correr(1000);
        p.Concuerdan();
        for (const Copia& x : p.c) {
            ASSERT_EQ(x.anotado.size(), 1u) << p.Texto();
            const int dicho = x.anotado[0] == Anotacion::Victoria ? texto::AbandonoRival : texto::AbandonoPropio;
            EXPECT_EQ(x.avisos, std::vector<int>{dicho}) << p.Texto();
        }
    }
}

// The peer tells an older version while a game runs, or while the judge waits for
// the echo of its end: that game keeps its judge, and the echo still books the win.
// A version number never tells the form: the next game has a judge too.
TEST(PartidaRed, AVersionToldDuringAGameLeavesItsJudgeAlone) {
    for (bool antes : {true, false}) {
        PartidaRed m;
        m.Enlazar(Rol::Juez, FormaPar::Nueva, 0);
        m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
        if (antes) m.Recibir("VersionTV 1.55", 50);
        const Decision r = m.Recibir("Rendirse", 100);
        EXPECT_EQ(r.anotar, Anotacion::Nada) << antes;
        EXPECT_EQ(r.enviar, std::vector<std::string>{"Fin 1 B abandono"}) << antes;
        if (!antes) m.Recibir("VersionTV 1.55", 150);
        EXPECT_EQ(m.Recibir("Fin 1 B abandono", 300).anotar, Anotacion::Victoria) << antes;
        m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 400);
        EXPECT_EQ(m.Forma(), FormaPar::Nueva) << antes;
    }
}

// A peer of the old form whose clock ran out here: the win is booked on the "Pong"
// that answers a ping gone out after the probe was decided, not on one that answers
// an earlier ping (the forms' own), nor on one while the probe waits in the queue.
TEST(PartidaRed, AnOldPeersPongBooksItsFallOnlyAsTheAnswerToTheProbe) {
    const struct {
        bool pingAntes;  // a ping of the forms went out before the probe
        bool sondaSale;  // the probe left the queue
        int pongs;       // pongs that come
        bool gana;
    } casos[] = {{false, false, 1, false}, {false, true, 1, true}, {true, true, 1, false}, {true, true, 2, true}};
    for (const auto& caso : casos) {
        PartidaRed m;
        m.Enlazar(Rol::Juez, FormaPar::Antigua, 0);
        m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
        m.JugadaLocal("Movimiento 52540", 1000);
        if (caso.pingAntes) m.PingSalio();
        // Black's flag falls at 62 s as counted here; the probe goes 3 s later.
        m.Tick(62100);
        const Decision p = m.Tick(65200);
        ASSERT_EQ(p.enviar, std::vector<std::string>{"Ping"});
        if (caso.sondaSale) m.PingSalio();
        Anotacion a = Anotacion::Nada;
        for (int i = 0; i < caso.pongs; ++i) a = m.Recibir("Pong", 65300 + i).anotar;
        EXPECT_EQ(a, caso.gana ? Anotacion::Victoria : Anotacion::Nada)
            << caso.pingAntes << caso.sondaSale << caso.pongs;
    }
}

// The second agreed to the judge's game file in a rated game and waits for the
// verdict; the stream comes first, and the forms take it as a stream unasked. Its
// start ends the wait: the game it brings is taken, and the verdict, when it comes,
// is echoed and acts on nothing else. A stream taken so while the second waits on
// a new game it agreed to leaves that agreement to the verdict.
TEST(PartidaRed, AStreamTakenBeforeTheVerdictEndsTheSecondsWait) {
    for (const char* pide : {"AbrirPartida", "NuevoJuego 1 R 5"}) {
        SCOPED_TRACE(pide);
        const bool partida = std::string(pide) == "AbrirPartida";
        PartidaRed s;
        s.Enlazar(Rol::Segundo, FormaPar::Nueva, 0);
        s.Empezar({tipo_partida::Tipo::Puntuable, turno::Negras, turno::Blancas, 60000, 60000}, 0);
        const Decision q = s.Recibir(pide, 100);
        ASSERT_TRUE(q.pregunta);
        s.Responder(q.pregunta->id, true, 200);
        ASSERT_TRUE(s.Cerrada());
        s.CargaAceptada(false, 300);
        for (const char* linea : {"TVP Iniciar", "TVP T A", "TVP T B", "TVP Terminado"}) s.Recibir(linea, 400);
        EXPECT_EQ(s.Cerrada(), !partida);
        if (partida) {
            s.Empezar({tipo_partida::Tipo::Amistosa, turno::Blancas, turno::Blancas, 0, 0}, 500);
            EXPECT_TRUE(s.EnPartida());
        }
        const Decision v = s.Recibir(partida ? "Fin 1 X carga" : "Fin 1 X nuevo", 600);
        EXPECT_EQ(v.enviar, std::vector<std::string>{partida ? "Fin 1 X carga" : "Fin 1 X nuevo"});
        EXPECT_EQ(v.carga, Carga::Ninguna);
        EXPECT_EQ(v.empezar.has_value(), !partida);
        EXPECT_TRUE(s.EnPartida());
        EXPECT_EQ(s.NumeroPartida(), 2);
    }
}

// What each copy tells is what happened. The judge tells of its win once the echo
// (the very verdict it sent) booked it; it books a draw both sides agreed to in the decision that tells of it
// (the forms book, then show). A judge whose forms left a rated game (before any move
// or after 1.e4) ends it without a result over a link that stays up: the second books
// nothing and is told so. A peer that answers every probe but never gives the
// awaited word (the verdict, the echo) ends the game with the result said to be
// unconfirmed; one that is silent, with its silence.
TEST(PartidaRed, WhatEachCopyTellsIsWhatHappened) {
    const Inicio rapida{tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000};
    {
        PartidaRed j;
        j.Enlazar(Rol::Juez, FormaPar::Nueva, 0);
        j.Empezar(rapida, 0);
        const Decision r = j.Recibir("Rendirse", 100);
        EXPECT_EQ(r.anotar, Anotacion::Nada);
        EXPECT_TRUE(r.avisos.empty());
        // A verdict on its game that is not the one it sent is no echo of it.
        const Decision otro = j.Recibir("Fin 1 N abandono", 150);
        EXPECT_EQ(otro.anotar, Anotacion::Nada);
        EXPECT_TRUE(otro.avisos.empty());
        const Decision e = j.Recibir("Fin 1 B abandono", 200);
        EXPECT_EQ(e.anotar, Anotacion::Victoria);
        EXPECT_EQ(Textos(e), std::vector<int>{texto::AbandonoRival});
    }
    {
        PartidaRed j;
        j.Enlazar(Rol::Juez, FormaPar::Nueva, 0);
        j.Empezar(rapida, 0);
        j.OfrecerTablas(100);
        const Decision t = j.Recibir("TablasAceptadas", 200);
        EXPECT_EQ(t.anotar, Anotacion::Tablas);
        EXPECT_EQ(Textos(t), std::vector<int>{texto::TablasAceptadas});
        EXPECT_EQ(j.Recibir("Fin 1 T tablas", 300).anotar, Anotacion::Nada);
    }
    for (const bool movio : {false, true}) {
        SCOPED_TRACE(movio ? "after 1.e4" : "before any move");
        Par p;
        p.Puntuable();
        if (movio) p.Mover(0);
        p.Correr(500);
        for (Copia& x : p.c) x.avisos.clear();
        p.Aplicar(0, p.c[0].m.Abandonar(p.t));
        p.Correr(1000);
        EXPECT_EQ(p.c[0].enviados.back(), "Fin 1 X enlace");
        EXPECT_EQ(p.c[1].enviados.back(), "Fin 1 X enlace");
        for (const Copia& x : p.c) {
            EXPECT_TRUE(x.anotado.empty());
            EXPECT_FALSE(x.m.EnPartida() || x.m.Cerrada() || x.cerrarEnlace);
        }
        EXPECT_TRUE(p.c[0].avisos.empty());
        EXPECT_EQ(p.c[1].avisos, std::vector<int>{texto::RivalDejoPartida});
    }
    const struct {
        Rol rol;
        bool responde;
        int texto;
    } esperas[] = {{Rol::Juez, true, texto::SinConfirmar},
                   {Rol::Segundo, true, texto::SinConfirmar},
                   {Rol::Juez, false, texto::SilencioRival},
                   {Rol::Segundo, false, texto::SilencioRival}};
    for (const auto& c : esperas) {
        SCOPED_TRACE(std::to_string(int(c.rol)) + (c.responde ? " answers" : " silent"));
        PartidaRed m;
        m.Enlazar(c.rol, FormaPar::Nueva, 0);
        m.Empezar(rapida, 0);
        // The judge waits for the echo of the second's resignation; the second for
        // the verdict on its own.
        if (c.rol == Rol::Juez)
            m.Recibir("Rendirse", 100);
        else
            m.Rendirse(100);
        Decision fin;
        for (std::int64_t t = 200; t < 120000 && !fin.cerrarEnlace; t += 500) {
            fin = m.Tick(t);
            const bool sonda = std::find(fin.enviar.begin(), fin.enviar.end(), "Ping") != fin.enviar.end();
            if (sonda && c.responde) m.Recibir("Pong", t + 100);
        }
        EXPECT_TRUE(fin.cerrarEnlace);
        EXPECT_EQ(Textos(fin), std::vector<int>{c.texto});
        EXPECT_EQ(fin.anotar, Anotacion::Nada);
    }
}

// A peer of the previous release books its own flag at once and answers a request
// before it reads what came after it. A draw offer or a new-game proposal in the
// offerer's last second: this copy's result waits for the peer's word, so that both
// book alike. After this side's Yes, the peer's "Bandera" before the "Pong" to the probe
// means its flag fell there first (a win here, and the new game agreed is left alone);
// the Pong, that it read the Yes. After this side's own flag with its offer or proposal
// waiting, the peer's answer decides, and a proposal it takes tells it no flag.
TEST(PartidaRed, ARequestInTheOfferersLastSecondAgreesWithAPeerOfTheLastRelease) {
    const struct {
        const char* caso;
        bool propio;                      // this side offers or proposes, and its flag falls
        const char* pide;                 // the request (this side's or the peer's)
        std::vector<std::string> llegan;  // what the peer sends after this side's Yes or flag
        Anotacion anotar;
        bool bandera;  // this side tells its flag
    } casos[] = {
        {"peer offers, its flag falls there first",
         false,
         "OfrecerTablas",
         {"Bandera N", "Pong"},
         Anotacion::Victoria,
         false},
        {"peer offers, reads the Yes", false, "OfrecerTablas", {"Pong"}, Anotacion::Tablas, false},
        {"peer proposes, its flag falls there first",
         false,
         "NuevoJuego 1 R 1",
         {"Bandera N", "Pong"},
         Anotacion::Victoria,
         false},
        {"peer proposes, reads the Yes", false, "NuevoJuego 1 R 1", {"Pong"}, Anotacion::Nada, false},
        {"own offer accepted", true, "OfrecerTablas", {"TablasAceptadas"}, Anotacion::Tablas, true},
        {"own offer refused", true, "OfrecerTablas", {"TablasCancelado"}, Anotacion::Derrota, true},
        {"own proposal accepted", true, "NuevoJuego", {"NuevoAceptado"}, Anotacion::Nada, false},
        {"own proposal refused", true, "NuevoJuego", {"NuevoCancelado"}, Anotacion::Derrota, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        PartidaRed m;
        m.Enlazar(Rol::Juez, FormaPar::Antigua, 0);
        // This side White in a rated 1-minute game; after 1.e4 e5 it is White's turn.
        m.Empezar({tipo_partida::Tipo::Puntuable, turno::Blancas, turno::Blancas, 60000, 60000}, 0);
        m.JugadaLocal("Movimiento 52540", 1000);
        m.Recibir("Movimiento 57550", 2000);
        std::vector<std::string> salen;
        Decision fin;
        auto tomar = [&](const Decision& d) {
            salen.insert(salen.end(), d.enviar.begin(), d.enviar.end());
            if (d.anotar != Anotacion::Nada) fin = d;
        };
        if (c.propio) {
            // White's clock runs from 2 s with 59 s left: its offer or proposal at 61.5 s,
            // the flag at 62.
            m.Tick(61500);
            tomar(std::string(c.pide) == "OfrecerTablas"
                      ? m.OfrecerTablas(61500)
                      : m.ProponerNuevo({turno::Negras, tipo_partida::Tipo::Puntuable, 1}, 61500));
            tomar(m.Tick(62100));
        } else {
            // Black, with 59 s left from 3 s, asks in its last second as counted here.
            m.JugadaLocal("Movimiento 62630", 3000);
            const Decision q = m.Recibir(c.pide, 61500);
            ASSERT_TRUE(q.pregunta);
            tomar(m.Responder(q.pregunta->id, true, 61600));
            m.PingSalio();
        }
        for (const std::string& x : c.llegan) tomar(m.Recibir(x, 62500));
        EXPECT_EQ(fin.anotar, c.anotar);
        EXPECT_EQ(std::count(salen.begin(), salen.end(), "Bandera B"), c.bandera ? 1 : 0);
        // A new game agreed to is left alone by the peer's word about the old one.
        if (std::string(c.pide).rfind("NuevoJuego 1", 0) == 0) {
            EXPECT_TRUE(m.EnPartida());
        }
    }
}

}  // namespace
