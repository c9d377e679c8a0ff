// The state of the link with the peer that red::Enlace (network/Enlace.h) keeps
// between events: which socket carries the link, the message in flight, the ping,
// the file exchange under way, and the messages that arrived and wait for the
// dispatcher. The requests this side made and waits on are the network game's
// rules' (red::Partida()).
#pragma once

#include "network/Campos.h"
#include "network/PartidaRed.h"
#include "network/Troceador.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

class ConectorTcp;

namespace red {

// A game file or position the peer sends to this side.
enum class Intercambio {
    Ninguno,
    EsperandoPartida,   // this side said Yes to "AbrirPartida"
    Partida,            // the peer streams its game ("TVP Iniciar" came)
    EsperandoPosicion,  // this side said Yes to "AbrirPartidaEPD"
};

struct Estado {
    bool ConexionCliente = false;
    bool ConexionServidor = false;
    bool EnviandoMensaje = false;

    // Ping: when the last "Ping" went out, on the clock source; whether its "Pong"
    // is still due.
    std::int64_t HoraPing = 0;
    bool PingEnviado = false;
    long RetardoPing = 0;

    QString DatosRecibidos;

    Intercambio intercambio = Intercambio::Ninguno;
    // What the peer's game file says, as it streams, of the game that follows it.
    Inicio corriente;
    // This side said No to a stream the peer began unasked: the rest of it is passed
    // over, and not asked about again, until it ends.
    bool corrienteRechazada = false;
    // A game ran on this link: a move of the peer that crossed its end is dropped.
    bool partidaJugada = false;
    // Counts the links; a question asked on one link acts only while it lasts.
    long enlace = 0;
    // Counts the ends of games on the board (a game that begins ends the one before):
    // a question about the game acts only while the same number holds.
    long partida = 0;

    // Arrivals: the splitter, the whole messages waiting for the dispatcher, and
    // whether the dispatcher is at work (a box may be open inside it).
    tvp::Troceador troceador;
    std::deque<QByteArray> recibidos;
    qsizetype bytesRecibidos = 0;  // what `recibidos` holds
    void OlvidarRecibidos() {
        recibidos.clear();
        bytesRecibidos = 0;
    }
    bool despachando = false;
    bool despachoPedido = false;
    // The peer broke the framing: nothing more is read from this link.
    bool errorProtocolo = false;
    bool errorPorAvisar = false;
    // The link ended while messages waited: it is closed once they are read.
    enum class Fin { Ninguno, Cliente, Servidor, Error } fin = Fin::Ninguno;
    QString descripcionFin;
};

Estado& Red();

// A draw offer queued past the rules (about a game they do not hold) waits for its
// answer as theirs do (RetrocesoPendiente); the rules keep the requests they send.
void AlEncolar(const QString& texto);

// The link went: no request, exchange or message waits any more.
void Olvidar();
// A move of the peer came: a take-back this side asked for before it is void (the
// rules void it; RetrocesoPendiente shows what they still wait on).
void OlvidarRetroceso();
// The game on the board ended or was replaced: a take-back or draw offer this side
// made in it is void, and so is a question about it.
void PartidaTerminada();

// The network game's rules (network/PartidaRed.h): one for the link, fed with the
// time on the program's clock source.
PartidaRed& Partida();
std::int64_t Ahora();
// Carries out on the board, the clocks, the ranking and the boxes what the rules
// decided (Despacho.cpp).
void Ejecutar(const Decision& d);
// A game the board took by agreement (a game file streamed in or out, a position
// taken or sent), as the agreement gave it: the rules begin it.
void PartidaAcordada(const Inicio& inicio);
// The board left the game the rules hold by a road of its own (cleared, replaced by
// a file, a position or an exchange): it ends there too, unbooked. The rules' own
// ends, carried out by Ejecutar, leave the game they may begin with them alone.
void TableroDejado();
// Both clocks as the rules count them, on the clock window.
void MostrarRelojes();
// The same for a game the rules have just closed.
void DibujarRelojes();
// The rules' waits, looked at every few tenths of a second on the clock source.
void Plazos();
// Queues a message as it is, past the rules (they built it).
void EncolarTal(const QString& texto);

// Arrivals: what a socket read goes to the splitter; whole messages wait for the
// dispatcher, which runs outside the socket's event. `final`: nothing more will
// come for a cut message.
void Recibir(const QByteArray& datos, bool final);
// A socket's error or close event: the link ended (closed by the client's or the
// server's side, or failed). What came before the end is read first, unless a box of
// the dispatcher is open. `enlazado`: the socket carries the link.
void FinDelSocket(ConectorTcp& socket, bool enlazado, Estado::Fin fin, const QString& descripcion);
// The client's side of the link is closed (and a pending exit goes on).
void CierreCliente();
// "Close" from the peer.
void CierrePedido();
// "Pong" from the peer: the round trip in the board window's caption.
void ResultadoPing();
// A message of the peer that breaks the protocol: "Error interno." and the main
// window's disconnect command (Despacho.cpp).
void JugadaIlegal();

// Small steps both the link and the dispatcher take.
// All four clock values 0, both displays drawn.
void RelojesACero();
// The board shown with Black (true) or White at the bottom.
void Orientar(bool invertido);
// The main window flashes once unless it is the foreground window.
void Atencion();

// The window system's side of the dispatcher: whether the main window is the
// foreground window, and its flash. Tests replace them.
extern std::function<bool()> EnPrimerPlano;
extern std::function<void()> Parpadear;
// For tests and measurements: told of what the link does ("JUGADA 52540" when a
// move of the peer is on the board).
extern std::function<void(const QString&)> Traza;
// For tests and the fuzzer: told of each message of the peer once the dispatcher has
// taken it.
extern std::function<void(const QByteArray&)> Despachado;

}  // namespace red

// Queues one message for the peer while connected (ColaEnvio, in the order and
// within the limits of gui/network/Cola.h) and starts the link's sender;
// does nothing without a connection.
void EncolarMensaje(const QString& texto);
