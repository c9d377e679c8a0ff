// The words of the peer protocol, with no Qt. Every message begins with one of them:
// the senders build their messages from these names, the splitter (Troceador) and the
// dispatcher (Despacho.cpp) read them by the same names, the network game's rules
// (PartidaRed) and the tools (tavorin_red_sim, tavorin_peer_fuzz) spell them from
// here, and the outgoing queue (Cola) takes each message's rank from the table below.
// A word written wrong breaks every path at once, never one alone.
#pragma once

#include <array>

namespace tvp {

namespace palabra {
inline constexpr char Ping[] = "Ping";
inline constexpr char Pong[] = "Pong";
inline constexpr char Retroceso[] = "Retroceso";
inline constexpr char RetrocesoAceptado[] = "RetrocesoAceptado";
inline constexpr char RetrocesoCancelado[] = "RetrocesoCancelado";
inline constexpr char Close[] = "Close";
inline constexpr char AbrirPartidaEPD[] = "AbrirPartidaEPD";
inline constexpr char AbrirAceptadoEPD[] = "AbrirAceptadoEPD";
inline constexpr char AbrirCanceladoEPD[] = "AbrirCanceladoEPD";
inline constexpr char CancelarEPD[] = "CancelarEPD";
inline constexpr char AbrirPartida[] = "AbrirPartida";
inline constexpr char AbrirAceptado[] = "AbrirAceptado";
inline constexpr char AbrirCancelado[] = "AbrirCancelado";
inline constexpr char NuevoCancelado[] = "NuevoCancelado";
inline constexpr char NuevoAceptado[] = "NuevoAceptado";
inline constexpr char Rendirse[] = "Rendirse";
inline constexpr char OfrecerTablas[] = "OfrecerTablas";
inline constexpr char TablasAceptadas[] = "TablasAceptadas";
inline constexpr char TablasCancelado[] = "TablasCancelado";
inline constexpr char NuevoJuego[] = "NuevoJuego";
inline constexpr char VersionTV[] = "VersionTV";
inline constexpr char Time[] = "TIME";
inline constexpr char Movimiento[] = "Movimiento";
inline constexpr char Ranking[] = "Ranking";
inline constexpr char Tvp[] = "TVP";
inline constexpr char Mensaje[] = "Mensaje";
inline constexpr char Epd[] = "EPD";
// "Bandera " and the colour whose flag fell ("B" White, "N" Black): the game is lost
// on time by that side. A peer that does not know the word passes over it (it begins
// with no other word).
inline constexpr char Bandera[] = "Bandera";
// "Fin " the game's number on the link, the result (B White won, N Black won, T a
// draw, X none) and a word for the cause: the end of a game as the judge (the
// listening copy) decided it, and the other copy's echo of it once booked. A peer
// that does not know the word passes over it.
inline constexpr char Fin[] = "Fin";
// "Veredictos": sent once on every link, after the version. The copy that says it ends
// its games with a judge (Bandera, Fin); only such a copy says it, and an older one
// passes over it as a message it does not know (it begins with no word of its own).
// A peer's form is told by this word, or by the version kVersionConJuez; no other
// version number tells it.
inline constexpr char Veredictos[] = "Veredictos";
}  // namespace palabra

// The version text ("VersionTV 1.56") that every build ending its games with a judge
// announced: such a peer is of that form though it never says "Veredictos" (the first
// of them did not; nor did it answer a draw offer that its verdict agreed to or that
// crossed it). Any other text, a later version or a "beta" included, tells nothing.
inline constexpr char kVersionConJuez[] = "1.56";

// The causes a verdict ("Fin") gives, in the order of red::Causa after its Ninguna.
namespace causa {
inline constexpr char Tiempo[] = "tiempo";      // a flag fell
inline constexpr char Abandono[] = "abandono";  // a side resigned
inline constexpr char Tablas[] = "tablas";      // a draw agreed
inline constexpr char Mate[] = "mate";          // checkmate on the board
inline constexpr char Ahogado[] = "ahogado";    // stalemate on the board
inline constexpr char Nuevo[] = "nuevo";        // a new game agreed while it ran
inline constexpr char Carga[] = "carga";        // a game file or position agreed while it ran
inline constexpr char Enlace[] = "enlace";      // the link went before the end was agreed
}  // namespace causa
// What a verdict with no cause this version knows would say; this version never sends
// it, and reads it as no verdict.
inline constexpr char CausaOtra[] = "otra";
inline constexpr std::array<const char*, 8> kCausas = {causa::Tiempo,  causa::Abandono, causa::Tablas, causa::Mate,
                                                       causa::Ahogado, causa::Nuevo,    causa::Carga,  causa::Enlace};

// The letters of a verdict's result ("Fin 3 N tiempo"); the first two are the sides'
// letters wherever a side is named ("Bandera B", "TVP T N").
namespace resultado {
inline constexpr char Blancas = 'B';
inline constexpr char Negras = 'N';
inline constexpr char Tablas = 'T';
inline constexpr char Ninguno = 'X';  // the game ended with no result
}  // namespace resultado

// What follows "TVP " in the messages of a streamed game file.
namespace corriente {
inline constexpr char Iniciar[] = "Iniciar";
inline constexpr char Terminado[] = "Terminado";
inline constexpr char Error[] = "ERROR";
inline constexpr char Dato[] = "T";           // "TVP T " and a colour, a game type or a side to move
inline constexpr char RelojBlancas[] = "TB";  // "TVP TB " and a clock token
inline constexpr char RelojNegras[] = "TN";
inline constexpr char Jugada[] = "M";  // "TVP M " and a move token
}  // namespace corriente

// How a message goes on after its word: Sola, the word is all of it; Campos, fields
// of a fixed form follow; Linea, free text follows to the end of the line (a chat
// line, a position), which a copy that ends its lines ends with CR LF.
enum class Forma { Sola, Campos, Linea };

// What the outgoing queue makes of a message (gui/network/Cola.h): a move or clock
// report (Jugada), a ping, a pong, a chat line, a refusal of the peer's request
// (Negativa), or any other game message.
enum class Clase { Juego, Jugada, Ping, Pong, Chat, Negativa };

struct Palabra {
    const char* texto;
    Forma forma;
    Clase clase;
    bool unaVez;  // one of it waiting in the queue is enough
};

// clang-format off
inline constexpr std::array<Palabra, 30> kPalabras = {{
    {palabra::Ping, Forma::Sola, Clase::Ping, true},
    {palabra::Pong, Forma::Sola, Clase::Pong, true},
    {palabra::Retroceso, Forma::Sola, Clase::Juego, false},
    {palabra::RetrocesoAceptado, Forma::Sola, Clase::Juego, false},
    {palabra::RetrocesoCancelado, Forma::Sola, Clase::Negativa, true},
    {palabra::Close, Forma::Sola, Clase::Juego, false},
    {palabra::AbrirPartidaEPD, Forma::Sola, Clase::Juego, false},
    {palabra::AbrirAceptadoEPD, Forma::Sola, Clase::Juego, false},
    {palabra::AbrirCanceladoEPD, Forma::Sola, Clase::Juego, true},
    {palabra::CancelarEPD, Forma::Sola, Clase::Juego, false},
    {palabra::AbrirPartida, Forma::Sola, Clase::Juego, false},
    {palabra::AbrirAceptado, Forma::Sola, Clase::Juego, false},
    {palabra::AbrirCancelado, Forma::Sola, Clase::Juego, true},
    {palabra::NuevoCancelado, Forma::Sola, Clase::Negativa, true},
    {palabra::NuevoAceptado, Forma::Sola, Clase::Juego, false},
    {palabra::Rendirse, Forma::Sola, Clase::Juego, false},
    {palabra::OfrecerTablas, Forma::Sola, Clase::Juego, false},
    {palabra::TablasAceptadas, Forma::Sola, Clase::Juego, false},
    {palabra::TablasCancelado, Forma::Sola, Clase::Negativa, true},
    {palabra::NuevoJuego, Forma::Campos, Clase::Juego, false},
    {palabra::VersionTV, Forma::Campos, Clase::Juego, false},
    {palabra::Time, Forma::Campos, Clase::Jugada, false},
    {palabra::Movimiento, Forma::Campos, Clase::Jugada, false},
    {palabra::Ranking, Forma::Campos, Clase::Juego, false},
    {palabra::Tvp, Forma::Campos, Clase::Juego, false},
    {palabra::Bandera, Forma::Campos, Clase::Juego, false},
    {palabra::Fin, Forma::Campos, Clase::Juego, false},
    {palabra::Veredictos, Forma::Sola, Clase::Juego, true},
    {palabra::Mensaje, Forma::Linea, Clase::Chat, false},
    {palabra::Epd, Forma::Linea, Clase::Juego, false},
}};
// clang-format on

}  // namespace tvp
