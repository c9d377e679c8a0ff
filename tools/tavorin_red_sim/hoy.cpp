// The rules of a game with the peer as the board window's dispatcher, clock window
// and link applied them before the model, one copy's side: each copy judges its own
// flag and books it; the peer's flag counted here waits 3 s and is booked as a win;
// a "Bandera" for this side is taken with up to 5 s on this side's clock; a draw is
// booked by the acceptor at its Yes; a new game replaces the game on the board; an
// exchange agreed ends the acceptor's game unbooked, and an unreadable position
// list leaves the asker's running. The boxes here do not hold the peer's messages
// back as the real ones did; everything else follows the old code's order.
#include "modelo.h"

#include "network/PalabrasTabla.h"

#include <cstdio>
#include <cstring>

namespace red_sim {
namespace {

using red::Anotacion;
using red::Decision;
namespace palabra = tvp::palabra;
namespace corriente = tvp::corriente;

// States of an exchange that this side accepted. A game file goes from EsperandoPartida to Partida
// when the stream starts; a position list waits in EsperandoPosicion. Any state but Ninguno makes
// Cerrada true and makes Recibir refuse moves, Time and Bandera.
enum class Intercambio { Ninguno, EsperandoPartida, Partida, EsperandoPosicion };
// This side has at most one request out at a time. Another offer or takeback is refused until an
// answer, a cancel word, a peer move (for a takeback) or the end of the game clears it.
enum class Peticion { Ninguna, Tablas, Retroceso };

// Names the side in a "Bandera" message with one letter from tvp::resultado. Any value other than
// White gives the Black letter.
std::string TextoLado(int lado) {
    return std::string(1, lado == turno::Blancas ? tvp::resultado::Blancas : tvp::resultado::Negras);
}

// The rules as one copy's side applied them. Each call takes the time in ms and returns a Decision
// with the words to send, the booking, the end of the game, a question for the user or a load
// step. State is kept between calls.
class Anteriores final : public Modelo {
public:
    // Only marks the link as up. The role, the peer's form and the time are not used.
    Decision Enlazar(red::Rol, red::FormaPar, std::int64_t) override {
        enlazado_ = true;
        return {};
    }
    // Drops every request, proposal, load and exchange. A running game ends with ganador -1 and is
    // not booked, because Libro is not called.
    Decision Desenlazar(std::int64_t) override {
        Decision d;
        enlazado_ = false;
        peticion_ = Peticion::Ninguna;
        nuevoPendiente_ = false;
        intercambio_ = Intercambio::Ninguno;
        pendiente_ = 0;
        if (EnPartida()) SinPartida(d, -1);
        return d;
    }
    // The game here starts without d.empezar. Only a new game agreed over the link reports its
    // start, through Empezada.
    Decision Empezar(const red::Inicio& ini, std::int64_t ahora) override {
        Decision d;
        Poner(ini, ahora);
        intercambio_ = Intercambio::Ninguno;
        return d;
    }
    // Counting the clock up to now before sending makes the "Time" word carry the seconds left
    // after this move. For example, 185 s gives minutes 3 and seconds 5, written without zero
    // padding. The peer's clock is then switched on.
    Decision JugadaLocal(const std::string& j, std::int64_t ahora) override {
        Decision d;
        if (!EnPartida() || aMover_ != miColor_ || !enlazado_) return d;
        Contar(ahora);
        d.enviar.push_back(j);
        if (tipo_ == tipo_partida::Tipo::Puntuable) {
            char b[32];
            std::snprintf(b, sizeof b, "%s %ld:%ld", palabra::Time, seg_[miColor_] / 60, seg_[miColor_] % 60);
            d.enviar.push_back(b);
        }
        aMover_ = Otro(miColor_);
        ultimo_ = miColor_;
        Correr(aMover_, ahora);
        return d;
    }
    // Nothing happens outside a game. Otherwise the end is booked from this side's point of view
    // and the game is cleared.
    Decision FinTablero(int ganador, std::int64_t) override {
        Decision d;
        if (!EnPartida()) return d;
        Libro(d, ganador);
        SinPartida(d, ganador);
        return d;
    }
    // A second offer, or an offer while a takeback is out, sends nothing.
    Decision OfrecerTablas(std::int64_t) override {
        Decision d;
        if (!EnPartida() || peticion_ != Peticion::Ninguna) return d;
        peticion_ = Peticion::Tablas;
        d.enviar.push_back(palabra::OfrecerTablas);
        return d;
    }
    // A takeback can be asked for only while the last move was this side's and the peer has not
    // answered it yet.
    Decision PedirRetroceso(std::int64_t) override {
        Decision d;
        if (!EnPartida() || peticion_ != Peticion::Ninguna || ultimo_ != miColor_ || aMover_ == miColor_) return d;
        peticion_ = Peticion::Retroceso;
        d.enviar.push_back(palabra::Retroceso);
        return d;
    }
    // The fields go out in the order color, type letter, minutes; Recibir reads them back in that
    // order. propuesta_ is kept so that NuevoAceptado starts the game with the proposer's color. A
    // running game does not block a proposal.
    Decision ProponerNuevo(const red::Propuesta& p, std::int64_t) override {
        Decision d;
        if (nuevoPendiente_ || intercambio_ != Intercambio::Ninguno) return d;
        nuevoPendiente_ = true;
        propuesta_ = p;
        d.enviar.push_back(std::string(palabra::NuevoJuego) + " " + std::to_string(p.color) + " " +
                           tipo_partida::Letra(p.tipo) + " " + std::to_string(p.minutos));
        return d;
    }
    // The peer is booked and ended as the winner.
    Decision Rendirse(std::int64_t) override {
        Decision d;
        if (!EnPartida()) return d;
        d.enviar.push_back(palabra::Rendirse);
        Libro(d, Otro(miColor_));
        SinPartida(d, Otro(miColor_));
        return d;
    }
    // pendiente_ records which acceptance word will count: 1 for AbrirAceptado, 2 for
    // AbrirAceptadoEPD.
    Decision PedirCarga(bool posicion, std::int64_t) override {
        Decision d;
        if (pendiente_ != 0 || intercambio_ != Intercambio::Ninguno) return d;
        pendiente_ = posicion ? 2 : 1;
        d.enviar.push_back(posicion ? palabra::AbrirPartidaEPD : palabra::AbrirPartida);
        return d;
    }
    Decision ProgresoCarga(bool, std::int64_t) override { return {}; }
    Decision Recibir(const std::string& m, std::int64_t ahora) override;
    Decision Responder(long id, bool si, std::int64_t ahora) override;
    Decision Tick(std::int64_t ahora) override;
    tipo_partida::Tipo Tipo() const override { return tipo_; }
    int MiColor() const override { return miColor_; }
    int Turno() const override { return aMover_; }
    bool EnPartida() const override { return tipo_ != tipo_partida::Tipo::Ninguna; }
    bool Cerrada() const override { return intercambio_ != Intercambio::Ninguno; }
    long NumeroPartida() const override { return numero_; }
    // The whole seconds come from seg_ as Contar last left them; only the fraction of the current
    // second is taken off the running clock. For example, 88 s left with 2300 ms since inicio_
    // gives 88000-300 = 87700 ms. A result below zero shows as 0.
    red::Relojes RelojesEn(std::int64_t ahora) const override {
        red::Relojes r;
        r.corre = corre_;
        std::int64_t ms[3] = {0, seg_[1] * 1000, seg_[2] * 1000};
        if (corre_ != turno::Nadie) ms[corre_] -= (ahora - inicio_) % 1000;
        r.msBlancas = ms[1] < 0 ? 0 : ms[1];
        r.msNegras = ms[2] < 0 ? 0 : ms[2];
        return r;
    }

private:
    // While this is false, local moves are refused, this copy judges every flag fall itself and no
    // Bandera is sent.
    bool enlazado_ = false;
    tipo_partida::Tipo tipo_ = tipo_partida::Tipo::Ninguna;
    // ultimo_ is the side that moved last. It gates takebacks and is set to Nadie by a takeback or
    // a new game.
    int miColor_ = turno::Nadie, aMover_ = turno::Nadie, ultimo_ = turno::Nadie;
    // Counts every game that Poner starts.
    long numero_ = 0;
    // Whole seconds on each clock (1 White, 2 Black); the running one counts the
    // seconds since it was switched on.
    long seg_[3] = {0, 0, 0};
    // An index into seg_, or Nadie while no clock runs.
    int corre_ = turno::Nadie;
    // inicio_ is when the running clock was switched on. contados_ is how many whole seconds since
    // then are already taken off, so Contar never takes the same second twice.
    std::int64_t inicio_ = 0, contados_ = 0;
    // The peer's side whose clock fell here. It waits until finGracia_ for the peer's own Bandera
    // or move.
    int banderaRival_ = turno::Nadie;
    // The deadline for a game stream to start after this side accepted it; 0 means none.
    std::int64_t finGracia_ = 0, limiteCorriente_ = 0;
    Peticion peticion_ = Peticion::Ninguna;
    bool nuevoPendiente_ = false;
    red::Propuesta propuesta_;
    Intercambio intercambio_ = Intercambio::Ninguno;
    int pendiente_ = 0;  // this side asked to send: 1 a game file, 2 a position list
    // Only grows, so an answer that carries the id of an earlier question is ignored.
    long idPregunta_ = 0;
    red::Pregunta pregunta_;
    // Only one question is open; asking again replaces it.
    bool preguntando_ = false;

    // Every value other than White maps to White, Nadie included.
    static int Otro(int lado) { return lado == turno::Blancas ? turno::Negras : turno::Blancas; }

    // Fractions of a second are dropped: 90500 ms becomes 90 s. Only rated games run a clock.
    // nuevoPendiente_ and pendiente_ are left as they were.
    void Poner(const red::Inicio& ini, std::int64_t ahora) {
        tipo_ = ini.tipo;
        miColor_ = ini.miColor;
        aMover_ = ini.aMover;
        ultimo_ = turno::Nadie;
        seg_[1] = long(ini.msBlancas / 1000);
        seg_[2] = long(ini.msNegras / 1000);
        corre_ = turno::Nadie;
        banderaRival_ = turno::Nadie;
        peticion_ = Peticion::Ninguna;
        ++numero_;
        if (tipo_ == tipo_partida::Tipo::Puntuable) Correr(aMover_, ahora);
    }
    // A clock already running goes on counting; one switched on counts afresh.
    void Correr(int lado, std::int64_t ahora) {
        if (corre_ == lado) return;
        corre_ = lado;
        inicio_ = ahora;
        contados_ = 0;
    }
    // Takes off one second for each whole second past contados_, and stops at zero. For example,
    // inicio_ 1000, contados_ 0, 5 s left, ahora 3500: two seconds are taken, leaving 3 with
    // contados_ 2.
    void Contar(std::int64_t ahora) {
        if (corre_ == turno::Nadie) return;
        while ((ahora - inicio_) / 1000 > contados_ && seg_[corre_] > 0) {
            --seg_[corre_];
            ++contados_;
        }
    }
    // Friendly games and games with no color of this side end without a booking.
    void Libro(Decision& d, int ganador) {
        if (tipo_ != tipo_partida::Tipo::Puntuable || miColor_ == turno::Nadie) return;
        d.anotar = ganador == turno::Nadie ? Anotacion::Tablas
                   : ganador == miColor_   ? Anotacion::Victoria
                                           : Anotacion::Derrota;
    }
    // ganador -1 marks an end with no result. Clearing preguntando_ makes a late answer to a
    // question about this game do nothing. Proposals and exchanges are left as they are.
    void SinPartida(Decision& d, int ganador) {
        d.terminada = true;
        d.ganador = ganador;
        tipo_ = tipo_partida::Tipo::Ninguna;
        aMover_ = turno::Nadie;
        corre_ = turno::Nadie;
        peticion_ = Peticion::Ninguna;
        banderaRival_ = turno::Nadie;
        preguntando_ = false;
    }
    void FinPorTiempo(Decision& d, int lado) {
        seg_[lado] = 0;
        d.causa = red::Causa::Tiempo;
        Libro(d, Otro(lado));
        SinPartida(d, Otro(lado));
    }
    // Replaces any open question. The new id is one more than the last.
    void Preguntar(Decision& d, red::Asunto a) {
        preguntando_ = true;
        pregunta_.asunto = a;
        pregunta_.id = ++idPregunta_;
        d.pregunta = pregunta_;
    }
    // White always moves first, and both clocks get minutes*60000 ms. d.empezar tells the caller
    // which color this side plays.
    void Empezada(Decision& d, const red::Propuesta& p, int color, std::int64_t ahora) {
        red::Inicio ini;
        ini.tipo = p.tipo;
        ini.miColor = color;
        ini.aMover = turno::Blancas;
        ini.msBlancas = ini.msNegras = std::int64_t(p.minutos) * 60000;
        Poner(ini, ahora);
        d.empezar = ini;
    }
};

// Three checks in this order: this copy's running clock, the grace given to the peer's fallen
// clock, and the stream deadline.
Decision Anteriores::Tick(std::int64_t ahora) {
    Decision d;
    if (EnPartida() && tipo_ == tipo_partida::Tipo::Puntuable && corre_ != turno::Nadie) {
        Contar(ahora);
        // A fall needs a whole second spent at zero. With 5 s left at inicio_, the clock reaches 0
        // at 5000 ms, but the fall comes at 6000 ms, once (ahora-inicio_)/1000 is 6 and passes
        // contados_ 5.
        if (seg_[corre_] == 0 && (ahora - inicio_) / 1000 > contados_) {
            const int lado = corre_;
            // Stopping the clock first keeps the same fall from being judged again on the next
            // Tick.
            corre_ = turno::Nadie;
            if (enlazado_ && lado != miColor_) {
                // The peer's clock is the peer's to judge: its fall here waits for its word.
                banderaRival_ = lado;
                finGracia_ = ahora + red::kGraciaBanderaMs;
            } else {
                // This copy judges its own fall, or any fall while unlinked. The Bandera goes out
                // only when there is a peer to hear it.
                if (enlazado_) d.enviar.push_back(std::string(palabra::Bandera) + " " + TextoLado(lado));
                FinPorTiempo(d, lado);
                return d;
            }
        }
    }
    // The grace has run out with no move from the peer, since a peer move clears banderaRival_.
    // The state is checked again because the game may have ended or changed type during the wait.
    if (banderaRival_ != turno::Nadie && ahora >= finGracia_) {
        const int lado = banderaRival_;
        banderaRival_ = turno::Nadie;
        if (enlazado_ && EnPartida() && tipo_ == tipo_partida::Tipo::Puntuable && miColor_ == Otro(lado)) {
            d.enviar.push_back(std::string(palabra::Bandera) + " " + TextoLado(lado));
            FinPorTiempo(d, lado);
        }
    }
    // The deadline abandons only a stream that never started. A stream that started clears the
    // deadline first.
    if (limiteCorriente_ != 0 && ahora >= limiteCorriente_) {
        limiteCorriente_ = 0;
        if (intercambio_ == Intercambio::EsperandoPartida) {
            intercambio_ = Intercambio::Ninguno;
            d.carga = red::Carga::Abandonada;
        }
    }
    return d;
}

// A word is either matched whole, or matched with its blank when fields follow it.
Decision Anteriores::Recibir(const std::string& m, std::int64_t ahora) {
    Decision d;
    auto es = [&m](const char* w) { return m == w; };
    // The word and its blank: the fields follow.
    auto empieza = [&m](const char* w) { return m.rfind(std::string(w) + ' ', 0) == 0; };
    // When this side has no color, Otro makes the rival White.
    const int rival = Otro(miColor_);
    if (es(palabra::Ping)) {
        d.enviar.push_back(palabra::Pong);
    } else if (empieza(palabra::Movimiento)) {
        if (!EnPartida()) return d;  // crossed the end of the game
        // A move out of turn or during an exchange is a protocol error and changes nothing.
        if (aMover_ != rival || intercambio_ != Intercambio::Ninguno) {
            d.errorProtocolo = true;
            return d;
        }
        Contar(ahora);
        // The peer's move withdraws this side's takeback request, which no longer fits the
        // position.
        if (peticion_ == Peticion::Retroceso) peticion_ = Peticion::Ninguna;
        aMover_ = miColor_;
        ultimo_ = rival;
        banderaRival_ = turno::Nadie;
        if (tipo_ == tipo_partida::Tipo::Puntuable) Correr(miColor_, ahora);
        d.jugadaRival = true;
    } else if (empieza(palabra::Time)) {
        long mi = 0, se = 0;
        // The fields are read from the sixth character on. For example, fields "3:05" set the
        // peer's clock to 185 s, from the peer's own count. The word is ignored outside rated
        // games or during an exchange.
        if (std::sscanf(m.c_str() + 5, "%ld:%ld", &mi, &se) != 2) return d;
        if (tipo_ != tipo_partida::Tipo::Puntuable || intercambio_ != Intercambio::Ninguno || miColor_ == turno::Nadie)
            return d;
        seg_[rival] = mi * 60 + se;
    } else if (empieza(palabra::Bandera)) {
        // Only exactly " B" or " N" after the word names a side; anything else is dropped.
        const int lado = m.substr(std::strlen(palabra::Bandera)) == " B"   ? turno::Blancas
                         : m.substr(std::strlen(palabra::Bandera)) == " N" ? turno::Negras
                                                                           : turno::Nadie;
        if (lado == turno::Nadie || tipo_ != tipo_partida::Tipo::Puntuable || miColor_ == turno::Nadie ||
            intercambio_ != Intercambio::Ninguno)
            return d;
        Contar(ahora);
        // A claim against this side's clock is taken only with 5 s or less left after counting up
        // to now. With 6 s it is ignored; with 5 this side loses.
        if (lado == miColor_ && seg_[miColor_] > 5) return d;
        FinPorTiempo(d, lado);
    } else if (es(palabra::OfrecerTablas)) {
        Preguntar(d, red::Asunto::Tablas);
    } else if (es(palabra::TablasAceptadas)) {
        // An acceptance counts only when this side offered a draw. The request is cleared even if
        // the game has already ended.
        if (peticion_ != Peticion::Tablas) return d;
        peticion_ = Peticion::Ninguna;
        if (!EnPartida()) return d;
        d.causa = red::Causa::Tablas;
        Libro(d, turno::Nadie);
        SinPartida(d, turno::Nadie);
    } else if (es(palabra::TablasCancelado) || es(palabra::RetrocesoCancelado)) {
        peticion_ = Peticion::Ninguna;
    } else if (es(palabra::Retroceso)) {
        Preguntar(d, red::Asunto::Retroceso);
    } else if (es(palabra::RetrocesoAceptado)) {
        if (peticion_ != Peticion::Retroceso) return d;
        peticion_ = Peticion::Ninguna;
        // The takeback still holds only if this side moved last and the peer is to move. The turn
        // then comes back here and this side's clock runs.
        if (!EnPartida() || aMover_ != rival || ultimo_ != miColor_) return d;
        aMover_ = miColor_;
        ultimo_ = turno::Nadie;
        d.retroceder = true;
        if (tipo_ == tipo_partida::Tipo::Puntuable) Correr(miColor_, ahora);
    } else if (es(palabra::Rendirse)) {
        // The peer resigned, so this side is booked and ended as the winner.
        if (!EnPartida()) return d;
        d.causa = red::Causa::Abandono;
        Libro(d, miColor_);
        SinPartida(d, miColor_);
    } else if (empieza(palabra::NuevoJuego)) {
        red::Propuesta p;
        char tipo = 0;
        // The fields are read from the twelfth character on: color, type letter, minutes. 'R'
        // means rated, and any other letter means friendly. If any field fails to read, nothing is
        // asked.
        if (std::sscanf(m.c_str() + 11, "%d %c %ld", &p.color, &tipo, &p.minutos) != 3) return d;
        p.tipo = tipo == 'R' ? tipo_partida::Tipo::Puntuable : tipo_partida::Tipo::Amistosa;
        Preguntar(d, red::Asunto::Nuevo);
        d.pregunta->propuesta = pregunta_.propuesta = p;
    } else if (es(palabra::NuevoAceptado)) {
        // Counts only for a proposal of this side. The game starts with the color this side
        // proposed for itself.
        if (!nuevoPendiente_) return d;
        nuevoPendiente_ = false;
        Empezada(d, propuesta_, propuesta_.color, ahora);
    } else if (es(palabra::NuevoCancelado)) {
        nuevoPendiente_ = false;
    } else if (es(palabra::AbrirPartida) || es(palabra::AbrirPartidaEPD)) {
        Preguntar(d, es(palabra::AbrirPartida) ? red::Asunto::Partida : red::Asunto::Posicion);
    } else if (es(palabra::AbrirAceptado)) {
        // Only a game file this side asked for. Its acceptance ends any game on the board,
        // unbooked.
        if (pendiente_ != 1) return d;
        pendiente_ = 0;
        // The game file replaces the game on the board as it streams out.
        if (EnPartida()) SinPartida(d, -1);
        d.carga = red::Carga::EnviarPartida;
    } else if (es(palabra::AbrirAceptadoEPD)) {
        // A position list leaves the running game alone.
        if (pendiente_ != 2) return d;
        pendiente_ = 0;
        d.carga = red::Carga::AbrirLista;
    } else if (es(palabra::AbrirCancelado) || es(palabra::AbrirCanceladoEPD)) {
        pendiente_ = 0;
    } else if (es(palabra::CancelarEPD)) {
        // Only a position wait is closed; a game stream is not touched.
        if (intercambio_ == Intercambio::EsperandoPosicion) intercambio_ = Intercambio::Ninguno;
    } else if (m == std::string(palabra::Tvp) + " " + corriente::Iniciar) {
        // The start matters only while waiting for it, and it clears the 30 s deadline.
        if (intercambio_ == Intercambio::EsperandoPartida) {
            intercambio_ = Intercambio::Partida;
            limiteCorriente_ = 0;
        }
    } else if (m == std::string(palabra::Tvp) + " " + corriente::Terminado ||
               m == std::string(palabra::Tvp) + " " + corriente::Error) {
        // The end word or the error word closes the exchange whether the stream had started or
        // not.
        if (intercambio_ == Intercambio::Partida || intercambio_ == Intercambio::EsperandoPartida)
            intercambio_ = Intercambio::Ninguno;
    }
    return d;
}

Decision Anteriores::Responder(long id, bool si, std::int64_t ahora) {
    Decision d;
    // An answer with no question open, or with an older id, is ignored.
    if (!preguntando_ || id != pregunta_.id) return d;
    preguntando_ = false;
    switch (pregunta_.asunto) {
        case red::Asunto::Tablas:
            // A no, or a game that is already over, sends the cancel word.
            if (!si || !EnPartida()) {
                d.enviar.push_back(palabra::TablasCancelado);
                break;
            }
            d.causa = red::Causa::Tablas;
            Libro(d, turno::Nadie);
            SinPartida(d, turno::Nadie);
            d.enviar.push_back(palabra::TablasAceptadas);
            break;
        case red::Asunto::Retroceso:
            // Needs this side to move and the peer to have moved last, so that the peer's move is
            // the one taken back. The turn and the clock then go back to the peer.
            if (!si || !EnPartida() || aMover_ != miColor_ || ultimo_ != Otro(miColor_)) {
                d.enviar.push_back(palabra::RetrocesoCancelado);
                break;
            }
            d.enviar.push_back(palabra::RetrocesoAceptado);
            d.retroceder = true;
            aMover_ = Otro(miColor_);
            ultimo_ = turno::Nadie;
            if (tipo_ == tipo_partida::Tipo::Puntuable) Correr(aMover_, ahora);
            break;
        case red::Asunto::Nuevo:
            // Refused while this side has its own proposal out or an exchange is open.
            if (!si || nuevoPendiente_ || intercambio_ != Intercambio::Ninguno) {
                d.enviar.push_back(palabra::NuevoCancelado);
                break;
            }
            d.enviar.push_back(palabra::NuevoAceptado);
            // The acceptor takes the color opposite to the one the proposer named for itself.
            Empezada(d, pregunta_.propuesta, Otro(pregunta_.propuesta.color), ahora);
            break;
        case red::Asunto::Partida:
        case red::Asunto::Posicion: {
            const bool posicion = pregunta_.asunto == red::Asunto::Posicion;
            // Refused while an exchange is open or this side has its own load request out.
            if (!si || intercambio_ != Intercambio::Ninguno || pendiente_ != 0) {
                d.enviar.push_back(posicion ? palabra::AbrirCanceladoEPD : palabra::AbrirCancelado);
                break;
            }
            // The game on the board ends here, unbooked.
            if (EnPartida()) SinPartida(d, -1);
            d.causa = red::Causa::Carga;
            intercambio_ = posicion ? Intercambio::EsperandoPosicion : Intercambio::EsperandoPartida;
            // Only a game file gets the 30 s deadline. A position wait is closed here only by
            // CancelarEPD, Desenlazar or Empezar.
            if (!posicion) limiteCorriente_ = ahora + 30000;
            d.carga = posicion ? red::Carga::EsperarPosicion : red::Carga::EsperarPartida;
            d.enviar.push_back(posicion ? palabra::AbrirAceptadoEPD : palabra::AbrirAceptado);
            break;
        }
    }
    return d;
}

}  // namespace

// A fresh model with no game, no clock running and the link down.
std::unique_ptr<Modelo> ReglasAnteriores() { return std::make_unique<Anteriores>(); }

}  // namespace red_sim
