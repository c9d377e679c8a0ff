// Network play against a raw peer that says what a real copy never should: a claim that
// this side's flag fell after it moved in time, a clock reading above the game's
// minutes, and an exchange of a game file or a position that starts and never ends. Each
// leaves this side's game and ranking as they were, or gives the board back.
#include "red_e2e.h"

#include "copia_tavorin.h"

namespace {

using namespace red_e2e;
using namespace std::chrono_literals;

const std::vector<std::string> kPrisa = {"TAVORIN_PRUEBA_RELOJ=1", "TAVORIN_PRUEBA_COLA_MS=10"};

// The fields of a ranking "games-won-lost-drawn-points".
std::vector<long> Campos(const std::string& r) {
    std::vector<long> v;
    std::stringstream s(r);
    for (std::string x; std::getline(s, x, '-');) v.push_back(std::atol(x.c_str()));
    v.resize(5);
    return v;
}

std::string Reloj(long segundos) {
    char t[48];
    std::snprintf(t, sizeof t, "%02ld:%02ld", segundos / 60, segundos % 60);
    return t;
}

class RedEnlace : public Red {
protected:
    // Ana waits, the raw peer links and greets her as a copy of this version does.
    void Enlazar(Copia& ana) {
        Escuchar(ana);
        ASSERT_TRUE(par.Conectar(kServidor));
        ASSERT_TRUE(par.Llega("Ranking 0-0-0-0-1200", 10s));
        par.Enviar("Mensaje Luis se ha conectado con Tavorin versión 1.55\r\nVersionTV 1.55");
        ASSERT_TRUE(Muestra(ana, "VersionRival", "1.55"));
    }
    // A rated game of one minute: the peer Black, Ana White, Ana's e4 sent once her
    // clock has run `gastados` ms.
    void PartidaConE4(Copia& ana, long gastados) {
        par.Enviar("NuevoJuego 2 R 1");
        ASSERT_FALSE(ana.Esperar("Usted jugará con las blancas.").empty());
        ana.Orden("responder 6");
        ASSERT_TRUE(par.Llega("NuevoAceptado"));
        ana.Orden("reloj " + std::to_string(gastados));
        ASSERT_TRUE(Muestra(ana, "Blancas", Reloj(60 - gastados / 1000)));
        ana.Orden("arrastrar e2 e4");
        ASSERT_TRUE(par.Llega("Movimiento 52540"));
    }
    // Everything the peer sent so far has been read: a ping after it is answered.
    void Leido() {
        par.recibido.clear();
        par.Enviar("PingPing");
        ASSERT_TRUE(par.Llega("Pong", testsupport::kEsperaLarga));
    }

    // Ana has greeted the raw peer; it greets her as a copy that says 1.56.
    void Saludar156(Copia& ana, Crudo& peer, const std::string& caso) {
        peer.recibido.clear();
        ASSERT_TRUE(peer.Llega("VersionTV 1.56")) << caso;
        peer.Enviar("Mensaje Luis se ha conectado con Tavorin versión 1.56\r\nVersionTV 1.56");
        ASSERT_TRUE(Muestra(ana, "VersionRival", "1.56")) << caso;
    }

    // A case's steps: "<" the peer sends, ">" the peer waits for, "?" Ana's state shows,
    // "responder 6" answers the box Ana shows, else a command Ana is given.
    void Pasos(Copia& ana, Crudo& peer, const std::vector<std::string>& pasos, const std::string& caso) {
        for (const std::string& p : pasos) {
            if (p[0] == '<') {
                peer.Enviar(p.substr(1));
            } else if (p[0] == '>') {
                ASSERT_TRUE(peer.Llega(p.substr(1))) << caso << ": " << peer.recibido;
            } else if (p[0] == '?') {
                ASSERT_TRUE(Muestra(ana, p.substr(1, p.find(' ') - 1), p.substr(p.find(' ') + 1))) << caso;
            } else if (p == "responder 6") {
                ASSERT_FALSE(ana.Esperar("MENSAJE|").empty()) << caso;
                ana.Orden(p);
            } else {
                ana.Enviar(p);
            }
        }
    }

    Crudo par;
};

// White moves with 4 s left; the peer then claims White's flag fell. White's clock
// stopped in time: the game goes on and nothing is booked.
TEST_F(RedEnlace, APeersFlagClaimAfterThisSideMovedInTimeBooksNoLoss) {
    Copia ana(dir.path(), "Ana", kPrisa);
    Enlazar(ana);
    const std::string fichero = ana.Puntuacion();
    PartidaConE4(ana, 56000);
    ASSERT_TRUE(par.Llega("TIME 0:4"));
    par.Enviar("Bandera B");
    Leido();
    auto e = ana.Estado();
    EXPECT_EQ(e["TipoPartida"], "R");
    EXPECT_EQ(e["Propio"], "0-0-0-0-1200");
    EXPECT_EQ(ana.Puntuacion(), fichero);
}

// A clock never goes up: Black's report of 180 minutes in a one-minute game is void.
TEST_F(RedEnlace, AClockReadingAboveTheGamesMinutesIsVoid) {
    Copia ana(dir.path(), "Ana", kPrisa);
    Enlazar(ana);
    PartidaConE4(ana, 0);
    par.Enviar("Movimiento 57550TIME 180:0");
    Leido();
    auto e = ana.Estado();
    EXPECT_EQ(e["Jugadas"], "5254,5755,");
    EXPECT_LE(testsupport::SegundosReloj(e["Negras"]), 60) << e["Negras"];
}

// The peer asks to bring a game file and begins it, or a position, and then sends
// nothing more. Within a minute of the clocks Ana's board is hers again: a new game
// can be proposed.
TEST_F(RedEnlace, AnExchangeThatStartsThenStopsGivesTheBoardBack) {
    const struct {
        const char *pide, *acepta, *empieza;
    } tabla[] = {{"AbrirPartida", "AbrirAceptado", "TVP Iniciar"}, {"AbrirPartidaEPD", "AbrirAceptadoEPD", ""}};
    for (const auto& c : tabla) {
        PuertosLibres();
        par.Cerrar();
        par.recibido.clear();
        Copia ana(dir.path() + "/" + c.pide, "Ana", kPrisa);
        Enlazar(ana);
        par.Enviar(c.pide);
        ASSERT_FALSE(ana.Esperar("quiere cargar una partida o una posición").empty()) << c.pide;
        ana.Orden("responder 6");
        ASSERT_TRUE(par.Llega(c.acepta)) << c.pide;
        if (*c.empieza) par.Enviar(c.empieza);
        Leido();
        EXPECT_EQ(ana.Estado()["PartidaDeFichero"], "1") << c.pide;
        for (int i = 0; i < 12; ++i) ana.Orden("reloj 5000");
        EXPECT_TRUE(Muestra(ana, "PartidaDeFichero", "0", 30s)) << c.pide;
        par.recibido.clear();
        // A game left on the board is asked about first (a Yes/No box).
        auto pregunta = [](const std::string& x) { return x.rfind("MENSAJE|", 0) == 0 && (std::atol(&x[8]) & 7) == 4; };
        ana.Enviar("menu mnuNuevaPartida");
        const auto l = ana.p.readUntil(
            [&](const std::string& x) { return x == "OK menu mnuNuevaPartida" || pregunta(x); }, 20s, &ana.vistas);
        ASSERT_TRUE(l) << c.pide;
        if (pregunta(*l)) ana.Orden("responder 6");
        if (ana.Estado()["Ventanas"].find("Nuevo") == std::string::npos) {
            ADD_FAILURE() << c.pide << ": no new game can be proposed";
            continue;
        }
        ana.Orden("boton Nuevo.Command1");
        EXPECT_TRUE(par.Llega("NuevoJuego")) << c.pide;
    }
}

// This copy connects to a raw peer that greets as this version does (it judges) and
// proposes a rated game of one minute, this side Black. A verdict this board does not
// show (a flag before any move, a resignation, mate, stalemate or draw nobody made,
// one during an exchange or during this side's own draw offer) books nothing, says so
// and closes the link; one after this side's own flag, resignation or agreed draw is
// booked and echoed.
TEST_F(RedEnlace, TheSecondBooksAVerdictOnlyOnWhatItsBoardSaw) {
    const struct {
        std::vector<std::string> pasos;
        const char* fin;
        int anota;  // the ranking's field it adds to: 2 a loss, 3 a draw; 0 refused
    } tabla[] = {
        {{}, "Fin 1 B tiempo", 0},
        {{}, "Fin 1 B abandono", 0},
        {{}, "Fin 1 B mate", 0},
        {{}, "Fin 1 T ahogado", 0},
        {{}, "Fin 1 T tablas", 0},
        {{"<AbrirPartida", "responder 6", ">AbrirAceptado"}, "Fin 1 B tiempo", 0},
        {{"menu mnuOfrecerTablas", "responder 6", ">OfrecerTablas"}, "Fin 1 B abandono", 0},
        {{"<Movimiento 52540TIME 1:0", "?Jugadas 5254,", "reloj 62000", ">Bandera N"}, "Fin 1 B tiempo", 2},
        {{"menu mnuRendirse", "responder 6", ">Rendirse"}, "Fin 1 B abandono", 2},
        {{"<OfrecerTablas", "responder 6", ">TablasAceptadas"}, "Fin 1 T tablas", 3},
        {{"menu mnuOfrecerTablas", "responder 6", ">OfrecerTablas"}, "Fin 1 T tablas", 3},
    };
    Copia ana(dir.path(), "Ana", kPrisa);
    Crudo juez;
    ASSERT_TRUE(juez.Escuchar(kServidor));
    for (const auto& c : tabla) {
        std::string caso = c.fin;
        for (const auto& p : c.pasos) caso += " after " + p;
        const std::string antes = ana.Estado()["Propio"];
        ConectarA(ana);
        ASSERT_TRUE(juez.Aceptar(10s)) << caso;
        ASSERT_NO_FATAL_FAILURE(Saludar156(ana, juez, caso));
        juez.Enviar("Veredictos");  // the judge ends its games with verdicts
        juez.Enviar("NuevoJuego 1 R 1");
        ASSERT_FALSE(ana.Esperar("Usted jugará con las negras.").empty()) << caso;
        ana.Orden("responder 6");
        ASSERT_TRUE(juez.Llega("NuevoAceptado")) << caso;
        Pasos(ana, juez, c.pasos, caso);
        ASSERT_FALSE(HasFatalFailure()) << caso;
        juez.recibido.clear();
        juez.Enviar(c.fin);
        if (c.anota) {
            EXPECT_TRUE(juez.Llega(c.fin)) << caso;
            EXPECT_TRUE(testsupport::Hasta([&] {
                const auto a = Campos(antes), b = Campos(ana.Estado()["Propio"]);
                return b[0] == a[0] + 1 && b[c.anota] == a[c.anota] + 1;
            })) << caso;
            EXPECT_EQ(ana.Estado()["Conectado"], "1") << caso;
        } else {
            EXPECT_FALSE(ana.Esperar("un resultado que este tablero no muestra").empty()) << caso;
            EXPECT_TRUE(Muestra(ana, "Conectado", "0")) << caso;
            EXPECT_EQ(juez.recibido.find("Fin"), std::string::npos) << caso;
            EXPECT_EQ(ana.Estado()["Propio"], antes) << caso;
        }
        close(juez.fd);
        juez.fd = -1;
        ASSERT_TRUE(Muestra(ana, "Conectado", "0")) << caso;
        ana.Olvidar();
    }
}

// The first build that judged its games says version 1.56 and never "Veredictos"; it
// is of this form all the same. In either role, each end of a rated game (a mate, either
// side's resignation, a draw agreed either way, either side's flag) is decided by the
// judge and echoed by the second within seconds, and Ana books it as that peer does.
// A draw offer of Ana's that such a judge agreed to (its verdict is its only answer)
// leaves the next one free.
TEST_F(RedEnlace, APeerOfTheFirstJudgingBuildAgreesOnEveryEnd) {
    const struct {
        bool juez;  // Ana listens and judges, White; else the peer judges, Ana Black
        std::vector<std::string> pasos;
        const char* fin;  // the verdict, echoed by the second
        int anota;        // the field of Ana's ranking it adds to: 1 a win, 2 a loss, 3 a draw
        std::vector<std::string> despues;
    } tabla[] = {
        {true,
         {"arrastrar f2 f3", ">Movimiento 62630", "<Movimiento 57550TIME 1:0", "?Jugadas 6263,5755,", "arrastrar g2 g4",
          ">Movimiento 72740", "<Movimiento 48840TIME 1:0"},
         "Fin 1 N mate",
         2,
         {}},
        {true, {"<Rendirse"}, "Fin 1 B abandono", 1, {}},
        {true, {"menu mnuRendirse", "responder 6"}, "Fin 1 N abandono", 2, {}},
        {true, {"<OfrecerTablas", "responder 6"}, "Fin 1 T tablas", 3, {}},
        {true, {"menu mnuOfrecerTablas", "responder 6", ">OfrecerTablas", "<TablasAceptadas"}, "Fin 1 T tablas", 3, {}},
        {true, {"arrastrar e2 e4", ">Movimiento 52540", "reloj 62000", "<Bandera N"}, "Fin 1 B tiempo", 1, {}},
        {true, {"reloj 62000"}, "Fin 1 N tiempo", 2, {}},
        {false,
         {"<Movimiento 62630TIME 1:0", "?Jugadas 6263,", "arrastrar e7 e5", ">Movimiento 57550",
          "<Movimiento 72740TIME 1:0", "?Jugadas 6263,5755,7274,", "arrastrar d8 h4", ">Movimiento 48840"},
         "Fin 1 N mate",
         1,
         {}},
        {false, {}, "Fin 1 N abandono", 1, {}},
        {false, {"menu mnuRendirse", "responder 6", ">Rendirse"}, "Fin 1 B abandono", 2, {}},
        {false, {"<OfrecerTablas", "responder 6", ">TablasAceptadas"}, "Fin 1 T tablas", 3, {}},
        {false,
         {"menu mnuOfrecerTablas", "responder 6", ">OfrecerTablas"},
         "Fin 1 T tablas",
         3,
         {"<NuevoJuego 1 R 1", "responder 6", ">NuevoAceptado", "menu mnuOfrecerTablas", "responder 6",
          ">OfrecerTablas"}},
        {false, {"<Movimiento 52540TIME 1:0", "?Jugadas 5254,", "reloj 62000", ">Bandera N"}, "Fin 1 B tiempo", 2, {}},
        {false, {"reloj 62000"}, "Fin 1 N tiempo", 1, {}},
    };
    Copia ana(dir.path(), "Ana", kPrisa);
    for (const auto& c : tabla) {
        std::string caso = std::string(c.fin) + (c.juez ? ", Ana judges" : ", the peer judges");
        for (const auto& p : c.pasos) caso += " after " + p;
        const std::string antes = ana.Estado()["Propio"];
        if (c.juez) {
            Escuchar(ana);
            ASSERT_TRUE(par.Conectar(kServidor)) << caso;
        } else {
            ASSERT_TRUE(par.Escuchar(kServidor)) << caso;
            ConectarA(ana);
            ASSERT_TRUE(par.Aceptar(10s)) << caso;
        }
        ASSERT_NO_FATAL_FAILURE(Saludar156(ana, par, caso));
        par.Enviar(c.juez ? "NuevoJuego 2 R 1" : "NuevoJuego 1 R 1");
        ASSERT_FALSE(ana.Esperar("Usted jugará con las").empty()) << caso;
        ana.Orden("responder 6");
        ASSERT_TRUE(par.Llega("NuevoAceptado")) << caso;
        Pasos(ana, par, c.pasos, caso);
        ASSERT_FALSE(HasFatalFailure()) << caso;
        if (!c.juez) par.Enviar(c.fin);
        EXPECT_TRUE(par.Llega(c.fin)) << caso << ": " << par.recibido;
        if (c.juez) par.Enviar(c.fin);
        EXPECT_TRUE(testsupport::Hasta(
            [&] {
                const auto a = Campos(antes), b = Campos(ana.Estado()["Propio"]);
                return b[0] == a[0] + 1 && b[c.anota] == a[c.anota] + 1;
            },
            20s))
            << caso << ": " << antes << " then " << ana.Estado()["Propio"];
        EXPECT_EQ(ana.Estado()["Conectado"], "1") << caso;
        par.recibido.clear();
        ana.Olvidar();
        Pasos(ana, par, c.despues, caso);
        ASSERT_FALSE(HasFatalFailure()) << caso;
        par.Cerrar();
        ASSERT_TRUE(Muestra(ana, "Conectado", "0")) << caso;
        ana.Olvidar();
    }
}

}  // namespace
