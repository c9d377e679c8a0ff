// PartidaRed: the rules of a game with the peer, without a window, a timer or a
// socket. It holds the game (its kind, the colours, the turn, both clocks in
// milliseconds, the game's number on the link), the requests each side made and
// waits on (draw offer, take-back, new-game proposal, exchange of a game file or a
// position list), the question put to the local player, and what the link last
// showed of the peer. The forms hand it every event with the time it happened on
// the program's clock source (`ahora`, milliseconds, never going back) and carry
// out the Decision it returns; it keeps no clock of its own, so two of them can be
// run on one simulated clock over a simulated link.
//
// Who decides the end of a game
// - Peer of the new form (version 1.56 or later): one judge, the copy on the
//   listening side of the link. The judge decides every end in its own order and
//   tells the other copy ("the second") with "Fin <n> <r> <causa>": n the game's
//   number on the link, r B (White won), N (Black won), T (draw), X (no result),
//   causa a short word (tiempo, abandono, tablas, mate, ahogado, nuevo, carga).
//   The second books what the verdict says and echoes it back unchanged; the judge
//   books its own loss and a draw both sides agreed to when it decides them, any
//   other result only on the echo (and tells of its win then). So the loser books
//   first: never two wins, never a win against nothing. The second books only what
//   it saw itself: a loss for its own flag told, its resignation or a mate on its
//   board; a draw for its own offer or its Yes, or a stalemate on its board; no
//   result for a new game or an exchange it agreed to (or asked for, also before
//   the game began, until the judge refuses it), or for the link (the player is
//   told it ended without a result). A verdict
//   that fits none of these is refused: the game ends here unbooked, the player is
//   told, and the link closes. A verdict
//   is taken whole or not at all: one cut short, with anything more, or whose result
//   does not fit its cause (X for nuevo, carga, enlace; T for tablas, ahogado; B or
//   N else) is void; one about another game acts on nothing. A game the second left
//   before its verdict came (its board cleared, the judge's agreed stream taken
//   first) still takes that verdict, booked and echoed, and nothing else. The
//   second's own flag, resignation or Yes to a draw closes its board, is told to
//   the judge ("Bandera", "Rendirse", "TablasAceptadas") and books nothing yet; the
//   player is told the result the verdict books (the judge's own resignation may
//   have crossed this side's). The judge's move that crossed that close is still
//   played on the closed board, so that the mate or stalemate it gave is seen here.
// - Peer of the old form (older than 1.56: no "Bandera", maybe no line ends): each
//   copy books its own flag's loss and its own resignation; the peer's flag counted
//   here waits 3 s for the peer's move or word, then a "Ping" goes out and the win
//   is booked only on an answer that arrives after that probe with no move from the
//   peer: the "Pong" to a ping that went out after the probe was decided (pongs
//   answer pings in order; the forms tell of each ping that leaves, PingSalio). Such
//   a peer books its own flag at once: a draw offer or a new-game proposal in the
//   offerer's last second leaves the result here to the peer's word that follows.
// - Both forms: counts of the peer's clock alone never book anything. While a word
//   of the peer is awaited (its move after its clock ran out here, a verdict, an
//   echo, an answer to the probe) and nothing at all comes for 30 s, over at least
//   three probes ("Ping" every 3 s), this copy ends the game unbooked, says so, and
//   closes the link; so it does after 60 s of a peer that answers the probes but
//   never gives the word, saying the result was left unconfirmed. A "Bandera" naming this side
//   counts only while this side is to move with at most 1 s left. A "TIME" reading
//   above the game's minutes, or above the peer's last reading, is void. An
//   exchange with no progress for 30 s is given up (text 55) and the board opens.
//   A word about a game that has ended (the game's number, or the request voided
//   with it) acts on no other game.
// - New form: each proposal and each request for an exchange gets one answer, in
//   the order they went (a request of the peer that waits for its answer when a
//   newer one of its family comes is answered No first; a judge waiting for its
//   echo answers No). Each side counts them, so an answer to a request voided here
//   (by the game's end, or replaced) acts on nothing. A draw offer gets one answer
//   too (a judge's Yes is its verdict followed by "TablasAceptadas"), and no new
//   offer goes while the answer to one of a game that ended is on its way. The
//   words stay as they were.
//
// Clocks run in milliseconds and show as "mm:ss" rounded up; a side's flag falls
// one second after its display shows 00:00 (a 1-minute game lasts 61 s on the
// clock). A move costs exactly the time it took.
//
// Interface changes after the first commit (additions only): Abandonar,
// CargaAceptada, PropuestaPendiente, TablasPendientes, RetrocesoPendiente,
// CargaPendiente, CargaEsperada, Pidiendo, FijarForma, PingSalio, CorrienteSinPedir,
// Decision::Vacia, ColorEnEspera.
#pragma once

#include "rules/variables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace red {

// The listening copy judges; the connecting copy is the second.
enum class Rol { Juez, Segundo };
// The peer's form of the protocol (see above).
enum class FormaPar { Nueva, Antigua };
// The kind of game is tipo_partida::Tipo, and the sides turno:: (rules/variables.h).

// Bounds, in ms.
inline constexpr std::int64_t kGraciaBanderaMs = 3000;  // old form: wait after the peer's fall here
inline constexpr std::int64_t kSondeoMs = 3000;         // a "Ping" probe every so often while a word is awaited
inline constexpr std::int64_t kSilencioMs = 30000;      // nothing from the peer while a word is awaited: the link ends
inline constexpr std::int64_t kIntercambioMs = 30000;   // an exchange with no progress is given up
inline constexpr std::int64_t kUltimoSegundoMs = 1000;  // old form: a "Bandera" for this side counts at or below this

// A game that begins on the board.
struct Inicio {
    tipo_partida::Tipo tipo = tipo_partida::Tipo::Ninguna;
    int miColor = turno::Nadie;   // the local player's colour
    int aMover = turno::Blancas;  // the side to move first
    std::int64_t msBlancas = 0;   // each clock's time (rated games)
    std::int64_t msNegras = 0;
};

// A proposal of a new game, as "NuevoJuego <color> <tipo> <minutos>" carries it:
// `color` the proposer's colour.
struct Propuesta {
    int color = turno::Blancas;
    tipo_partida::Tipo tipo = tipo_partida::Tipo::Puntuable;
    long minutos = 0;
};

// What is booked in the ranking here (rated games only).
enum class Anotacion { Nada, Victoria, Derrota, Tablas };

// Why a game ended.
enum class Causa {
    Ninguna,
    Tiempo,    // a flag fell
    Abandono,  // a side resigned
    Tablas,    // a draw by agreement
    Mate,      // checkmate on the board
    Ahogado,   // stalemate on the board
    Nuevo,     // a new game was agreed while it ran
    Carga,     // a game file or a position was agreed while it ran
    Enlace,    // the link went (or fell silent) before the game's end was agreed, or the judge's
               // forms left the game by a road of their own
};

// What the local player is asked; answered with Responder(id, ...).
enum class Asunto {
    Tablas,     // the peer offers a draw
    Retroceso,  // the peer asks to take back its last move
    Nuevo,      // the peer proposes a new game (`propuesta`)
    Partida,    // the peer wants to send a game file
    Posicion,   // the peer wants to send a position from its list
};
struct Pregunta {
    Asunto asunto = Asunto::Tablas;
    long id = 0;  // an answer with another id (a question of a game that ended) is dropped
    Propuesta propuesta;
};

// A message box or a sound for the local player, in order.
struct Aviso {
    int texto = 0;   // the language text number (rules/textos.h); 0 none
    int sonido = 0;  // the sound number (board/Sonidos.h); 0 none
};

// The exchanges of files.
enum class Carga {
    Ninguna,
    EnviarPartida,    // the peer agreed to this side's game file: stream it now
    AbrirLista,       // the peer agreed to this side's position list: open it
    EsperarPartida,   // this side agreed to the peer's game file: cover the board, wait for it
    EsperarPosicion,  // this side agreed to the peer's position: cover the board, wait for it
    Abandonada,       // the exchange made no progress for 30 s: uncover the board, text 55
};

// Both clocks as they stand after the event.
struct Relojes {
    std::int64_t msBlancas = 0;
    std::int64_t msNegras = 0;
    int corre = turno::Nadie;  // the side whose clock runs
};

struct Decision {
    // Messages for the peer, exact protocol text without line ends, in order.
    std::vector<std::string> enviar;
    // The game ended here by this event: close the board, the clocks stop.
    bool terminada = false;
    Causa causa = Causa::Ninguna;
    // The result for the game's notation: the winner (turno::Blancas, turno::Negras), turno::Nadie a
    // draw, -1 none (a game ended unbooked, or no end).
    int ganador = -1;
    // What to book in the ranking here now. It may come with an event later than
    // the end (the judge books a win or draw at the second's echo).
    Anotacion anotar = Anotacion::Nada;
    std::vector<Aviso> avisos;
    std::optional<Pregunta> pregunta;
    // A game to set up on the board now (a new game agreed either way).
    std::optional<Inicio> empezar;
    Carga carga = Carga::Ninguna;
    // The peer's move passed in is to be played on the board.
    bool jugadaRival = false;
    // The last move on the board is taken back (the take-back agreed either way).
    bool retroceder = false;
    // The peer broke the protocol: "Error interno." and the link is cut.
    bool errorProtocolo = false;
    // The link is to be closed (silence, or the game ended on it unbooked).
    bool cerrarEnlace = false;
    Relojes relojes;
    // Nothing to carry out (the clocks aside).
    bool Vacia() const {
        return enviar.empty() && !terminada && ganador < 0 && anotar == Anotacion::Nada && avisos.empty() &&
               !pregunta && !empezar && carga == Carga::Ninguna && !jugadaRival && !retroceder && !errorProtocolo &&
               !cerrarEnlace;
    }
};

class PartidaRed {
public:
    // ---- The link -----------------------------------------------------------------
    // The link is up: this copy's role, and the peer's form as far as known (the
    // peer's "Veredictos" or its version tvp::kVersionConJuez, which arrive later
    // through Recibir, make it new, as FijarForma does; no other version decides it).
    Decision Enlazar(Rol rol, FormaPar forma, std::int64_t ahora);
    // The link went (closed by either side or failed). A game on is ended unbooked
    // here, except what is already booked.
    Decision Desenlazar(std::int64_t ahora);

    // The peer's form, as its word "Veredictos" tells: a game that runs or waits for its end
    // keeps the form it began with; the next one takes the new one.
    void FijarForma(FormaPar forma);
    // A "Ping" of this side (the model's or the forms') left for the peer: the peer's
    // "Pong"s answer them in order.
    void PingSalio() { ++pingsSalidos_; }

    // ---- Games --------------------------------------------------------------------
    // A game begins on the board by other roads than a proposal (a game file
    // streamed in or out, a position taken): the game's number goes up by one.
    Decision Empezar(const Inicio& inicio, std::int64_t ahora);
    // The move just made by the local player on the board, as its "Movimiento"
    // message: sent with the mover's clock ("TIME").
    Decision JugadaLocal(const std::string& movimiento, std::int64_t ahora);
    // The board ended the game after a move (checkmate: the winner; stalemate:
    // turno::Nadie).
    Decision FinTablero(int ganador, std::int64_t ahora);
    // The board refused the peer's move the rules had let through (the link closes on
    // it): the move was never played, and until the link is gone the peer is still to
    // move, so that no later word of the peer acts on a move the board does not show.
    void JugadaRechazada(std::int64_t ahora);

    // ---- The local player's requests -----------------------------------------------
    Decision OfrecerTablas(std::int64_t ahora);
    Decision PedirRetroceso(std::int64_t ahora);
    Decision ProponerNuevo(const Propuesta& p, std::int64_t ahora);
    Decision Rendirse(std::int64_t ahora);
    // Ask to send a game file (posicion false) or a position of a list (true).
    Decision PedirCarga(bool posicion, std::int64_t ahora);
    // The local side's exchange moved on (a line of its game file went out, its
    // list sent a position) or ended (terminado).
    Decision ProgresoCarga(bool terminado, std::int64_t ahora);

    // ---- The peer -------------------------------------------------------------------
    // One whole message of the peer, as the splitter gave it (no line end). Every
    // message counts as a sign of life. "Ping" is answered here ("Pong" in
    // `enviar`); "Veredictos" and "VersionTV 1.56" set the peer's form; a
    // "Movimiento" that may be played comes back with `jugadaRival` (the board checks
    // it further); chat, ranking, "Close" and the lines of a game file are the forms'
    // (they only count as progress of an exchange here).
    Decision Recibir(const std::string& mensaje, std::int64_t ahora);
    // The local player's answer to a question.
    Decision Responder(long id, bool si, std::int64_t ahora);

    // ---- Roads of the forms' own ------------------------------------------------------
    // The forms ended the game on the board by a road of their own (the board was
    // cleared, another game replaced it): it ends here too, unbooked. A judge of the
    // new form tells the second it ended without a result; otherwise the peer plays
    // on: this side's proposal or exchange request still waits for its answer, and a
    // second takes the judge's verdict on the game when it comes.
    Decision Abandonar(std::int64_t ahora);
    // This side agreed to the peer's game file by a road of the forms' own (a peer
    // began its stream unasked): the stream runs. A second that waits for the
    // verdict after its Yes to the judge's game file waits no more.
    Decision CargaAceptada(bool posicion, std::int64_t ahora);

    // ---- Time ---------------------------------------------------------------------
    // Looked at every few tenths of a second: clocks, flags, probes, silence and
    // exchange bounds.
    Decision Tick(std::int64_t ahora);

    // ---- What the forms read --------------------------------------------------------
    bool Enlazado() const { return enlazado_; }
    Rol MiRol() const { return rol_; }
    FormaPar Forma() const { return forma_; }
    // The kind of the game on the board (Ninguna when none is open).
    tipo_partida::Tipo Tipo() const { return abierta_ ? tipo_ : tipo_partida::Tipo::Ninguna; }
    int MiColor() const { return abierta_ ? miColor_ : turno::Nadie; }
    // The local colour in the game closed here that waits for the judge's verdict
    // (the peer's move that crossed the close is played on it); turno::Nadie else.
    int ColorEnEspera() const { return esperaVeredicto_ ? miColor_ : turno::Nadie; }
    // The side to move; turno::Nadie without an open game.
    int Turno() const { return abierta_ ? turno_ : turno::Nadie; }
    bool EnPartida() const { return abierta_; }
    // This copy waits for the judge's verdict on a game it closed, or an exchange
    // runs: moves, requests and new games wait.
    bool Cerrada() const { return esperaVeredicto_ || intercambio_ != Espera::Ninguna; }
    // A request of this side waits for the peer's answer.
    bool Pidiendo() const { return peticion_ != Peticion::Ninguna || propuesta_.has_value() || carga_ != 0; }
    bool PropuestaPendiente() const { return propuesta_.has_value(); }
    bool TablasPendientes() const { return peticion_ == Peticion::Tablas; }
    bool RetrocesoPendiente() const { return peticion_ == Peticion::Retroceso; }
    // This side's exchange asked for: 1 a game file, 2 a position; 0 none.
    int CargaPendiente() const { return carga_; }
    // An exchange the peer was told Yes to waits for its data (1 a game file, 2 a
    // position), 0 none.
    int CargaEsperada() const { return intercambio_ == Espera::Ninguna ? 0 : intercambio_ == Espera::Posicion ? 2 : 1; }
    long NumeroPartida() const { return numero_; }
    // A stream of the peer that comes unasked may be taken: a peer of the new form
    // streams only what was agreed, so from it only the game file this side agreed to
    // while a game ran (its judge may stream it before the verdict), or with no game.
    bool CorrienteSinPedir() const;
    Relojes RelojesEn(std::int64_t ahora) const;
    // "mm:ss" of a clock's ms, rounded up to the second (00:00 at or below zero).
    static std::string TextoReloj(std::int64_t ms);

private:
    enum class Peticion { Ninguna, Tablas, Retroceso };
    enum class Espera { Ninguna, Partida, Posicion, Corriente };

    void Olvidar();
    std::int64_t Ms(int lado, std::int64_t ahora) const;
    void Parar(std::int64_t ahora);
    void Correr(int lado, std::int64_t ahora);
    Anotacion Para(int ganador) const;
    bool Juez() const { return forma_ == FormaPar::Nueva && rol_ == Rol::Juez; }
    bool Segundo() const { return forma_ == FormaPar::Nueva && rol_ == Rol::Segundo; }
    void Abrir(const Inicio& inicio, std::int64_t ahora);
    // The game ends here: clocks stop, this game's requests are void.
    void Cerrar(Decision& d, Causa causa, std::int64_t ahora, bool guardarPropuesta = false);
    // The end of the game decided here (old form or judge): booked as the rules say,
    // the verdict sent to a second.
    void Decidir(Decision& d, int ganador, Causa causa, std::int64_t ahora, bool guardarPropuesta = false);
    void AvisosDeFin(Decision& d, int ganador, Causa causa);
    void Veredicto(Decision& d, long n, char r, const std::string& causa, const std::string& texto, std::int64_t ahora);
    // What this copy saw of a game itself, against which a judge's verdict on it is
    // checked: its own flag told, its own resignation, its draw offer waiting or its
    // Yes to the peer's, its Yes to a new game or an exchange, the board's own end.
    struct Hechos {
        bool bandera = false;
        bool abandono = false;
        bool ofrecio = false;
        bool aceptoTablas = false;
        bool nuevo = false;
        bool carga = false;
        int tablero = -1;  // the mate's winner, turno::Nadie a stalemate, -1 none
    };
    // The verdict fits what this side saw of its game (`color` its colour there).
    bool Visto(const Hechos& h, int color, int ganador, Causa c) const;
    // A verdict this board does not show: the game ends unbooked, the link closes.
    void Rechazar(Decision& d, std::int64_t ahora);
    // The peer refused this side's proposal or exchange: it no longer fits a verdict on
    // the game it was asked in (the one here, or the one this side left last).
    void Rehusado(bool Hechos::*hecho);
    // Old form: a game closed here in a side's last second whose result waits for the
    // peer's word, since the peer books its own flag at once. After this side's Yes to
    // the peer's draw offer or proposal, the peer's "Bandera" for its own colour before
    // the "Pong" to the probe that followed the Yes says its flag fell first (a win
    // here), the Pong that it read the Yes; after this side's own flag with its own
    // offer or proposal waiting, the peer's answer decides.
    struct Pendiente {
        bool activo = false;
        long numero = 0;      // the game it closed
        long pingsAntes = 0;  // a Pong past these answers the probe
        std::int64_t desde = 0;
        int rival = turno::Nadie;  // the peer's colour in it: its "Bandera" books the win
        Anotacion victoria = Anotacion::Nada, siPong = Anotacion::Nada;
        bool sonda = false;    // settled by the probe's Pong (else by the answer)
        bool ofrecio = false;  // this side's draw offer waits for its answer
        bool propuso = false;  // this side's proposal waits for its answer
        bool nuevo = false;    // the new game this side's Yes agreed to begins next
    };
    bool UltimoSegundoRival(std::int64_t ahora) const;
    void Aplazar(Decision& d, bool sonda, Anotacion siPong, Causa causa, std::int64_t ahora);
    void Asentar(Decision& d, Anotacion a, int ganador);
    void SinRespuesta(Decision& d, std::int64_t ahora, bool respondio = false);
    void EsperarVeredicto(std::int64_t ahora);
    void Dejar();
    void Sondear(Decision& d, std::int64_t ahora);
    void CaidaPropia(Decision& d, std::int64_t ahora);
    void Bandera(Decision& d, int lado, std::int64_t ahora);
    void TimeRival(const std::string& m);
    void JugadaRival(Decision& d, const std::string& m, std::int64_t ahora);
    void EmpezarPropuesta(Decision& d, const Propuesta& p, bool propia, std::int64_t ahora);
    bool RetrocesoPosible() const;
    Pregunta Preguntar(Asunto a);
    void FinIntercambio();
    // One reader per word of the peer (Recibir finds it in a table); `nueva` the peer's
    // new form.
    struct Oido;
    static const Oido kEnlace[], kJuego[];
    static const Oido* Buscar(const Oido* tabla, const std::string& m);
    void OirAbrirAceptado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirAbrirCancelado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirAbrirPartida(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirBandera(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirFin(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirMovimiento(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirNuevoAceptado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirNuevoCancelado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirNuevoJuego(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirOfrecerTablas(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirPing(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirPong(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirRendirse(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirRetroceso(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirRetrocesoAceptado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirRetrocesoCancelado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirTime(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirTablasAceptadas(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirTablasCancelado(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirVeredictos(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    void OirVersion(Decision& d, const std::string& m, bool nueva, std::int64_t ahora);
    // A request of the peer that waits for an answer while a new one of the same
    // family came: it is answered No first (new form), so that answers keep order.
    void AnularPregunta(Decision& d, bool nuevo);

    // The link.
    bool enlazado_ = false;
    Rol rol_ = Rol::Juez;
    FormaPar forma_ = FormaPar::Antigua;
    FormaPar formaDicha_ = FormaPar::Antigua;  // as the peer last told
    bool soloVersion_ = false;                 // told by the version alone, with no "Veredictos"
    long pingsSalidos_ = 0, pongs_ = 0;        // pings gone out, pongs that answered them
    long pingsAntesSonda_ = 0;                 // pings gone out before the probe was decided
    std::int64_t ultimaLlegada_ = 0;

    // The game.
    tipo_partida::Tipo tipo_ = tipo_partida::Tipo::Ninguna;
    bool abierta_ = false;
    int miColor_ = turno::Nadie;
    int turno_ = turno::Nadie;
    long numero_ = 0;
    std::int64_t ms_[3] = {0, 0, 0};
    int corre_ = turno::Nadie;
    std::int64_t desde_ = 0;
    std::int64_t limiteMs_ = 0;       // the game's time: no reading above it
    std::int64_t lecturaRival_ = -1;  // the peer's last "TIME", ms
    std::vector<int> movidas_;        // the side of each move on the board

    // The end: a second waits for the verdict; a judge for the echo of one.
    bool esperaVeredicto_ = false;
    std::int64_t esperaDesde_ = 0;
    // A second's game left before the judge's verdict on it came (its forms cleared
    // the board, the judge's stream came first): the verdict is still taken.
    long abandonada_ = 0;
    Inicio dejada_;
    Hechos hechos_, hechosDejada_;
    Pendiente pendiente_;
    bool esperaEco_ = false;
    long ecoNumero_ = 0;
    std::string ecoTexto_;
    Anotacion ecoAnotar_ = Anotacion::Nada;
    std::vector<Aviso> ecoAvisos_;  // what the judge tells of its win once booked
    std::int64_t ecoDesde_ = 0;
    // The peer's clock ran out as counted here: its word is awaited.
    bool caidaRival_ = false;
    std::int64_t caidaDesde_ = 0;
    std::int64_t ultimaSonda_ = 0;
    bool sondaEnviada_ = false;  // old form: the probe that a "Pong" answers
    int sondasCallado_ = 0;      // probes since the peer's last message
    int sondasEspera_ = 0;       // probes since the wait began

    // Requests: this side's, the question to the local player.
    Peticion peticion_ = Peticion::Ninguna;
    std::optional<Propuesta> propuesta_;
    std::optional<Propuesta> aceptada_;  // a second's Yes to the judge's proposal in a game
    int carga_ = 0;                      // this side asked to send: 1 a game file, 2 a position
    // New form: the peer answers each proposal, and each request for an exchange,
    // once and in the order they went. The count of each names the pending one; an
    // answer whose count is not it answers one that is void here.
    long propuestasPedidas_ = 0, propuestasRespondidas_ = 0, propuestaNumero_ = 0;
    long cargasPedidas_ = 0, cargasRespondidas_ = 0, cargaNumero_ = 0;
    int cargaAceptada_ = 0;  // a second's Yes to the judge's exchange in a game
    // New form: this side's draw offer waits for its answer (TablasAceptadas or
    // TablasCancelado), even after its game ended; not with a peer that told its form
    // by its version alone, which answers an offer its verdict ended with nothing more.
    bool tablasSinRespuesta_ = false;
    std::optional<Pregunta> pregunta_;
    bool preguntaAnulada_ = false;
    bool preguntaEnPartida_ = false;
    long preguntaPartida_ = 0;
    std::size_t preguntaMovidas_ = 0;
    long siguienteId_ = 0;
    Espera intercambio_ = Espera::Ninguna;
    std::int64_t progreso_ = 0;
};

}  // namespace red
