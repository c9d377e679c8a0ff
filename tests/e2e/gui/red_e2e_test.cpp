// Network play between whole programs over 127.0.0.1: two copies of Tavorin ("Ana"
// waits, "Luis" connects) play, talk and part; one copy with a raw socket for a peer.
#include "red_e2e.h"

#include "../../gui/network/palabras_protocolo.h"

#include <array>
#include <fstream>
#include <random>

namespace {

using namespace red_e2e;
using namespace std::chrono_literals;

// After a take-back of White's first move both boards agree: White to move again on
// Ana's, Black waiting on Luis's, White's clock running on both.
void TomadaAtrasIgual(Copia& ana, Copia& luis) {
    auto ea = ana.Estado();
    auto el = luis.Estado();
    EXPECT_EQ(ea["Turno"], "1");
    EXPECT_EQ(el["Turno"], "0");
    EXPECT_EQ(ea["Tablero"], el["Tablero"]);
    EXPECT_EQ(ea["Jugadas"], "");
    EXPECT_EQ(ea["RelojBlancas"], "1");
    EXPECT_EQ(el["RelojBlancas"], "1");
    EXPECT_EQ(el["RelojNegras"], "0");
}

TEST_F(Red, TwoCopiesConnectPlayRatedAndFriendlyGamesChatAndPart) {
    Copia ana(dir.path(), "Ana", {"TAVORIN_PRUEBA_RELOJ=1"});
    Copia luis(dir.path(), "Luis", {"TAVORIN_PRUEBA_RELOJ=1"});
    Conectar(ana, luis);
    Presentados(ana, luis);
    auto ea = ana.Estado();
    EXPECT_EQ(ea["Estado"], "Estado: Conectado");
    EXPECT_EQ(ea["Chat"], "Luis se ha conectado con Tavorin versión 1.56");
    EXPECT_EQ(ea["VersionRival"], "1.56");
    EXPECT_EQ(ea["Rival"], "0-0-0-0-1200");
    EXPECT_EQ(luis.Estado()["Chat"], "Ana se ha conectado con Tavorin versión 1.56");

    // A rated game of 5 minutes, Ana White.
    ana.Orden("menu mnuNuevaPartida");
    ana.Orden("boton Nuevo.Option1");
    ana.Orden("boton Nuevo.Option3");
    ana.Orden("poner Nuevo.Text1 5");
    ana.Orden("boton Nuevo.Command1");
    EXPECT_EQ(luis.Esperar("MENSAJE|"),
              "MENSAJE|68|Tavorin|Su rival le propone una partida puntuable de 5 minutos por "
              "jugador. ¿La acepta? Usted jugará con las negras.");
    luis.Orden("responder 6");
    EXPECT_FALSE(ana.Esperar("MENSAJE|64|Tavorin|Su rival acepta la nueva partida.").empty());
    EXPECT_EQ(luis.Estado()["Invertido"], "1");

    const std::pair<const char*, const char*> jugadas[] = {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}, {"d8", "h4"}};
    const char* digitos[] = {"62630", "57550", "72740", "48840"};
    for (int i = 0; i < 4; ++i) {
        Copia& quien = i % 2 == 0 ? ana : luis;
        Copia& otro = i % 2 == 0 ? luis : ana;
        quien.Orden(std::string("arrastrar ") + jugadas[i].first + " " + jugadas[i].second);
        const std::string traza = otro.Esperar("TRAZA|");
        EXPECT_EQ(traza.substr(traza.rfind('|') + 1), std::string("JUGADA ") + digitos[i]);
        EXPECT_TRUE(Muestra(quien, "Cola", "0"));  // the clock report follows the move
    }
    EXPECT_FALSE(ana.Esperar("Jaque mate. Ganan las negras.").empty());
    EXPECT_FALSE(luis.Esperar("Jaque mate. Ganan las negras.").empty());
    // Luis books his win on Ana's verdict, which may come after his board's mate.
    EXPECT_TRUE(Muestra(luis, "Puntos", "Puntos: 1300"));
    EXPECT_TRUE(Muestra(ana, "Rival", "1-1-0-0-1300"));
    ea = ana.Estado();
    auto el = luis.Estado();
    EXPECT_EQ(ea["Tablero"], el["Tablero"]);
    EXPECT_EQ(ea["Jugadas"], "6263,5755,7274,4884,");
    EXPECT_EQ(el["Jugadas"], ea["Jugadas"]);
    EXPECT_EQ(ana.Puntuacion(),
              "01000000000000000100000000000000"
              "4C040000");
    EXPECT_EQ(ea["Puntos"], "Puntos: 1100");
    EXPECT_EQ(el["Puntos"], "Puntos: 1300");
    EXPECT_EQ(ea["Rival"], "1-1-0-0-1300");

    // Resignation: Luis gives up.
    NuevaPartida(ana, luis, "R", 5);
    luis.Enviar("menu mnuRendirse");
    EXPECT_FALSE(luis.Esperar("¿Seguro que quiere abandonar la partida?").empty());
    luis.Orden("responder 6");
    EXPECT_FALSE(luis.Esperar("Ha abandonado. Su rival gana la partida.").empty());
    EXPECT_FALSE(ana.Esperar("Su rival ha abandonado. ¡Usted gana la partida!").empty());
    luis.Orden("menu mnuRendirse");  // no game: a box says so (answered at once), nothing else
    EXPECT_TRUE(Muestra(ana, "Propio", "2-1-1-0-1200"));
    EXPECT_TRUE(Muestra(luis, "Propio", "2-1-1-0-1200"));
    EXPECT_EQ(ana.Estado()["Propio"], "2-1-1-0-1200");
    EXPECT_EQ(luis.Estado()["Propio"], "2-1-1-0-1200");

    // A draw offer refused, then accepted.
    NuevaPartida(ana, luis, "R", 5);
    for (const char* respuesta : {"7", "6"}) {
        ana.Enviar("menu mnuOfrecerTablas");
        EXPECT_FALSE(ana.Esperar("¿Desea ofrecer tablas a su rival?").empty());
        ana.Orden("responder 6");
        EXPECT_FALSE(luis.Esperar("Su rival le ofrece tablas. ¿Las acepta?").empty());
        luis.Orden(std::string("responder ") + respuesta);
        EXPECT_FALSE(ana.Esperar(respuesta[0] == '7' ? "Su rival no acepta la propuesta."
                                                     : "Su rival acepta las tablas. La partida termina en tablas.")
                         .empty());
    }
    // The judge books its draw once the other copy has booked its own.
    EXPECT_TRUE(Muestra(luis, "Propio", "3-1-1-1-1200"));
    EXPECT_TRUE(Muestra(ana, "Propio", "3-1-1-1-1200"));

    // Take-back: Ana moves and asks for her move back; she is to move again.
    NuevaPartida(ana, luis, "R", 5);
    Jugar(ana, luis, "e2", "e4");
    EXPECT_TRUE(Muestra(ana, "Cola", "0"));  // the clock report follows the move
    ana.Orden("menu mnuRetroceder");
    EXPECT_FALSE(luis.Esperar("Su rival pide retroceder la última jugada. ¿Lo acepta?").empty());
    luis.Orden("responder 6");
    EXPECT_FALSE(ana.Esperar("Su rival acepta retroceder la jugada.").empty());
    // The clocks pass once the answer has gone.
    EXPECT_TRUE(Muestra(ana, {{"Jugadas", ""}, {"Turno", "1"}, {"RelojBlancas", "1"}, {"Cola", "0"}}));
    EXPECT_TRUE(Muestra(luis, {{"Jugadas", ""}, {"RelojBlancas", "1"}, {"RelojNegras", "0"}, {"Cola", "0"}}));
    TomadaAtrasIgual(ana, luis);

    // Chat and nick.
    luis.Orden("chat hola");
    EXPECT_TRUE(Muestra(ana, "Chat", "<Luis>hola"));
    luis.Enviar("menu mnuCambiarNick");
    EXPECT_FALSE(luis.Esperar("PREGUNTA|").empty());
    luis.Orden("texto Lu");
    EXPECT_TRUE(Muestra(ana, "Chat", "*** Luis ahora se llama Lu"));

    // A game of one minute lost on time: both clocks run on their own.
    NuevaPartida(ana, luis, "R", 1, false, true);
    ana.Orden("reloj 61000");
    luis.Orden("reloj 61000");
    EXPECT_FALSE(ana.Esperar("Se le ha acabado el tiempo. Ha perdido la partida.").empty());
    EXPECT_FALSE(luis.Esperar("SONIDO|Tiempo.wav").empty());
    EXPECT_FALSE(luis.Esperar("Se ha acabado el tiempo de su rival. ¡Usted gana la partida!").empty());
    EXPECT_TRUE(Muestra(ana, "Propio", "4-1-2-1-1100"));
    EXPECT_TRUE(Muestra(luis, "Propio", "4-2-1-1-1300"));

    // A friendly disconnect from the client.
    luis.Orden("menu mnuDesconectar");
    EXPECT_FALSE(ana.Esperar("SONIDO|Desconectado.wav").empty());
    EXPECT_FALSE(luis.Esperar("SONIDO|Desconectado.wav").empty());
    EXPECT_EQ(ana.Estado()["Chat"], "*** Desconectado");
    EXPECT_EQ(luis.Estado()["Chat"], "*** Desconectado");
    EXPECT_EQ(luis.Estado()["Estado"], "Estado: Desconectado");
}

// The local half of a copy's Puntuacion.dat: games, wins, losses, draws, points.
std::array<std::int32_t, 5> Registro(const Copia& c) {
    return testsupport::RegistroPuntuacion(c.Ruta("Puntuacion.dat"));
}

// Two ranking files that tell one story: each win of one is a loss of the other.
::testing::AssertionResult Concuerdan(const Copia& a, const Copia& b) {
    const auto x = Registro(a), y = Registro(b);
    if (x[0] == y[0] && x[1] == y[2] && x[2] == y[1] && x[3] == y[3] && x[4] + y[4] == 2400)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.Puntuacion() << " and " << b.Puntuacion() << " disagree";
}

// Rated games of one minute on the test clock. Black's copy counts White's clock
// ahead of White's own: it has counted White's flag down when White moves with a
// few tenths of a second left, and the move counts on both sides; Black's own flag
// then falls and both copies book it at once. When White does not move in time,
// White's copy books the loss and Black's the win.
TEST_F(Red, AMoveInTheMoversLastSecondCountsOnBothCopies) {
    const std::vector<std::string> prisa = {"TAVORIN_PRUEBA_RELOJ=1", "TAVORIN_PRUEBA_COLA_MS=10"};
    Copia ana(dir.path(), "Ana", prisa);
    Copia luis(dir.path(), "Luis", prisa);
    Conectar(ana, luis);
    Presentados(ana, luis);
    const struct {
        int quedan;  // ms left on White's own clock when White moves; 0: White does not move
        const char* jugadas;
    } tabla[] = {{200, "5254,"}, {500, "5254,"}, {700, "5254,"}, {0, ""}};
    int partidas = 0;
    for (const auto& c : tabla) {
        NuevaPartida(ana, luis, "R", 1);
        ++partidas;
        luis.Orden("reloj 61500");
        ASSERT_TRUE(Muestra(luis, {{"Blancas", "00:00"}, {"RelojBlancas", "0"}})) << c.quedan;
        EXPECT_EQ(luis.Estado()["TipoPartida"], "R") << c.quedan;
        if (c.quedan > 0) {
            ana.Orden("reloj " + std::to_string(61000 - c.quedan));
            ASSERT_TRUE(Muestra(ana, "Blancas", "00:00")) << c.quedan;
            Jugar(ana, luis, "e2", "e4");
            EXPECT_TRUE(Muestra(luis, {{"RelojNegras", "1"}, {"Jugadas", c.jugadas}})) << c.quedan;
            EXPECT_EQ(luis.Estado()["TipoPartida"], "R") << c.quedan;
            luis.Orden("reloj 61000");
        } else {
            ana.Orden("reloj 61000");
        }
        for (Copia* x : {&ana, &luis}) {
            EXPECT_TRUE(Muestra(*x, "TipoPartida", "")) << c.quedan << " " << x->carpeta;
        }
        // Both copies have booked the game (the judge, Ana, last when she wins).
        EXPECT_TRUE(testsupport::Hasta([&] { return Registro(ana)[0] == partidas && Registro(luis)[0] == partidas; }))
            << c.quedan;
        EXPECT_EQ(ana.Estado()["Jugadas"], c.jugadas) << c.quedan;
        EXPECT_TRUE(Concuerdan(ana, luis)) << c.quedan;
        EXPECT_EQ(Registro(ana)[0], partidas) << c.quedan;
        EXPECT_EQ(Registro(ana)[1], c.quedan > 0 ? partidas : partidas - 1) << c.quedan;
    }
}

TEST_F(Red, ARawPeerIsGreetedAndReadRight) {
    Copia ana(dir.path(), "Ana");
    Escuchar(ana);
    Crudo par;
    ASSERT_TRUE(par.Conectar(kServidor));
    ASSERT_TRUE(par.Llega("Ranking 0-0-0-0-1200", 10s));
    const auto saludo = par.recibido.find("Mensaje Ana se ha conectado con Tavorin versión 1.56\r\n");
    const auto version = par.recibido.find("VersionTV 1.56");
    const auto ranking = par.recibido.find("Ranking 0-0-0-0-1200");
    EXPECT_LT(saludo, version);
    EXPECT_LT(version, ranking);
    EXPECT_EQ(ana.Estado()["Estado"], "Estado: Conectado");

    par.Enviar("Mensaje Luis se ha conectado con Tavorin versión 1.60\r\nVersionTV 1.60");
    par.Enviar("PingPing");
    ASSERT_TRUE(par.Llega("Pong"));
    par.Leer(200ms);
    EXPECT_TRUE(Muestra(ana, "VersionRival", "1.60"));

    // A game, the peer Black.
    par.recibido.clear();
    par.Enviar("NuevoJuego 2 R 5");
    EXPECT_FALSE(ana.Esperar("Usted jugará con las blancas.").empty());
    ana.Orden("responder 6");
    ASSERT_TRUE(par.Llega("NuevoAceptado"));
    ana.Orden("arrastrar e2 e4");
    ASSERT_TRUE(par.Llega("Movimiento 52540"));
    ASSERT_TRUE(par.Llega("TIME 5:0"));
    par.Enviar("Movimiento 57550TIME 4:59");
    EXPECT_FALSE(ana.Esperar("TRAZA|").empty());
    EXPECT_TRUE(Muestra(ana, {{"Jugadas", "5254,5755,"}, {"Negras", "04:59"}}));
    auto e = ana.Estado();
    EXPECT_EQ(e["Jugadas"], "5254,5755,");
    EXPECT_EQ(e["Negras"], "04:59");
    EXPECT_EQ(e["Turno"], "1");
    ana.Orden("arrastrar g1 f3");
    ASSERT_TRUE(par.Llega("Movimiento 7163"));
    par.Enviar("Mensaje <x>hola\r\nMovimiento 48840");
    EXPECT_FALSE(ana.Esperar("TRAZA|").empty());
    EXPECT_TRUE(Muestra(ana, {{"Chat", "<x>hola"}, {"Jugadas", "5254,5755,7163,4884,"}}));
    e = ana.Estado();
    EXPECT_EQ(e["Chat"], "<x>hola");
    EXPECT_EQ(e["Jugadas"], "5254,5755,7163,4884,");
    ana.Orden("arrastrar f3 e5");
    ASSERT_TRUE(par.Llega("Movimiento 6355"));
    // A move cut in two, 200 ms apart, is played once.
    // The pause is the test: the program must join the halves, not wait for them.
    par.Enviar("Movim");
    std::this_thread::sleep_for(200ms);
    par.Enviar("iento 28360");
    EXPECT_FALSE(ana.Esperar("TRAZA|").empty());
    EXPECT_TRUE(Muestra(ana, "Jugadas", "5254,5755,7163,4884,6355,2836,"));
    // Answers nobody asked for change nothing.
    const std::string tablero = ana.Estado()["Tablero"];
    for (const char* m :
         {"RetrocesoAceptado", "TablasAceptadas", "NuevoAceptado", "AbrirAceptadoEPD", "NuevoCancelado"})
        par.Enviar(m);
    // A ping after them: its answer comes once they have been read.
    par.recibido.clear();
    par.Enviar("PingPing");
    ASSERT_TRUE(par.Llega("Pong", testsupport::kEsperaLarga));
    e = ana.Estado();
    EXPECT_EQ(e["Tablero"], tablero);
    EXPECT_EQ(e["TipoPartida"], "R");
    EXPECT_EQ(e["Propio"], "0-0-0-0-1200");
    // A White move from the Black peer, and a move out of turn: the link goes.
    par.Enviar("Movimiento 52540");
    EXPECT_FALSE(ana.Esperar("MENSAJE|16|Tavorin|Error interno.").empty());
    EXPECT_FALSE(ana.Esperar("Hay una partida puntuable en curso").empty());
    ana.Orden("responder 6");
    EXPECT_FALSE(par.Leer(3s));
    e = ana.Estado();
    EXPECT_EQ(e["Tablero"], tablero);
    EXPECT_EQ(e["Conectado"], "0");
}

// A peer that frames as the protocol always did: no line ending after a chat line or a
// position, and a game file streamed at once, unasked, when it has no game on. A
// position and a game file go each way, and a rated game is played to its mate: no
// message is lost, the board is the one both sides played, and the result is booked
// once on each side.
TEST_F(Red, APeerOfTheOldFormTradesPositionsAndGamesAndPlaysARatedGame) {
    Copia ana(dir.path(), "Ana", {"TAVORIN_PRUEBA_COLA_MS=10"});
    Escuchar(ana);
    Crudo par;
    ASSERT_TRUE(par.Conectar(kServidor));
    ASSERT_TRUE(par.Llega("Ranking 0-0-0-0-1200", 10s));
    // Each message as that peer sends it, in its own send: the next one only once this
    // one is seen to have been taken.
    par.Enviar("Mensaje Luis se ha conectado con Tavorin version 1.55");
    ASSERT_TRUE(Muestra(ana, "VersionRival", "1.55"));
    par.Enviar("VersionTV 1.55");
    par.Enviar("Ranking 0-0-0-0-1200");
    ASSERT_TRUE(Muestra(ana, "Rival", "0-0-0-0-1200"));

    // A position from this side: it goes as the peer reads it, without a line ending.
    const std::string epd = dir.file("una.epd"), linea = "4k3/8/8/8/8/8/8/R3K3 w Q - id x";
    std::ofstream(epd, std::ios::binary) << linea << "\r\n";
    ana.Orden("dialogo " + epd);
    ana.Orden("menu mnuAbrirPartida");
    ASSERT_TRUE(par.Llega("AbrirPartidaEPD"));
    par.recibido.clear();
    par.Enviar("AbrirAceptadoEPD");
    ASSERT_FALSE(ana.Esperar("PREGUNTA|").empty());
    ana.Orden("texto B");
    ana.Orden("chat hola");
    ASSERT_TRUE(par.Llega("Mensaje <Ana>hola"));
    EXPECT_EQ(par.recibido.substr(0, par.recibido.find("Mensaje")), "EPD 1B " + linea);

    // A position from the peer.
    par.Enviar("AbrirPartidaEPD");
    ASSERT_FALSE(ana.Esperar("quiere cargar una partida o una posición").empty());
    ana.Orden("responder 6");
    ASSERT_TRUE(par.Llega("AbrirAceptadoEPD"));
    par.Enviar("EPD 2N r3k3/8/8/8/8/8/8/4K3 b q - c0 Movimiento 52540");
    EXPECT_TRUE(Muestra(ana, {{"PartidaDeFichero", "0"},
                              {"MiColor", "Blancas"},
                              {"Tablero", "8000c000" + std::string(48, '0') + "00006000"}}));

    // A game file from the peer, streamed unasked once its game has ended: asked here.
    par.Enviar("Rendirse");
    ASSERT_FALSE(ana.Esperar("Su rival ha abandonado").empty());
    par.Enviar("TVP Iniciar");
    ASSERT_FALSE(ana.Esperar("quiere cargar una partida o una posición").empty());
    ana.Orden("responder 6");
    par.Enviar("TVP T ATVP M 5254TVP M 5755TVP Terminado");
    EXPECT_TRUE(Muestra(ana, {{"PartidaDeFichero", "0"}, {"Jugadas", "5254,5755,"}, {"TipoPartida", "A"}}));

    // A game file from this side, asked for since a game is on.
    std::ofstream(ana.Ruta("partida.tvp"), std::ios::binary) << "0500\r\n0500\r\nA\r\n5254\r\n5755\r\n\r\n";
    par.recibido.clear();
    ana.Orden("dialogo " + ana.Ruta("partida.tvp"));
    ana.Enviar("menu mnuAbrirPartida");
    ASSERT_FALSE(ana.Esperar("¿Desea pedir a su rival que se cargue el fichero elegido?").empty());
    ana.Orden("responder 6");
    ASSERT_TRUE(par.Llega("AbrirPartida"));
    par.Enviar("AbrirAceptado");
    ASSERT_FALSE(ana.Esperar("PREGUNTA|").empty());
    ana.Orden("texto B");
    ASSERT_TRUE(par.Llega("TVP Terminado"));
    for (const char* m : {"TVP Iniciar", "TVP TB 0500", "TVP T A", "TVP M 5254", "TVP M 5755"})
        EXPECT_NE(par.recibido.find(m), std::string::npos) << m;

    // A rated game, the peer Black, to White's mate.
    par.Enviar("NuevoJuego 2 R 5");
    ASSERT_FALSE(ana.Esperar("Usted jugará con las blancas.").empty());
    ana.Orden("responder 6");
    ASSERT_TRUE(par.Llega("NuevoAceptado"));
    const char* blancas[][3] = {{"e2", "e4", "Movimiento 52540"},
                                {"d1", "h5", "Movimiento 41850"},
                                {"f1", "c4", "Movimiento 61340"},
                                {"h5", "f7", "Movimiento 85670"}};
    const char* negras[] = {"Movimiento 57550", "Movimiento 28360", "Movimiento 78660"};
    for (int i = 0; i < 4; ++i) {
        par.recibido.clear();
        ana.Orden(std::string("arrastrar ") + blancas[i][0] + " " + blancas[i][1]);
        ASSERT_TRUE(par.Llega(blancas[i][2])) << i;
        if (i == 3) break;
        ASSERT_TRUE(par.Llega("TIME 5:0")) << i;
        par.Enviar(negras[i]);
        par.Enviar("TIME 4:5" + std::to_string(9 - i));
        ASSERT_FALSE(ana.Esperar("TRAZA|").empty()) << i;
    }
    EXPECT_FALSE(ana.Esperar("Jaque mate. Ganan las blancas.").empty());
    auto e = ana.Estado();
    EXPECT_EQ(e["Tablero"], "80abca0877770577009009000000700000401000000000001111011123406032");
    EXPECT_EQ(e["Jugadas"], "5254,5755,4185,2836,6134,7866,8567,");
    EXPECT_EQ(e["Propio"], "1-1-0-0-1300");
    EXPECT_EQ(e["Rival"], "1-0-1-0-1100");
    EXPECT_EQ(e["Conectado"], "1");
    for (const std::string& l : ana.vistas) EXPECT_EQ(l.find("Error interno"), std::string::npos) << l;
}

TEST_F(Red, TenThousandNearMissesLeaveTheProgramRunningAndItsFileAlone) {
    Copia ana(dir.path(), "Ana", {"TAVORIN_PRUEBA_AVISOS=todo"});
    const std::string fichero = ana.Puntuacion();
    Escuchar(ana);
    Crudo par;
    ASSERT_TRUE(par.Conectar(kServidor));
    ASSERT_TRUE(par.Llega("VersionTV 1.56"));
    // clang-format off
    const std::vector<std::string> palabras = {
        "Ping", "Pong", "Retroceso", "RetrocesoAceptado", "RetrocesoCancelado", "AbrirPartidaEPD",
        "AbrirAceptadoEPD", "AbrirCanceladoEPD", "CancelarEPD", "AbrirPartida", "AbrirAceptado", "AbrirCancelado",
        "NuevoCancelado", "NuevoAceptado", "Rendirse", "OfrecerTablas", "TablasAceptadas", "TablasCancelado",
        "VersionTV 1.55", "Mensaje <x>hola", "TIME x:y", "TIME 4:99", "Movimiento 9999", "Movimiento 0000",
        "Movimiento 5254", "Movimiento 5254x", "Ranking 99999999999-1", "Ranking 1-2", "NuevoJuego 3 Q 999",
        "NuevoJuego 1 R 0", "NuevoJuego 1 A 7", "TVP M 9999", "TVP TB 99", "TVP T X",
        "TVP Terminado", "TVP ERROR"};
    std::mt19937 azar(12345);
    auto cambiar = [&](std::string m) {
        switch (azar() % 6) {
            case 0: if (!m.empty()) m.erase(azar() % m.size(), 1); break;
            case 1: m.insert(azar() % (m.size() + 1), 1, char(azar() % 256)); break;
            case 2: if (!m.empty()) m[azar() % m.size()] = char(azar() % 256); break;
            case 3: m = m.substr(0, azar() % (m.size() + 1)); break;
            case 4: for (int i = 0; i < 8; ++i) m += char(azar() % 256); break;
            default: break;
        }
        return m;
    };
    // clang-format on
    // No move, position or stream start is sent, nor a game proposal that could be
    // accepted: those have effects tested elsewhere (a bad move or position ends the
    // link). Joined by TCP, near misses may still make one: then the peer connects
    // again and goes on.
    auto valido = [&palabras](const std::string& m) {
        if (std::find(palabras.begin(), palabras.end(), m) != palabras.end()) return false;
        for (const char* parte : {"Movim", "iento", "EPD", "TVP I", "NuevoJuego 1 R 1", "NuevoJuego 2"})
            if (m.find(parte) != std::string::npos) return true;
        return false;
    };
    int enviados = 0, enlaces = 1;
    while (enviados < 10000 && enlaces < 50) {
        std::string m = cambiar(palabras[azar() % palabras.size()]);
        if (valido(m)) continue;
        const bool sigue = par.Mandar(m) && (++enviados % 100 != 0 || par.Leer(5ms));
        if (sigue) continue;
        par.Cerrar();
        ana.Olvidar();
        ana.Orden("estado");
        Escuchar(ana);
        ASSERT_TRUE(par.Conectar(kServidor));
        ++enlaces;
    }
    EXPECT_EQ(enviados, 10000) << enlaces << " links";
    par.Leer(2s);
    auto e = ana.Estado();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e["Propio"], "0-0-0-0-1200");
    EXPECT_TRUE(ana.p.running());
    EXPECT_EQ(ana.Puntuacion(), fichero);
}

TEST_F(Red, TheConnectDialogWhenThePortIsTaken) {
    Crudo ocupa;
    ASSERT_TRUE(ocupa.Escuchar(kServidor));
    Copia ana(dir.path(), "Ana");
    ana.Orden("menu mnuEstablecerconexion");
    ana.Orden("boton Conexion.Option2");
    ana.Orden("boton Conexion.Command1");
    EXPECT_FALSE(ana.Esperar("No se puede esperar la conexión: el puerto 1500 está ocupado").empty());
    ana.Orden("boton Conexion.Option1");  // the address box is empty
    ana.Orden("boton Conexion.Command1");
    EXPECT_FALSE(ana.Esperar("Escriba la dirección IP o el nombre del ordenador").empty());
}

// The state that a message of the protocol would change.
std::map<std::string, std::string> Partida(Copia& c) {
    auto e = c.Estado();
    std::map<std::string, std::string> p;
    for (const char* k : {"Conectado", "Turno", "MiColor", "TipoPartida", "Blancas", "Negras", "RelojBlancas",
                          "RelojNegras", "Propio", "Rival", "Tablero", "Jugadas", "Invertido", "VersionRival",
                          "NuevoPendiente", "RetrocesoPendiente", "FicheroPendiente", "PartidaDeFichero"})
        p[k] = e[k];
    return p;
}

// The conversation as the copy saves it, one line each.
std::vector<std::string> Conversacion(Copia& c, const std::string& fichero) {
    c.Orden("dialogo " + fichero);
    c.Orden("menu mnuGuararChat");
    std::ifstream f(fichero);
    std::vector<std::string> lineas;
    for (std::string l; std::getline(f, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lineas.push_back(l);
    }
    return lineas;
}

bool Contiene(const std::vector<std::string>& todo, const std::vector<std::string>& parte) {
    return std::search(todo.begin(), todo.end(), parte.begin(), parte.end()) != todo.end();
}

// Every message of the protocol typed by a person, at the end, at the start and alone
// in a chat line, and as a nick (the greeting carries it first, a nick change last, the
// next change in the middle, each chat line in its "<nick>"): the peer shows it as text,
// and nothing else changes on either side.
TEST_F(Red, KeywordsTypedAsChatOrAsANickArriveAsTextBothWays) {
    const std::vector<std::string> prisa = {"TAVORIN_PRUEBA_RELOJ=1", "TAVORIN_PRUEBA_COLA_MS=10"};
    Copia ana(dir.path(), "Close", prisa);
    Copia luis(dir.path(), "Rendirse", prisa);
    Conectar(ana, luis);
    ASSERT_TRUE(Muestra(ana, "Chat", "Rendirse se ha conectado con Tavorin versión 1.56"));
    ASSERT_TRUE(Muestra(luis, "Chat", "Close se ha conectado con Tavorin versión 1.56"));
    NuevaPartida(ana, luis, "R", 5);
    const auto antesAna = Partida(ana), antesLuis = Partida(luis);
    EXPECT_EQ(antesAna.at("TipoPartida"), "R");
    EXPECT_EQ(antesAna.at("VersionRival"), "1.56");

    std::vector<std::string> lineas;
    const auto& m = palabras::kMensajes;
    for (size_t i = 0; i < m.size(); ++i) {
        lineas.push_back(m[i]);
        lineas.push_back(std::string(m[i]) + " y " + m[(i + 1) % m.size()]);
    }
    lineas.push_back("hola P");
    const std::vector<std::string> nicks = {"Ping",    "Pong", "Retroceso", "Close",   "EPD", "Rendirse", "VersionTV",
                                            "Mensaje", "TIME", "TIME 4:59", "Ranking", "TVP", "P"};

    // One side talks and changes its nick through the list; the lines the other shows.
    auto hablar = [&](Copia& quien, Copia& otro, std::string nick) {
        std::vector<std::string> vistas;
        for (size_t i = 0; i < lineas.size(); ++i) {
            quien.Orden("chat " + lineas[i]);
            vistas.push_back("<" + nick + ">" + lineas[i]);
            // The chat takes no line while more than 35 wait to go.
            if (i % 20 == 19) {
                EXPECT_TRUE(Muestra(quien, "Cola", "0"));
            }
        }
        EXPECT_TRUE(Muestra(quien, "Cola", "0"));
        for (const std::string& n : nicks) {
            quien.Enviar("menu mnuCambiarNick");
            EXPECT_FALSE(quien.Esperar("PREGUNTA|").empty());
            quien.Orden("texto " + n);
            EXPECT_FALSE(quien.Esperar("OK menu mnuCambiarNick").empty());
            quien.Orden("chat hola");
            vistas.push_back("*** " + nick + " ahora se llama " + n);
            vistas.push_back("<" + n + ">hola");
            nick = n;
            if (n == "TIME") {
                EXPECT_TRUE(Muestra(quien, "Cola", "0"));
            }
        }
        EXPECT_TRUE(Muestra(otro, "Chat", vistas.back()));
        return vistas;
    };
    const auto aAna = hablar(luis, ana, "Rendirse");
    const auto aLuis = hablar(ana, luis, "Close");
    EXPECT_EQ(Partida(ana), antesAna);
    EXPECT_EQ(Partida(luis), antesLuis);
    // No box, sound or move on either side.
    for (Copia* c : {&ana, &luis}) {
        for (const std::string& l : c->vistas)
            EXPECT_TRUE(l.rfind("MENSAJE|", 0) != 0 && l.rfind("SONIDO|", 0) != 0 && l.rfind("TRAZA|", 0) != 0) << l;
    }
    EXPECT_TRUE(Contiene(Conversacion(ana, dir.file("ana.txt")), aAna));
    EXPECT_TRUE(Contiene(Conversacion(luis, dir.file("luis.txt")), aLuis));

    // The game goes on in step.
    Jugar(ana, luis, "e2", "e4");
    EXPECT_EQ(luis.Estado()["Jugadas"], "5254,");
}

// A line of an EPD file goes to the peer as it is, its last fields free text: each
// protocol message at the end of one arrives as part of the position. Ana sends a
// position ending in each keyword in turn, alternately White and Black to move; Luis
// shows it, the link stays up and both boards agree.
TEST_F(Red, EveryKeywordAtTheEndOfAnEpdLineArrivesAsAPosition) {
    const std::vector<std::string> prisa = {"TAVORIN_PRUEBA_COLA_MS=10"};
    Copia ana(dir.path(), "Ana", prisa);
    Copia luis(dir.path(), "Luis", prisa);
    Conectar(ana, luis);
    ASSERT_TRUE(Muestra(ana, "VersionRival", "1.56"));
    const char* posiciones[] = {"4k3/8/8/8/8/8/8/R3K3 w Q - id ", "r3k3/8/8/8/8/8/8/4K3 b q - c0 "};
    const auto& m = palabras::kMensajes;
    for (size_t i = 0; i < m.size(); ++i) {
        const std::string ruta = dir.file(std::to_string(i) + ".epd");
        std::ofstream(ruta, std::ios::binary) << posiciones[i % 2] << m[i] << "\r\n";
        ana.Orden("dialogo " + ruta);
        if (i == 0) {
            ana.Orden("menu mnuAbrirPartida");
        } else {
            // A position is on the board: Ana is asked first.
            ana.Enviar("menu mnuAbrirPartida");
            ASSERT_FALSE(ana.Esperar("MENSAJE|").empty()) << m[i];
            ana.Orden("responder 6");
            ASSERT_FALSE(ana.Esperar("OK menu mnuAbrirPartida").empty()) << m[i];
        }
        ASSERT_FALSE(luis.Esperar("quiere cargar una partida o una posición desde un fichero").empty()) << m[i];
        luis.Orden("responder 6");
        ASSERT_FALSE(ana.Esperar("PREGUNTA|").empty()) << m[i];
        ana.Orden("texto B");
        const std::string tablero = ana.Estado()["Tablero"];
        EXPECT_TRUE(Muestra(luis, "Tablero", tablero)) << m[i];
        EXPECT_TRUE(Muestra(luis, "PartidaDeFichero", "0")) << m[i];
        EXPECT_EQ(luis.Estado()["MiColor"], "Negras") << m[i];
    }
    // Whatever each copy sent has been handled on the other side.
    EXPECT_TRUE(Alcanzado(ana, luis, "Ana"));
    EXPECT_TRUE(Alcanzado(luis, ana, "Luis"));
    for (Copia* c : {&ana, &luis}) {
        auto e = c->Estado();
        EXPECT_EQ(e["Conectado"], "1");
        EXPECT_EQ(e["TipoPartida"], "A");
        EXPECT_EQ(e["NuevoPendiente"], "0");
        // No box but the questions of each load; no move, no sound of a link that went.
        for (const std::string& l : c->vistas) {
            EXPECT_EQ(l.find("Error interno"), std::string::npos) << l;
            EXPECT_TRUE(l.rfind("TRAZA|", 0) != 0 && l.find("Desconectado") == std::string::npos) << l;
        }
    }
    EXPECT_EQ(ana.Estado()["Tablero"], luis.Estado()["Tablero"]);
}

// The nick is kept as soon as it is given: a copy killed right after the question does
// not ask again at its next start.
TEST(RedNick, TheNickIsKeptWhenGivenNotOnlyAtTheExit) {
    testsupport::TempDir dir;
    Copia c(dir.path(), "Ana", {}, false, false);
    ASSERT_TRUE(c.p.start(c.Ruta("tavorin"), {}, c.carpeta, c.entorno));
    ASSERT_FALSE(c.Esperar("PREGUNTA|", 60s).empty());
    c.Enviar("texto Ana");
    ASSERT_FALSE(c.Esperar("LISTO", 60s).empty());
    ::kill(c.p.pid(), SIGKILL);
    c.p.waitExit(10s);
    EXPECT_EQ(ini::Leer(QString::fromStdString(c.Ruta("Default.ini")), "Configuracion", "Nick"), "Ana");

    testsupport::ChildProcess otra;
    ASSERT_TRUE(otra.start(c.Ruta("tavorin"), {}, c.carpeta, c.entorno));
    std::vector<std::string> vistas;
    ASSERT_TRUE(otra.readUntilContains("LISTO", 60s, &vistas));
    for (const std::string& l : vistas) EXPECT_EQ(l.rfind("PREGUNTA|", 0), std::string::npos) << l;
    ASSERT_TRUE(otra.writeLine("estado"));
    auto estado = otra.readUntilContains("ESTADO|", 20s);
    ASSERT_TRUE(estado);
    ASSERT_TRUE(otra.writeLine("salir"));
    EXPECT_TRUE(otra.waitExit(20s));
}

}  // namespace
