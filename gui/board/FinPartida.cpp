/*
 * Ends and resets games. SinPartida clears the game type, local colour and turn, keeps the colour
 * of a finished network game, and runs the hooks that void pending requests. ReinicioFinal zeroes
 * the game variables while keeping the move number, the notation side and the rook-moved flags.
 * FinJaqueMate and FinAhogado combine both with a result note, board cleanup and a message.
 * ReiniciarPartida clears the move list and the board markers.
 */
#include "board/FinPartida.h"

#include "app/CMensaje.h"
#include "app/Variables.h"
#include "board/Jugadas.h"
#include "board/Sonidos.h"
#include "board/Tavorin.h"
#include "engines/Cpu.h"
#include "rules/textos.h"

#include <QFrame>
#include <QTimer>

using tablero::Enlazadas;
using tablero::Llamar;

void SinPartida() {
    auto& g = Reglas();
    // The colour is kept only during a connected game that has one, so the players' names of that
    // game remain known.
    if (g.Conectado && !g.MiColor.empty()) ColorUltimaPartidaRed = g.MiColor;
    g.TipoPartida = tipo_partida::Tipo::Ninguna;
    g.MiColor.clear();
    g.Turno = turno::Nadie;
    // What this side asked the peer about the game is void with it (the network
    // game's rules void theirs, the proposal of a new game too, as they see the end).
    Llamar(Enlazadas().partidaTerminada);
    Llamar(Enlazadas().partidaDejada);
}

void ReinicioFinal() {
    auto& g = Reglas();
    // These values are saved before variablesCero and restored after it, so the finished position
    // keeps its move numbering, notation side and rook-moved flags.
    const bool negras = g.NotacionNegras;
    const int numero = g.NumeroJugada;
    const bool a1 = g.TorreA1Movida, h1 = g.TorreH1Movida, a8 = g.TorreA8Movida, h8 = g.TorreH8Movida;
    Llamar(Enlazadas().variablesCero);
    g.NotacionNegras = negras;
    g.NumeroJugada = numero;
    g.TorreA1Movida = a1;
    g.TorreH1Movida = h1;
    g.TorreA8Movida = a8;
    g.TorreH8Movida = h8;
}

void AnotarResultado(int ganador) {
    // Index 0 records a draw, 1 a white win and 2 a black win; any other value leaves Resultado
    // unchanged.
    static const char* const kResultados[3] = {"1/2-1/2", "1-0", "0-1"};
    if (ganador >= 0 && ganador <= 2) Reglas().Jugadas.Resultado = kResultados[ganador];
}

void FinJaqueMate() {
    auto& g = Reglas();
    // The side of the piece in FichaOrigen is taken as the winner.
    const bool ganaBlancas = rules::EsBlanca(g.FichaOrigen);
    Llamar(Enlazadas().anotarFin, ganaBlancas ? turno::Blancas : turno::Negras);
    SinPartida();
    ReproducirSonido(4);
    ::Tavorin().MovimientoAnulado();
    ReinicioFinal();
    auto& cpu = ::Cpu();
    // The clocks are stopped only when the Cpu window is visible.
    if (cpu.Visible()) cpu.ApagarRelojes();
    MostrarMensaje("Tavorin", MensajeNumero(ganaBlancas ? texto::MateBlancas : texto::MateNegras), 0);
}

void FinAhogado() {
    Llamar(Enlazadas().anotarFin, turno::Nadie);
    SinPartida();
    ::Tavorin().MovimientoAnulado();
    ReinicioFinal();
    MostrarMensaje("Tavorin", MensajeNumero(texto::Ahogado), 0);
}

// The move list is emptied before the turn and game type are cleared. The game-left and
// new-game-accepted hooks then run before the board markers are hidden.
void ReiniciarPartida() {
    ::Jugadas().BorrarContenedor();
    Reglas().Turno = turno::Nadie;
    Reglas().TipoPartida = tipo_partida::Tipo::Ninguna;
    Llamar(Enlazadas().partidaDejada);
    Llamar(Enlazadas().nuevoAceptado);
    auto& t = ::Tavorin();
    t.OcultarMarcador();
    t.OcultarMarcos();
}
