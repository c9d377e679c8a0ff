/*
 * Replays a game file's token list one token per timer tick and mirrors each token to a connected
 * peer. Empezar resets the index, the interval and the stored clocks. Each Tick then reads the
 * next token as the game type, as White's or Black's clock while that caption is empty, or as a
 * move. Once Tick returns Fin, TickCierre waits for the queue to empty, settles the local colour
 * and who moves first, and hands a connected game its clocks from ms_. A token that cannot be read
 * or played goes through Abortar, which cuts datos_ to two blanks and starts a fresh game.
 */
#include "files/TvpReproduccion.h"

#include "files/TvpTexto.h"
#include "network/Palabras.h"
#include "rules/textos.h"

namespace tvp {

// Worked example: connected with 12 messages waiting, the first three tests fail and the 15 limit
// gives 500; disconnected, the queue is never looked at.
int Intervalo(bool conectado, long enCola) {
    if (!conectado || enCola < 6) return 100;
    if (enCola <= 10) return 300;
    if (enCola <= 15) return 500;
    if (enCola <= 20) return 700;
    if (enCola <= 25) return 1000;
    return 1500;
}

int ColorDeRespuesta(const QString& respuesta, const QString& pregunta) {
    // A language file without the question's letters still lets the player answer.
    const QChar blancas = pregunta.size() >= 4 ? pregunta[pregunta.size() - 4].toUpper() : QChar(u'W');
    const QChar negras = pregunta.size() >= 4 ? pregunta[pregunta.size() - 2].toUpper() : QChar(u'B');
    // Blanks and case do not matter, so " w " counts. An answer of more than one character names
    // no colour.
    const QString r = respuesta.trimmed().toUpper();
    if (r.size() != 1) return 0;
    // White is tested first, so a question whose two letters are equal always yields White.
    if (r[0] == blancas) return turno::Blancas;
    if (r[0] == negras) return turno::Negras;
    return 0;
}

int PreguntarColor(Entorno& e, int mueve) {
    const QString mueven = e.Texto(mueve == turno::Blancas ? texto::ColorBlancas : texto::ColorNegras);
    const QString pregunta =
        e.Texto(texto::PartidaCargada) + " " + mueven + "." + "\r\n" + e.Texto(texto::PreguntaColor);
    // An answer that names neither letter asks again. Only a lost connection ends the loop, with
    // 0.
    while (e.Juego().Conectado) {
        const QString respuesta = e.PedirTexto(pregunta, e.Texto(texto::ColorJugador));
        // The letters come from the bare question text, not from the asked text with the
        // loaded-game prefix, so they are still its last characters.
        const int color = ColorDeRespuesta(respuesta, e.Texto(texto::PreguntaColor));
        if (color != 0) return color;
    }
    return 0;
}

Reproduccion::Reproduccion(Entorno& entorno, std::vector<QString>& datos) : e_(entorno), datos_(datos) {}

void Reproduccion::Empezar() {
    indice_ = 0;
    intervalo_ = 100;
    ms_[turno::Blancas] = ms_[turno::Negras] = 0;
    // The first move the file gives is then read as White's.
    e_.Juego().TurnoFichero = turno_fichero::Blancas;
}

Reproduccion::Paso Reproduccion::Tick() {
    auto& g = e_.Juego();
    const long enCola = e_.EnCola();
    // The interval is recomputed even on ticks that wait, so the timer slows as the queue grows.
    intervalo_ = Intervalo(g.Conectado, enCola);
    // With 31 or more messages waiting, the index stays put and the same token is tried next tick.
    if (enCola > kMaximoEnCola) return Paso::Espera;
    // The index is incremented first: element 0 is never read, and the first tick after Empezar
    // takes datos_[1].
    ++indice_;
    if (indice_ >= long(datos_.size())) return Paso::Fin;
    const QString token = datos_[size_t(indice_)];
    // Empty items, such as those from blank lines or trailing commas, are skipped.
    if (token.isEmpty()) return Paso::Sigue;

    Paso paso = Paso::Sigue;
    // Tokens of two or three characters match no branch and pass as Sigue. Among longer tokens,
    // the first fills White's clock, the next Black's, and the rest are moves.
    if (token.size() == 1) {
        // Any one-letter token is the game type; the last one wins.
        g.TipoPartida = g.Conectado ? tipo_partida::DeLetra(token.toStdString()) : tipo_partida::Tipo::Amistosa;
        if (g.Conectado) e_.Encolar(tvp::Tvp(corriente::Dato, token));
    } else if (token.size() >= 4 && e_.RelojVacio(turno::Blancas)) {
        PonerReloj(turno::Blancas, token, paso);
    } else if (token.size() >= 4 && e_.RelojVacio(turno::Negras)) {
        PonerReloj(turno::Negras, token, paso);
    } else if (token.size() >= 4) {
        Mover(token, paso);
    }
    return paso;
}

void Reproduccion::PonerReloj(int lado, const QString& token, Paso& paso) {
    auto& g = e_.Juego();
    if (!g.Conectado) {
        // A game replayed at one board has no clock.
        e_.FijarReloj(lado, 0, 0);
        return;
    }
    const auto reloj = LeerReloj(token);
    if (!reloj) {
        Abortar();
        paso = Paso::Abortada;
        return;
    }
    e_.FijarReloj(lado, reloj->minutos, reloj->segundos);
    // Worked example: the token "0530" gives 5 min 30 s, which is (5*60+30)*1000 = 330000 ms. The
    // 64-bit product holds the up to seven-digit minutes a nine-digit token allows.
    ms_[lado] = (std::int64_t(reloj->minutos) * 60 + reloj->segundos) * 1000;
    e_.Encolar(tvp::Tvp(lado == turno::Blancas ? corriente::RelojBlancas : corriente::RelojNegras, token));
}

void Reproduccion::Mover(const QString& token, Paso& paso) {
    auto& g = e_.Juego();
    // The move is checked for the side the file says is to move, not the local player's side.
    g.Turno = g.LadoFichero();
    const auto jugada = LeerJugada(token);
    if (!jugada) {
        // A field that is no number: the replay ends without naming a bad move.
        Abortar();
        paso = Paso::Abortada;
        return;
    }
    g.Origen = jugada->origen;
    g.Destino = jugada->destino;
    g.PiezaCoronacion = jugada->pieza;
    // A four-digit promotion asks for the piece: the chooser's answer is what the
    // peer gets too.
    g.ValidarMovimiento();
    if (!g.MovimientoValido) {
        TokenErroneo();
        paso = Paso::Abortada;
        return;
    }
    if (g.Conectado)
        e_.Encolar(tvp::Tvp(corriente::Jugada,
                            token.left(4) + (g.PiezaCoronacion != 0 ? QString::number(g.PiezaCoronacion) : QString())));
    g.SeguirTurnoFichero();
    // Clearing TipoPartida here makes TickCierre take its no-game branch, so no colour question
    // follows a mate or stalemate.
    if (g.JaqueMate || g.Ahogado) {
        const bool mate = g.JaqueMate;
        g.Turno = turno::Nadie;
        g.MiColor.clear();
        g.TipoPartida = tipo_partida::Tipo::Ninguna;
        RelojesACero();
        if (mate)
            e_.FinJaqueMate();
        else
            e_.FinAhogado();
    }
    // This runs for every accepted move, including the last one.
    e_.MovimientoAnulado();
}

void Reproduccion::TokenErroneo() {
    auto& g = e_.Juego();
    g.Turno = turno::Nadie;
    g.TurnoFichero = turno_fichero::Blancas;
    e_.Aviso(texto::JugadaNoValida);
    Abortar();
}

void Reproduccion::Abortar() {
    auto& g = e_.Juego();
    // The error goes into the queue before the board is reset.
    if (g.Conectado) e_.Encolar(tvp::Tvp(corriente::Error));
    // Element 0 plus one blank means the next Tick passes the end at once and returns Fin.
    datos_.assign(2, QString());
    e_.TableroVacio();
    e_.FijarPartidaDeFichero(false);
    e_.FijarPosicionPreparada(false);
    g.TipoPartida = tipo_partida::Tipo::Ninguna;
    g.MiColor.clear();
    g.Turno = turno::Nadie;
    g.TurnoFichero = turno_fichero::Blancas;
    e_.NuevaPartida();
    e_.VentanasLaterales();
    e_.MostrarDesde(false);
    e_.QuitaMarco();
    e_.Aviso(texto::NadaCargado);
    RelojesACero();
}

void Reproduccion::RelojesACero() {
    e_.FijarReloj(turno::Blancas, 0, 0);
    e_.FijarReloj(turno::Negras, 0, 0);
    ms_[turno::Blancas] = ms_[turno::Negras] = 0;
}

Reproduccion::Cierre Reproduccion::TickCierre() {
    // Every mirrored token leaves before the replay ends.
    if (e_.EnCola() > 0) return Cierre::Espera;
    auto& g = e_.Juego();
    if (g.TipoPartida != tipo_partida::Tipo::Ninguna) {
        if (g.Conectado) {
            // A lost connection returns 0, and Turno keeps what the last move left.
            if (const int color = PreguntarColor(e_, g.LadoFichero())) g.Turno = color;
        }
        // TurnoFichero becomes the matching turno value, so it can be compared with Turno below.
        g.TurnoFichero = g.TurnoFichero == turno_fichero::Negras ? turno::Negras : turno::Blancas;
        const bool conectado = g.Conectado;
        // Playing alone, the local player takes the side the file leaves to move.
        if (!conectado) g.Turno = g.TurnoFichero;
        g.MiColor = g.Turno == turno::Blancas  ? color_local::Blancas
                    : g.Turno == turno::Negras ? color_local::Negras
                                               : "";
        // The peer is told its own colour: N when the local player is White, B otherwise.
        if (conectado) e_.Encolar(tvp::Tvp(corriente::Dato, g.Turno == turno::Blancas ? "N" : "B"));
        // Sent as a number: turno::Nadie when the local player moves first, otherwise the side the
        // file leaves to move.
        QString primero = QString::number(turno::Nadie);
        if (g.Turno != g.TurnoFichero) {
            // The peer moves first.
            primero = QString::number(g.TurnoFichero);
            g.Turno = turno::Nadie;
        }
        if (conectado) e_.Encolar(tvp::Tvp(corriente::Dato, primero));
    } else {
        // No game follows (a mate or stalemate ended it, or the file names no type):
        // nobody is to move.
        g.Turno = turno::Nadie;
    }
    e_.VentanasLaterales();
    datos_.assign(2, QString());
    // The peer leaves its waiting notice on this, moves or none.
    if (g.Conectado) e_.Encolar(tvp::Tvp(corriente::Terminado));
    e_.TableroVacio();
    e_.FijarPartidaDeFichero(false);
    // The board is turned only for a connected local Black.
    e_.MostrarDesde(g.Conectado && g.MiColor == color_local::Negras);
    e_.QuitaMarco();
    // The game goes on with the peer at the clocks the file gave it, as the peer took them.
    if (g.Conectado && g.TipoPartida != tipo_partida::Tipo::Ninguna && !g.MiColor.empty()) {
        red::Inicio i;
        // Any type other than Puntuable is handed on as Amistosa.
        i.tipo = g.TipoPartida == tipo_partida::Tipo::Puntuable ? tipo_partida::Tipo::Puntuable
                                                                : tipo_partida::Tipo::Amistosa;
        i.miColor = g.MiColor == color_local::Blancas ? turno::Blancas : turno::Negras;
        // Because Turno was set to Nadie when the peer moves first, that case yields
        // Otro(miColor).
        i.aMover = g.Turno == i.miColor ? i.miColor : turno::Otro(i.miColor);
        i.msBlancas = ms_[turno::Blancas];
        i.msNegras = ms_[turno::Negras];
        e_.PartidaAcordada(i);
    }
    if (g.Jugadas.List[1].empty()) {
        e_.Aviso(texto::NadaCargado);
        RelojesACero();
    }
    return Cierre::Hecho;
}

}  // namespace tvp
