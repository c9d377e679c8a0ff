#include "network/PartidaRed.h"

#include "network/PalabrasTabla.h"
#include "rules/textos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace red {

namespace {

// A side's flag falls one second after its display shows 00:00.
constexpr std::int64_t kBandera = -1000;
// A second waits this long at most for a verdict, a judge for its echo, even while
// the peer answers the probes.
constexpr std::int64_t kEsperaMaximaMs = 60000;
// The probes that must have gone out unanswered in a silence, and in a whole wait,
// before either ends it.
constexpr int kSondasCallado = 3;
constexpr int kSondasEspera = 10;

constexpr int kSonidoVictoria = 5;

int Otro(int lado) { return 3 - lado; }
char Letra(int lado) { return lado == turno::Blancas ? tvp::resultado::Blancas : tvp::resultado::Negras; }

bool Es(const std::string& m, std::string_view palabra) { return m == palabra; }
// The message begins with the word and a blank.
bool Empieza(const std::string& m, std::string_view palabra) {
    return m.size() > palabra.size() && m.compare(0, palabra.size(), palabra) == 0 && m[palabra.size()] == ' ';
}

// A message of a word and its fields.
std::string Con(const char* palabra, const std::string& campos) { return std::string(palabra) + ' ' + campos; }
// "Bandera " and the letter of the side whose flag fell.
std::string TextoBandera(int lado) { return Con(tvp::palabra::Bandera, std::string(1, Letra(lado))); }
// What follows the word and its blank, in a message that begins with both.
std::string Campos(const std::string& m, const char* palabra) { return m.substr(std::strlen(palabra) + 1); }
// A part of a streamed game file with no field ("TVP ERROR").
std::string Tvp(const char* parte) { return Con(tvp::palabra::Tvp, parte); }

// A whole number of digits only, up to `maximo`; -1 otherwise.
long Numero(const std::string& s, long maximo) {
    if (s.empty() || s.size() > 10) return -1;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        if (v > maximo) return -1;
    }
    return v;
}

// The word of a cause on the wire (kCausas follows the order of Causa after Ninguna).
static_assert(tvp::kCausas.size() == static_cast<std::size_t>(Causa::Enlace));
const char* PalabraCausa(Causa c) {
    return c == Causa::Ninguna ? tvp::CausaOtra : tvp::kCausas[static_cast<std::size_t>(c) - 1];
}

Causa CausaDe(const std::string& w) {
    for (std::size_t i = 0; i < tvp::kCausas.size(); ++i)
        if (w == tvp::kCausas[i]) return static_cast<Causa>(i + 1);
    return Causa::Ninguna;
}

}  // namespace

std::string PartidaRed::TextoReloj(std::int64_t ms) {
    const std::int64_t s = ms <= 0 ? 0 : (ms + 999) / 1000;
    char b[32];
    std::snprintf(b, sizeof b, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return b;
}

// ---- Clocks -------------------------------------------------------------------------

std::int64_t PartidaRed::Ms(int lado, std::int64_t ahora) const {
    if (lado != turno::Blancas && lado != turno::Negras) return 0;
    std::int64_t v = ms_[lado];
    if (corre_ == lado && ahora > desde_) v -= ahora - desde_;
    return v < kBandera ? kBandera : v;
}

void PartidaRed::Parar(std::int64_t ahora) {
    if (corre_ != turno::Nadie) ms_[corre_] = Ms(corre_, ahora);
    corre_ = turno::Nadie;
}

void PartidaRed::Correr(int lado, std::int64_t ahora) {
    Parar(ahora);
    // The side to move changed: a fall of the peer counted here is void with it.
    caidaRival_ = sondaEnviada_ = false;
    if (tipo_ != tipo_partida::Tipo::Puntuable || !abierta_) return;
    corre_ = lado;
    desde_ = ahora;
}

Relojes PartidaRed::RelojesEn(std::int64_t ahora) const {
    return Relojes{Ms(turno::Blancas, ahora), Ms(turno::Negras, ahora), corre_};
}

// ---- Games --------------------------------------------------------------------------

void PartidaRed::FijarForma(FormaPar forma) {
    formaDicha_ = forma;
    // A peer that tells a newer form books no flag of its own at once: the word awaited
    // from the old one will not come.
    if (forma == FormaPar::Nueva) pendiente_ = {};
    if (!abierta_ && !esperaVeredicto_ && !esperaEco_) forma_ = forma;
}

void PartidaRed::Abrir(const Inicio& inicio, std::int64_t ahora) {
    ++numero_;
    // The peer's version told while the last game ran or waited counts from this one.
    if (!esperaEco_) forma_ = formaDicha_;
    tipo_ = inicio.tipo;
    abierta_ = inicio.tipo != tipo_partida::Tipo::Ninguna;
    miColor_ = inicio.miColor;
    turno_ = inicio.aMover;
    ms_[turno::Blancas] = inicio.msBlancas;
    ms_[turno::Negras] = inicio.msNegras;
    limiteMs_ = inicio.msBlancas > inicio.msNegras ? inicio.msBlancas : inicio.msNegras;
    lecturaRival_ = -1;
    corre_ = turno::Nadie;
    movidas_.clear();
    esperaVeredicto_ = false;
    caidaRival_ = sondaEnviada_ = false;
    peticion_ = Peticion::Ninguna;
    aceptada_.reset();
    cargaAceptada_ = 0;
    preguntaAnulada_ = true;
    hechos_ = {};
    // This side's proposal or exchange request made before the game began still waits
    // for its answer: the peer may agree to it during this game, which ends by it.
    hechos_.nuevo = propuesta_.has_value();
    hechos_.carga = carga_ != 0;
    // A result that waits for the peer's word outlives only the new game agreed by the
    // Yes that left it waiting; any other game begun means the peer left it.
    if (pendiente_.nuevo)
        pendiente_.nuevo = false;
    else
        pendiente_ = {};
    if (abierta_ && tipo_ == tipo_partida::Tipo::Puntuable) Correr(turno_, ahora);
}

Anotacion PartidaRed::Para(int ganador) const {
    if (tipo_ != tipo_partida::Tipo::Puntuable || ganador < 0) return Anotacion::Nada;
    if (ganador == turno::Nadie) return Anotacion::Tablas;
    return ganador == miColor_ ? Anotacion::Victoria : Anotacion::Derrota;
}

void PartidaRed::Cerrar(Decision& d, Causa causa, std::int64_t ahora, bool guardarPropuesta) {
    Parar(ahora);
    if (abierta_) {
        abierta_ = false;
        d.terminada = true;
        d.causa = causa;
    }
    caidaRival_ = sondaEnviada_ = false;
    // What either side asked about this game is void with it.
    peticion_ = Peticion::Ninguna;
    if (!guardarPropuesta) {
        propuesta_.reset();
        carga_ = 0;
    }
    aceptada_.reset();
    cargaAceptada_ = 0;
    // A question about it is answered with a No.
    if (pregunta_ && preguntaEnPartida_) preguntaAnulada_ = true;
}

void PartidaRed::AvisosDeFin(Decision& d, int ganador, Causa causa) {
    const bool gano = ganador == miColor_, perdi = ganador == Otro(miColor_);
    // A judge's win is booked at the second's echo: it is told then, once booked.
    auto& victoria = Juez() && esperaEco_ && ecoAnotar_ == Anotacion::Victoria ? ecoAvisos_ : d.avisos;
    switch (causa) {
        case Causa::Tiempo:
            if (gano) victoria.push_back({texto::TiempoRivalAgotado, kSonidoVictoria});
            if (perdi) d.avisos.push_back({texto::TiempoPropioAgotado, 0});
            break;
        case Causa::Abandono:
            if (gano) victoria.push_back({texto::AbandonoRival, 0});
            if (perdi) d.avisos.push_back({texto::AbandonoPropio, 0});
            break;
        case Causa::Enlace:
            // The judge's forms left the game over a link that stays up: it ends here
            // without a result, and the player is told so.
            d.avisos.push_back({texto::RivalDejoPartida, 0});
            break;
        default: break;
    }
}

void PartidaRed::Decidir(Decision& d, int ganador, Causa causa, std::int64_t ahora, bool guardarPropuesta) {
    const long n = numero_;
    const Anotacion a = Para(ganador);
    Cerrar(d, causa, ahora, guardarPropuesta);
    d.ganador = ganador;
    if (!Juez()) {
        d.anotar = a;
        return;
    }
    // The loser books first: a win or a draw here waits for the second's echo.
    const char r = ganador == turno::Blancas  ? tvp::resultado::Blancas
                   : ganador == turno::Negras ? tvp::resultado::Negras
                   : ganador == turno::Nadie  ? tvp::resultado::Tablas
                                              : tvp::resultado::Ninguno;
    ecoTexto_ = std::string(tvp::palabra::Fin) + " " + std::to_string(n) + " " + r + " " + PalabraCausa(causa);
    d.enviar.push_back(ecoTexto_);
    esperaEco_ = true;
    ecoNumero_ = n;
    ecoDesde_ = ultimaSonda_ = ahora;
    sondasEspera_ = 0;
    ecoAvisos_.clear();
    // A loss, and a draw both sides agreed to, are known here now: booked at once.
    const bool sabido = a == Anotacion::Derrota || (a == Anotacion::Tablas && causa == Causa::Tablas);
    ecoAnotar_ = sabido ? Anotacion::Nada : a;
    if (sabido) d.anotar = a;
}

// ---- The link -----------------------------------------------------------------------

// Nothing of the link waits any more.
void PartidaRed::Olvidar() {
    esperaVeredicto_ = esperaEco_ = false;
    ecoAvisos_.clear();
    pendiente_ = {};
    caidaRival_ = sondaEnviada_ = false;
    peticion_ = Peticion::Ninguna;
    propuesta_.reset();
    aceptada_.reset();
    carga_ = cargaAceptada_ = 0;
    pregunta_.reset();
    intercambio_ = Espera::Ninguna;
    abierta_ = false;
    corre_ = turno::Nadie;
}

Decision PartidaRed::Enlazar(Rol rol, FormaPar forma, std::int64_t ahora) {
    Decision d;
    if (abierta_) Cerrar(d, Causa::Enlace, ahora);
    Olvidar();
    enlazado_ = true;
    rol_ = rol;
    forma_ = formaDicha_ = forma;
    pingsSalidos_ = pongs_ = pingsAntesSonda_ = 0;
    ultimaLlegada_ = ahora;
    numero_ = abandonada_ = 0;
    tablasSinRespuesta_ = soloVersion_ = false;
    propuestasPedidas_ = propuestasRespondidas_ = propuestaNumero_ = 0;
    cargasPedidas_ = cargasRespondidas_ = cargaNumero_ = 0;
    return d;
}

Decision PartidaRed::Desenlazar(std::int64_t ahora) {
    Decision d;
    if (abierta_) Cerrar(d, Causa::Enlace, ahora);
    Parar(ahora);
    enlazado_ = false;
    Olvidar();
    return d;
}

// Nothing from the peer while its word was awaited: the game ends here unbooked and
// the link closes, so that the peer books nothing more either.
void PartidaRed::SinRespuesta(Decision& d, std::int64_t ahora, bool respondio) {
    Cerrar(d, Causa::Enlace, ahora);
    esperaVeredicto_ = esperaEco_ = false;
    ecoAvisos_.clear();
    pendiente_ = {};
    d.avisos.push_back({respondio ? texto::SinConfirmar : texto::SilencioRival, 0});
    d.cerrarEnlace = true;
}

// ---- Games begun by the forms, moves ------------------------------------------------

Decision PartidaRed::Empezar(const Inicio& inicio, std::int64_t ahora) {
    Decision d;
    if (abierta_) Cerrar(d, Causa::Carga, ahora);
    d.terminada = false;
    Abrir(inicio, ahora);
    d.relojes = RelojesEn(ahora);
    return d;
}

Decision PartidaRed::JugadaLocal(const std::string& movimiento, std::int64_t ahora) {
    Decision d;
    if (!abierta_ || esperaVeredicto_) return d;
    if (turno_ == miColor_ && tipo_ == tipo_partida::Tipo::Puntuable && Ms(miColor_, ahora) <= kBandera) {
        CaidaPropia(d, ahora);
        return d;
    }
    Parar(ahora);
    movidas_.push_back(miColor_);
    turno_ = Otro(miColor_);
    d.enviar.push_back(movimiento);
    if (tipo_ == tipo_partida::Tipo::Puntuable) {
        // The mover's clock as it stopped, in whole seconds shown.
        const std::int64_t ms = ms_[miColor_] < 0 ? 0 : ms_[miColor_];
        const std::int64_t s = (ms + 999) / 1000;
        d.enviar.push_back(Con(tvp::palabra::Time, std::to_string(s / 60) + ":" + std::to_string(s % 60)));
        Correr(turno_, ahora);
    }
    // A take-back of this side asked before is for a move that is no longer the last.
    if (peticion_ == Peticion::Retroceso) peticion_ = Peticion::Ninguna;
    d.relojes = RelojesEn(ahora);
    return d;
}

Decision PartidaRed::FinTablero(int ganador, std::int64_t ahora) {
    Decision d;
    if (!abierta_ && !(Segundo() && esperaVeredicto_)) return d;
    const Causa c = ganador == turno::Nadie ? Causa::Ahogado : Causa::Mate;
    if (Segundo()) {
        // The board says it; the judge books it. This side's proposal or exchange
        // waits for the judge's word too (it may have been agreed first). A board
        // closed before the peer's last move came shows the end that move gave.
        hechos_.tablero = ganador;
        if (!abierta_) return d;
        Cerrar(d, c, ahora, true);
        EsperarVeredicto(ahora);
        return d;
    }
    Decidir(d, ganador, c, ahora);
    return d;
}

void PartidaRed::EsperarVeredicto(std::int64_t ahora) {
    esperaVeredicto_ = true;
    esperaDesde_ = ultimaSonda_ = ahora;
    sondasEspera_ = 0;
}

// This side's flag fell.
void PartidaRed::CaidaPropia(Decision& d, std::int64_t ahora) {
    if (Segundo()) {
        hechos_.bandera = true;
        Cerrar(d, Causa::Tiempo, ahora, true);
        d.enviar.push_back(TextoBandera(miColor_));
        EsperarVeredicto(ahora);
        return;
    }
    const int ganador = Otro(miColor_);
    if (forma_ == FormaPar::Antigua && tipo_ == tipo_partida::Tipo::Puntuable &&
        (peticion_ == Peticion::Tablas || propuesta_)) {
        // The old form: the peer answers this side's offer or proposal before it reads
        // the flag; the answer decides. A proposal it may take tells it no flag, which
        // it would read against the new game.
        if (!propuesta_) d.enviar.push_back(TextoBandera(miColor_));
        Aplazar(d, false, Anotacion::Nada, Causa::Tiempo, ahora);
        return;
    }
    if (!Juez()) d.enviar.push_back(TextoBandera(miColor_));
    Decidir(d, ganador, Causa::Tiempo, ahora);
    AvisosDeFin(d, ganador, Causa::Tiempo);
}

// ---- Requests of the local player ------------------------------------------------

Decision PartidaRed::OfrecerTablas(std::int64_t) {
    Decision d;
    if (!abierta_ || esperaVeredicto_ || peticion_ != Peticion::Ninguna) return d;
    // New form: the peer answers each offer once; while the answer to an offer of a
    // game that ended is on its way, a new offer would take it for its own.
    if (tablasSinRespuesta_) {
        d.avisos.push_back({texto::EspereRespuesta, 0});
        return d;
    }
    tablasSinRespuesta_ = forma_ == FormaPar::Nueva && !soloVersion_;
    peticion_ = Peticion::Tablas;
    hechos_.ofrecio = true;
    d.enviar.push_back(tvp::palabra::OfrecerTablas);
    return d;
}

Decision PartidaRed::PedirRetroceso(std::int64_t) {
    Decision d;
    if (!abierta_ || esperaVeredicto_ || peticion_ != Peticion::Ninguna) return d;
    if (turno_ == miColor_ || movidas_.empty() || movidas_.back() != miColor_) {
        d.avisos.push_back({texto::SinJugadaAtras, 0});
        return d;
    }
    peticion_ = Peticion::Retroceso;
    d.enviar.push_back(tvp::palabra::Retroceso);
    return d;
}

Decision PartidaRed::ProponerNuevo(const Propuesta& p, std::int64_t) {
    Decision d;
    if (propuesta_ || esperaVeredicto_ || intercambio_ != Espera::Ninguna || carga_ != 0) {
        d.avisos.push_back({texto::EspereRespuesta, 0});
        return d;
    }
    propuesta_ = p;
    hechos_.nuevo = true;
    propuestaNumero_ = ++propuestasPedidas_;
    d.enviar.push_back(Con(tvp::palabra::NuevoJuego, std::to_string(p.color) + " " + tipo_partida::Letra(p.tipo) + " " +
                                                         std::to_string(p.minutos)));
    return d;
}

Decision PartidaRed::Rendirse(std::int64_t ahora) {
    Decision d;
    if (!abierta_ || esperaVeredicto_) return d;
    if (Segundo()) {
        // The judge's verdict tells what is booked: its own resignation may have
        // crossed this one.
        hechos_.abandono = true;
        Cerrar(d, Causa::Abandono, ahora, true);
        d.enviar.push_back(tvp::palabra::Rendirse);
        EsperarVeredicto(ahora);
        return d;
    }
    d.avisos.push_back({texto::AbandonoPropio, 0});
    if (!Juez()) d.enviar.push_back(tvp::palabra::Rendirse);
    Decidir(d, Otro(miColor_), Causa::Abandono, ahora);
    return d;
}

Decision PartidaRed::PedirCarga(bool posicion, std::int64_t) {
    Decision d;
    // The file window asks once its own request is answered: a new one replaces any
    // left over.
    if (esperaVeredicto_ || intercambio_ != Espera::Ninguna) {
        d.avisos.push_back({texto::EspereRespuesta, 0});
        return d;
    }
    carga_ = posicion ? 2 : 1;
    hechos_.carga = true;
    cargaNumero_ = ++cargasPedidas_;
    d.enviar.push_back(posicion ? tvp::palabra::AbrirPartidaEPD : tvp::palabra::AbrirPartida);
    return d;
}

Decision PartidaRed::ProgresoCarga(bool terminado, std::int64_t ahora) {
    Decision d;
    if (intercambio_ == Espera::Ninguna) return d;
    progreso_ = ahora;
    if (terminado) intercambio_ = Espera::Ninguna;
    return d;
}

// ---- The peer -----------------------------------------------------------------------

Pregunta PartidaRed::Preguntar(Asunto a) {
    Pregunta p;
    p.asunto = a;
    p.id = ++siguienteId_;
    pregunta_ = p;
    preguntaAnulada_ = false;
    preguntaEnPartida_ = abierta_;
    preguntaPartida_ = numero_;
    preguntaMovidas_ = movidas_.size();
    return p;
}

bool PartidaRed::RetrocesoPosible() const {
    return abierta_ && !esperaVeredicto_ && turno_ == miColor_ && !movidas_.empty() &&
           movidas_.back() == Otro(miColor_);
}

void PartidaRed::TimeRival(const std::string& m) {
    const std::string campos = Campos(m, tvp::palabra::Time);
    const std::size_t dos = campos.find(':');
    if (dos == std::string::npos || tipo_ != tipo_partida::Tipo::Puntuable || !abierta_) return;
    const long min = Numero(campos.substr(0, dos), 180), seg = Numero(campos.substr(dos + 1), 59);
    if (min < 0 || seg < 0) return;
    const std::int64_t ms = (std::int64_t(min) * 60 + seg) * 1000;
    // A clock never goes up: a reading above the game's time or the last one is void.
    if (ms > limiteMs_ || (lecturaRival_ >= 0 && ms > lecturaRival_)) return;
    const int rival = Otro(miColor_);
    // Only a stopped clock of the peer takes it (the reading follows its move).
    if (corre_ == rival) return;
    lecturaRival_ = ms;
    ms_[rival] = ms;
}

void PartidaRed::JugadaRival(Decision& d, const std::string& m, std::int64_t ahora) {
    // "Movimiento " four squares' digits (1 to 8) and the promotion code.
    const std::string c = Campos(m, tvp::palabra::Movimiento);
    if (c.size() < 5) return;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i] < '0' || c[i] > '9' || (i < 4 && (c[i] < '1' || c[i] > '8'))) return;
    const int rival = Otro(miColor_);
    if (esperaVeredicto_) {
        // This side closed its board (a resignation, a Yes) while the peer's move was on
        // its way: the judge made it before it saw the close, and its verdict is on the
        // board with it, so it is played here too (once, the clocks stopped). A board
        // that ended the game itself takes none.
        if (turno_ != rival || hechos_.tablero >= 0) return;
        movidas_.push_back(rival);
        turno_ = miColor_;
        d.jugadaRival = true;
        return;
    }
    if (!abierta_) {
        // A move that crossed the end of its game goes quietly; before any game it
        // breaks the protocol.
        if (numero_ == 0) d.errorProtocolo = true;
        return;
    }
    if (turno_ != rival) {
        d.errorProtocolo = true;
        return;
    }
    // The move counts, whatever the peer's clock showed here.
    caidaRival_ = sondaEnviada_ = false;
    Parar(ahora);
    movidas_.push_back(rival);
    turno_ = miColor_;
    d.jugadaRival = true;
    if (peticion_ == Peticion::Retroceso) peticion_ = Peticion::Ninguna;
    Correr(turno_, ahora);
}

void PartidaRed::JugadaRechazada(std::int64_t ahora) {
    const int rival = Otro(miColor_);
    if (!abierta_ || turno_ != miColor_ || movidas_.empty() || movidas_.back() != rival) return;
    Parar(ahora);
    movidas_.pop_back();
    turno_ = rival;
    Correr(turno_, ahora);
}

void PartidaRed::Bandera(Decision& d, int lado, std::int64_t ahora) {
    if (!abierta_ || tipo_ != tipo_partida::Tipo::Puntuable || esperaVeredicto_ || Segundo()) return;
    if (lado == miColor_) {
        // The peer's count of this side's clock. A peer of the old form counts it from
        // its own send: its word is taken in this side's last second. A judge books
        // what it saw itself: its own flag falls on its own clock alone, and the word
        // only makes it look now (else its own check books it when it falls here, or
        // its move in time counts).
        if (turno_ == miColor_ && Ms(miColor_, ahora) <= (Juez() ? kBandera : kUltimoSegundoMs)) {
            Decidir(d, Otro(miColor_), Causa::Tiempo, ahora);
            AvisosDeFin(d, Otro(miColor_), Causa::Tiempo);
            return;
        }
        // The two copies see the game apart (this side's move did not reach the
        // peer in time): while a fall of the peer waits here, no result can be agreed.
        if (caidaRival_) {
            Cerrar(d, Causa::Enlace, ahora);
            d.avisos.push_back({texto::SilencioRival, 0});
        }
        return;
    }
    // The peer's own flag: taken while the peer is to move.
    if (turno_ != lado) return;
    Decidir(d, miColor_, Causa::Tiempo, ahora);
    AvisosDeFin(d, miColor_, Causa::Tiempo);
}

void PartidaRed::EmpezarPropuesta(Decision& d, const Propuesta& p, bool propia, std::int64_t ahora) {
    Inicio i;
    i.tipo = p.tipo;
    i.miColor = propia ? p.color : Otro(p.color);
    i.aMover = turno::Blancas;
    i.msBlancas = i.msNegras = p.tipo == tipo_partida::Tipo::Puntuable ? std::int64_t(p.minutos) * 60000 : 0;
    propuesta_.reset();
    Abrir(i, ahora);
    d.empezar = i;
    if (propia) d.avisos.push_back({texto::NuevaPartidaAceptada, 0});
}

// A verdict of the judge (second), or the echo of one (judge).
void PartidaRed::Veredicto(Decision& d, long n, char r, const std::string& causa, const std::string& texto,
                           std::int64_t ahora) {
    if (Juez()) {
        if (esperaEco_ && n == ecoNumero_ && texto == ecoTexto_) {
            esperaEco_ = false;
            d.anotar = ecoAnotar_;
            ecoAnotar_ = Anotacion::Nada;
            d.avisos.swap(ecoAvisos_);
            ecoAvisos_.clear();
        }
        return;
    }
    if (!Segundo()) return;
    const Causa c = CausaDe(causa);
    const int ganador = r == tvp::resultado::Blancas  ? turno::Blancas
                        : r == tvp::resultado::Negras ? turno::Negras
                        : r == tvp::resultado::Tablas ? turno::Nadie
                                                      : -1;
    if (n != numero_ || (!abierta_ && !esperaVeredicto_)) {
        if (n != abandonada_) return;
        if (!Visto(hechosDejada_, dejada_.miColor, ganador, c)) return Rechazar(d, ahora);
        // A verdict on a game this side left before it came: booked as it says and
        // echoed; the board and what waits now are another game's.
        abandonada_ = 0;
        if (dejada_.tipo == tipo_partida::Tipo::Puntuable && ganador >= 0)
            d.anotar = ganador == turno::Nadie      ? Anotacion::Tablas
                       : ganador == dejada_.miColor ? Anotacion::Victoria
                                                    : Anotacion::Derrota;
        d.enviar.push_back(texto);
        return;
    }
    if (n == abandonada_) abandonada_ = 0;
    if (!Visto(hechos_, miColor_, ganador, c)) return Rechazar(d, ahora);
    const bool sigue = c == Causa::Nuevo || c == Causa::Carga;
    const bool ofreci = peticion_ == Peticion::Tablas;
    const std::optional<Propuesta> aceptada = aceptada_;
    const int cargaAceptada = cargaAceptada_;
    Cerrar(d, c, ahora, sigue);
    esperaVeredicto_ = false;
    d.ganador = ganador;
    d.anotar = Para(ganador);
    AvisosDeFin(d, ganador, c);
    if (c == Causa::Tablas && ofreci) d.avisos.push_back({texto::TablasAceptadas, 0});
    d.enviar.push_back(texto);
    // The game this side agreed to while the old one ran begins now.
    if (c == Causa::Nuevo && aceptada) EmpezarPropuesta(d, *aceptada, false, ahora);
    if (c == Causa::Carga && cargaAceptada) {
        intercambio_ = cargaAceptada == 2 ? Espera::Posicion : Espera::Partida;
        progreso_ = ahora;
        d.carga = cargaAceptada == 2 ? Carga::EsperarPosicion : Carga::EsperarPartida;
    }
}

// Old form: the peer's clock as counted here runs in its last second, so its flag may
// fall there before it reads this side's answer.
bool PartidaRed::UltimoSegundoRival(std::int64_t ahora) const {
    return abierta_ && forma_ == FormaPar::Antigua && tipo_ == tipo_partida::Tipo::Puntuable &&
           corre_ == Otro(miColor_) && Ms(corre_, ahora) <= kUltimoSegundoMs;
}

void PartidaRed::Aplazar(Decision& d, bool sonda, Anotacion siPong, Causa causa, std::int64_t ahora) {
    pendiente_ = {};
    pendiente_.activo = true;
    pendiente_.numero = numero_;
    pendiente_.pingsAntes = pingsSalidos_;
    pendiente_.desde = ahora;
    pendiente_.rival = Otro(miColor_);
    pendiente_.victoria = Para(miColor_);
    pendiente_.siPong = siPong;
    pendiente_.sonda = sonda;
    pendiente_.ofrecio = peticion_ == Peticion::Tablas;
    pendiente_.propuso = propuesta_.has_value();
    Cerrar(d, causa, ahora, true);
    sondasEspera_ = 0;
    if (sonda) {
        pingsAntesSonda_ = pingsSalidos_;
        Sondear(d, ahora);
    } else {
        ultimaSonda_ = ahora;
    }
}

void PartidaRed::Asentar(Decision& d, Anotacion a, int ganador) {
    // The result goes into the notation of the game it closed while that is the last.
    if (pendiente_.numero == numero_) d.ganador = ganador;
    d.anotar = a;
    pendiente_ = {};
}

// The judge orders the ends of games; it does not make the facts. A loss stands here
// only on this side's own flag told, its resignation or a mate on its board; a draw
// on its own offer or its Yes, or a stalemate on its board; a game ends with no
// result on a new game or an exchange this side agreed to, or on the link. A win is
// the peer's own end (its flag, its resignation), but a mate is the board's.
bool PartidaRed::Visto(const Hechos& h, int color, int ganador, Causa c) const {
    const bool gano = ganador == color;
    switch (c) {
        case Causa::Tiempo: return gano || h.bandera;
        case Causa::Abandono: return gano || h.abandono;
        case Causa::Mate: return ganador != turno::Nadie && h.tablero == ganador;
        case Causa::Ahogado: return h.tablero == turno::Nadie;
        case Causa::Tablas: return h.ofrecio || h.aceptoTablas;
        case Causa::Nuevo: return h.nuevo;
        case Causa::Carga: return h.carga;
        case Causa::Enlace: return true;
        case Causa::Ninguna: break;
    }
    return false;
}

void PartidaRed::Rehusado(bool Hechos::*hecho) {
    hechos_.*hecho = false;
    if (abandonada_ == numero_) hechosDejada_.*hecho = false;
}

void PartidaRed::Rechazar(Decision& d, std::int64_t ahora) {
    Cerrar(d, Causa::Enlace, ahora);
    esperaVeredicto_ = false;
    abandonada_ = 0;
    d.ganador = -1;
    d.anotar = Anotacion::Nada;
    d.avisos.push_back({texto::ResultadoNoVisto, 0});
    d.cerrarEnlace = true;
}

// The peer's words and what reads each: those of the link first (read before anything
// else), then those about the game on the board (after the exchange's progress and
// the count of answers). A word with fields begins the message, followed by a blank.
struct PartidaRed::Oido {
    const char* palabra;
    bool campos;
    void (PartidaRed::*oir)(Decision&, const std::string&, bool, std::int64_t);
};

// clang-format off
const PartidaRed::Oido PartidaRed::kEnlace[] = {
    {tvp::palabra::Ping, false, &PartidaRed::OirPing},
    {tvp::palabra::Pong, false, &PartidaRed::OirPong},
    {tvp::palabra::Veredictos, false, &PartidaRed::OirVeredictos},
    {tvp::palabra::VersionTV, true, &PartidaRed::OirVersion},
    {tvp::palabra::Fin, true, &PartidaRed::OirFin},
    {nullptr, false, nullptr},
};
const PartidaRed::Oido PartidaRed::kJuego[] = {
    {tvp::palabra::Movimiento, true, &PartidaRed::OirMovimiento},
    {tvp::palabra::Time, true, &PartidaRed::OirTime},
    {tvp::palabra::Bandera, true, &PartidaRed::OirBandera},
    {tvp::palabra::Rendirse, false, &PartidaRed::OirRendirse},
    {tvp::palabra::OfrecerTablas, false, &PartidaRed::OirOfrecerTablas},
    {tvp::palabra::TablasAceptadas, false, &PartidaRed::OirTablasAceptadas},
    {tvp::palabra::TablasCancelado, false, &PartidaRed::OirTablasCancelado},
    {tvp::palabra::Retroceso, false, &PartidaRed::OirRetroceso},
    {tvp::palabra::RetrocesoAceptado, false, &PartidaRed::OirRetrocesoAceptado},
    {tvp::palabra::RetrocesoCancelado, false, &PartidaRed::OirRetrocesoCancelado},
    {tvp::palabra::NuevoJuego, true, &PartidaRed::OirNuevoJuego},
    {tvp::palabra::NuevoAceptado, false, &PartidaRed::OirNuevoAceptado},
    {tvp::palabra::NuevoCancelado, false, &PartidaRed::OirNuevoCancelado},
    {tvp::palabra::AbrirPartida, false, &PartidaRed::OirAbrirPartida},
    {tvp::palabra::AbrirPartidaEPD, false, &PartidaRed::OirAbrirPartida},
    {tvp::palabra::AbrirAceptado, false, &PartidaRed::OirAbrirAceptado},
    {tvp::palabra::AbrirAceptadoEPD, false, &PartidaRed::OirAbrirAceptado},
    {tvp::palabra::AbrirCancelado, false, &PartidaRed::OirAbrirCancelado},
    {tvp::palabra::AbrirCanceladoEPD, false, &PartidaRed::OirAbrirCancelado},
    {nullptr, false, nullptr},
};
// clang-format on

const PartidaRed::Oido* PartidaRed::Buscar(const Oido* tabla, const std::string& m) {
    for (; tabla->palabra; ++tabla)
        if (tabla->campos ? Empieza(m, tabla->palabra) : Es(m, tabla->palabra)) return tabla;
    return nullptr;
}

void PartidaRed::OirPing(Decision& d, const std::string&, bool, std::int64_t) {
    d.enviar.push_back(tvp::palabra::Pong);
}

void PartidaRed::OirPong(Decision& d, const std::string&, bool, std::int64_t ahora) {
    // Pongs answer the pings that went out, in order; one that answers none is
    // not counted.
    if (pongs_ < pingsSalidos_) ++pongs_;
    // Old form: the answer to the probe, with no move of the peer before it: the
    // answer to a ping that went out after the probe was decided.
    if (pendiente_.activo && pendiente_.sonda && pongs_ > pendiente_.pingsAntes) {
        // The peer read this side's Yes before its flag fell there.
        Asentar(d, pendiente_.siPong, pendiente_.siPong == Anotacion::Tablas ? turno::Nadie : -1);
        return;
    }
    if (caidaRival_ && sondaEnviada_ && abierta_ && forma_ == FormaPar::Antigua && pongs_ > pingsAntesSonda_) {
        const int rival = Otro(miColor_);
        d.enviar.push_back(TextoBandera(rival));
        Decidir(d, miColor_, Causa::Tiempo, ahora);
        AvisosDeFin(d, miColor_, Causa::Tiempo);
    }
}

// The peer ends its games with a judge: it says so, whatever its version.
void PartidaRed::OirVeredictos(Decision&, const std::string&, bool, std::int64_t) {
    soloVersion_ = false;
    FijarForma(FormaPar::Nueva);
}

// A peer that announces exactly the version of the builds with a judge is of that form,
// though it may never say so; any other version tells nothing.
void PartidaRed::OirVersion(Decision&, const std::string& m, bool, std::int64_t) {
    if (Campos(m, tvp::palabra::VersionTV) != tvp::kVersionConJuez || formaDicha_ == FormaPar::Nueva) return;
    soloVersion_ = true;
    FijarForma(FormaPar::Nueva);
}

void PartidaRed::OirFin(Decision& d, const std::string& m, bool, std::int64_t ahora) {
    // "Fin <n> <r> <causa>", taken whole or not at all: a verdict cut short, or
    // with anything about it that the judge does not write, is void.
    const std::size_t i = std::strlen(tvp::palabra::Fin) + 1;
    const std::size_t a = m.find(' ', i), b = a == std::string::npos ? a : m.find(' ', a + 1);
    if (b != a + 2) return;
    const long n = Numero(m.substr(i, a - i), 999999999);
    const char r = m[a + 1];
    const std::string causa = m.substr(b + 1);
    const Causa c = CausaDe(causa);
    if (n < 1 || m[i] == '0' || c == Causa::Ninguna) return;
    // The result fits the cause as the judge decides: no result when the game was
    // replaced or its link failed, a draw by agreement or stalemate, a winner else.
    const bool sinResultado = c == Causa::Nuevo || c == Causa::Carga || c == Causa::Enlace;
    const bool tablas = c == Causa::Tablas || c == Causa::Ahogado;
    if (sinResultado ? r != tvp::resultado::Ninguno
        : tablas     ? r != tvp::resultado::Tablas
                     : (r != tvp::resultado::Blancas && r != tvp::resultado::Negras))
        return;
    Veredicto(d, n, r, causa, m, ahora);
}

void PartidaRed::OirMovimiento(Decision& d, const std::string& m, bool, std::int64_t ahora) {
    JugadaRival(d, m, ahora);
}

void PartidaRed::OirTime(Decision&, const std::string& m, bool, std::int64_t) { TimeRival(m); }

void PartidaRed::OirBandera(Decision& d, const std::string& m, bool, std::int64_t ahora) {
    const std::string x = Campos(m, tvp::palabra::Bandera);
    const int lado = x.size() != 1                     ? turno::Nadie
                     : x[0] == tvp::resultado::Blancas ? turno::Blancas
                     : x[0] == tvp::resultado::Negras  ? turno::Negras
                                                       : turno::Nadie;
    if (pendiente_.activo && pendiente_.sonda && lado == pendiente_.rival) {
        // The peer's flag fell there before it read this side's Yes: it booked its
        // loss.
        const Anotacion v = pendiente_.victoria;
        Asentar(d, v, miColor_);
        d.avisos.push_back({texto::TiempoRivalAgotado, kSonidoVictoria});
    } else if (lado != turno::Nadie) {
        Bandera(d, lado, ahora);
    }
}

void PartidaRed::OirRendirse(Decision& d, const std::string&, bool, std::int64_t ahora) {
    if (abierta_ && !Segundo()) {
        Decidir(d, miColor_, Causa::Abandono, ahora);
        AvisosDeFin(d, miColor_, Causa::Abandono);
    }
}

void PartidaRed::OirOfrecerTablas(Decision& d, const std::string&, bool, std::int64_t) {
    if (abierta_ && !esperaVeredicto_ && !pregunta_)
        d.pregunta = Preguntar(Asunto::Tablas);
    else
        d.enviar.push_back(tvp::palabra::TablasCancelado);
}

void PartidaRed::OirTablasAceptadas(Decision& d, const std::string&, bool, std::int64_t ahora) {
    if (pendiente_.activo && pendiente_.ofrecio && !pendiente_.sonda) {
        Asentar(d, Para(turno::Nadie), turno::Nadie);
        d.avisos.push_back({texto::TablasAceptadas, 0});
    } else if (peticion_ == Peticion::Tablas && abierta_ && !Segundo()) {
        Decidir(d, turno::Nadie, Causa::Tablas, ahora);
        d.avisos.push_back({texto::TablasAceptadas, 0});
    }
}

void PartidaRed::OirTablasCancelado(Decision& d, const std::string&, bool, std::int64_t) {
    hechos_.ofrecio = false;
    if (pendiente_.activo && pendiente_.ofrecio && !pendiente_.sonda) {
        Asentar(d, Para(Otro(miColor_)), Otro(miColor_));
        d.avisos.push_back({texto::TiempoPropioAgotado, 0});
    }
    if (peticion_ == Peticion::Tablas) {
        peticion_ = Peticion::Ninguna;
        d.avisos.push_back({texto::PeticionRechazada, 0});
    }
}

void PartidaRed::OirRetroceso(Decision& d, const std::string&, bool, std::int64_t) {
    if (RetrocesoPosible() && !pregunta_)
        d.pregunta = Preguntar(Asunto::Retroceso);
    else
        d.enviar.push_back(tvp::palabra::RetrocesoCancelado);
}

void PartidaRed::OirRetrocesoAceptado(Decision& d, const std::string&, bool, std::int64_t ahora) {
    if (peticion_ == Peticion::Retroceso) {
        peticion_ = Peticion::Ninguna;
        if (abierta_ && turno_ == Otro(miColor_) && !movidas_.empty() && movidas_.back() == miColor_) {
            movidas_.pop_back();
            turno_ = miColor_;
            Correr(turno_, ahora);
            d.retroceder = true;
            d.avisos.push_back({texto::RetrocesoAceptado, 0});
        }
    }
}

void PartidaRed::OirRetrocesoCancelado(Decision& d, const std::string&, bool, std::int64_t) {
    if (peticion_ == Peticion::Retroceso) {
        peticion_ = Peticion::Ninguna;
        d.avisos.push_back({texto::RetrocesoRechazado, 0});
    }
}

void PartidaRed::OirNuevoJuego(Decision& d, const std::string& m, bool nueva, std::int64_t) {
    // "NuevoJuego <c> <t> <minutes>"
    Propuesta p;
    const std::string c = Campos(m, tvp::palabra::NuevoJuego);
    const tipo_partida::Tipo tipo = c.size() >= 5 ? tipo_partida::DeLetra(c.substr(2, 1)) : tipo_partida::Tipo::Ninguna;
    const bool forma = c.size() >= 5 && (c[0] == '1' || c[0] == '2') && c[1] == ' ' && c[3] == ' ' &&
                       tipo != tipo_partida::Tipo::Ninguna;
    const long min = forma ? Numero(c.substr(4), 180) : -1;
    if (nueva) AnularPregunta(d, true);
    if (min < 0 || (tipo == tipo_partida::Tipo::Puntuable && min < 1) ||
        (tipo == tipo_partida::Tipo::Amistosa && min != 0) || propuesta_ || carga_ != 0 || esperaVeredicto_ ||
        intercambio_ != Espera::Ninguna || pregunta_) {
        d.enviar.push_back(tvp::palabra::NuevoCancelado);
        return;
    }
    p.color = c[0] - '0';
    p.tipo = tipo;
    p.minutos = min;
    d.pregunta = Preguntar(Asunto::Nuevo);
    d.pregunta->propuesta = p;
    pregunta_->propuesta = p;
}

void PartidaRed::OirNuevoAceptado(Decision& d, const std::string&, bool, std::int64_t ahora) {
    if (!propuesta_) return;
    // The peer replaced the game before it saw this side's flag: no result.
    if (pendiente_.activo && pendiente_.propuso && !pendiente_.sonda) Asentar(d, Anotacion::Nada, -1);
    const Propuesta p = *propuesta_;
    if (abierta_ && Juez()) Decidir(d, -1, Causa::Nuevo, ahora, true);
    EmpezarPropuesta(d, p, true, ahora);
}

void PartidaRed::OirNuevoCancelado(Decision& d, const std::string&, bool, std::int64_t) {
    if (pendiente_.activo && pendiente_.propuso && !pendiente_.sonda) {
        d.enviar.push_back(TextoBandera(miColor_));
        Asentar(d, Para(Otro(miColor_)), Otro(miColor_));
        d.avisos.push_back({texto::TiempoPropioAgotado, 0});
    }
    if (propuesta_) {
        propuesta_.reset();
        Rehusado(&Hechos::nuevo);
        d.avisos.push_back({texto::NuevaPartidaRechazada, 0});
    }
}

void PartidaRed::OirAbrirPartida(Decision& d, const std::string& m, bool nueva, std::int64_t) {
    const bool posicion = Es(m, tvp::palabra::AbrirPartidaEPD);
    if (nueva) AnularPregunta(d, false);
    if (propuesta_ || carga_ != 0 || esperaVeredicto_ || intercambio_ != Espera::Ninguna || pregunta_) {
        d.enviar.push_back(posicion ? tvp::palabra::AbrirCanceladoEPD : tvp::palabra::AbrirCancelado);
        return;
    }
    d.pregunta = Preguntar(posicion ? Asunto::Posicion : Asunto::Partida);
}

void PartidaRed::OirAbrirAceptado(Decision& d, const std::string& m, bool, std::int64_t ahora) {
    const bool posicion = Es(m, tvp::palabra::AbrirAceptadoEPD);
    if (carga_ != (posicion ? 2 : 1)) {
        // The peer waits for a game file that will not come: it is told so.
        if (!posicion) d.enviar.push_back(Tvp(tvp::corriente::Error));
        return;
    }
    carga_ = 0;
    // The asker's game ends as the acceptor's did.
    if (abierta_) {
        if (Juez())
            Decidir(d, -1, Causa::Carga, ahora);
        else
            Cerrar(d, Causa::Carga, ahora);
    }
    d.carga = posicion ? Carga::AbrirLista : Carga::EnviarPartida;
}

void PartidaRed::OirAbrirCancelado(Decision& d, const std::string& m, bool, std::int64_t) {
    if (carga_ == (Es(m, tvp::palabra::AbrirCanceladoEPD) ? 2 : 1)) {
        carga_ = 0;
        Rehusado(&Hechos::carga);
        d.avisos.push_back({texto::PeticionRechazada, 0});
    }
}

Decision PartidaRed::Recibir(const std::string& m, std::int64_t ahora) {
    Decision d;
    ultimaLlegada_ = ahora;
    sondasCallado_ = 0;
    if (const Oido* o = Buscar(kEnlace, m)) {
        (this->*o->oir)(d, m, false, ahora);
        return d;
    }
    // The peer gives up the game file or the position this side agreed to before the
    // verdict came: the verdict ends the game, and nothing is awaited after it.
    if ((cargaAceptada_ == 1 && Es(m, Tvp(tvp::corriente::Error))) ||
        (cargaAceptada_ == 2 && Es(m, tvp::palabra::CancelarEPD)))
        cargaAceptada_ = 0;
    // Progress of an exchange this side agreed to, read as the board reads it: a stream
    // begins with "TVP Iniciar" (a line cut short before it is no start), ends with
    // "TVP Terminado" once begun, or with "TVP ERROR" at any time.
    if (intercambio_ != Espera::Ninguna) {
        const bool corriente = intercambio_ == Espera::Corriente;
        if ((intercambio_ == Espera::Partida && Es(m, Tvp(tvp::corriente::Iniciar))) ||
            (corriente && Empieza(m, tvp::palabra::Tvp))) {
            progreso_ = ahora;
            intercambio_ = Espera::Corriente;
            if (Es(m, Tvp(tvp::corriente::Terminado))) intercambio_ = Espera::Ninguna;
        }
        if ((intercambio_ == Espera::Partida || corriente) && Es(m, Tvp(tvp::corriente::Error))) {
            intercambio_ = Espera::Ninguna;
        } else if (intercambio_ == Espera::Posicion &&
                   (Empieza(m, tvp::palabra::Epd) || Es(m, tvp::palabra::CancelarEPD))) {
            intercambio_ = Espera::Ninguna;
        }
    }
    if (!Buscar(kJuego, m)) return d;
    // An old peer whose flag fell before it read this side's Yes says so first: any
    // other word of its game shows it read the Yes.
    if (pendiente_.activo && pendiente_.sonda && !Empieza(m, tvp::palabra::Bandera))
        Asentar(d, pendiente_.siPong, pendiente_.siPong == Anotacion::Tablas ? turno::Nadie : -1);
    const bool nueva = forma_ == FormaPar::Nueva;
    // The answers are counted whatever becomes of them; one that is not for the
    // request that waits here (new form) acts on nothing.
    const bool respuestaNuevo = Es(m, tvp::palabra::NuevoAceptado) || Es(m, tvp::palabra::NuevoCancelado);
    const bool respuestaCarga = Es(m, tvp::palabra::AbrirAceptado) || Es(m, tvp::palabra::AbrirCancelado) ||
                                Es(m, tvp::palabra::AbrirAceptadoEPD) || Es(m, tvp::palabra::AbrirCanceladoEPD);
    // An answer when every request made here is answered already answers nothing: it
    // acts on nothing and is not counted, so the next answer still finds its request.
    if (nueva && respuestaNuevo && propuestasRespondidas_ >= propuestasPedidas_) return d;
    if (nueva && respuestaCarga && cargasRespondidas_ >= cargasPedidas_) return d;
    // The answer to this side's draw offer, whatever becomes of it (a judge waiting for
    // its echo drops it): the next offer may go.
    if (nueva && (Es(m, tvp::palabra::TablasAceptadas) || Es(m, tvp::palabra::TablasCancelado)))
        tablasSinRespuesta_ = false;
    if (respuestaNuevo && ++propuestasRespondidas_ != propuestaNumero_ && nueva) return d;
    if (respuestaCarga && ++cargasRespondidas_ != cargaNumero_ && nueva) {
        // A second that said Yes closed its board and waits for the verdict: the
        // game ends here as the exchange would have ended it (answers that crossed a
        // verdict come while the echo is awaited, and their game is gone).
        const bool si = Es(m, tvp::palabra::AbrirAceptado) || Es(m, tvp::palabra::AbrirAceptadoEPD);
        if (si && Juez() && abierta_ && !esperaEco_) Decidir(d, -1, Causa::Carga, ahora);
        // The peer waits for a game file or a position that will not come: it is
        // told so.
        if (Es(m, tvp::palabra::AbrirAceptado)) d.enviar.push_back(Tvp(tvp::corriente::Error));
        if (Es(m, tvp::palabra::AbrirAceptadoEPD)) d.enviar.push_back(tvp::palabra::CancelarEPD);
        return d;
    }
    // A judge drops what the second said about a game before it saw the verdict; a
    // request is answered No, so that the second's count of answers holds. A No to
    // this side's own request still clears it.
    const bool negativa = Es(m, tvp::palabra::NuevoCancelado) || Es(m, tvp::palabra::AbrirCancelado) ||
                          Es(m, tvp::palabra::AbrirCanceladoEPD);
    if (Juez() && esperaEco_ && !negativa) {
        if (Empieza(m, tvp::palabra::NuevoJuego)) d.enviar.push_back(tvp::palabra::NuevoCancelado);
        if (Es(m, tvp::palabra::OfrecerTablas)) d.enviar.push_back(tvp::palabra::TablasCancelado);
        if (Es(m, tvp::palabra::AbrirPartida)) d.enviar.push_back(tvp::palabra::AbrirCancelado);
        if (Es(m, tvp::palabra::AbrirPartidaEPD)) d.enviar.push_back(tvp::palabra::AbrirCanceladoEPD);
        return d;
    }
    if (const Oido* o = Buscar(kJuego, m)) (this->*o->oir)(d, m, nueva, ahora);
    return d;
}

void PartidaRed::AnularPregunta(Decision& d, bool nuevo) {
    if (!pregunta_) return;
    const Asunto a = pregunta_->asunto;
    if (nuevo ? a != Asunto::Nuevo : (a != Asunto::Partida && a != Asunto::Posicion)) return;
    pregunta_.reset();
    d.enviar.push_back(a == Asunto::Nuevo      ? tvp::palabra::NuevoCancelado
                       : a == Asunto::Posicion ? tvp::palabra::AbrirCanceladoEPD
                                               : tvp::palabra::AbrirCancelado);
}

Decision PartidaRed::Responder(long id, bool si, std::int64_t ahora) {
    Decision d;
    if (!pregunta_ || pregunta_->id != id) {
        // The question went with its game: the answer acts on nothing.
        if (si) d.avisos.push_back({texto::SinPartidaEnCurso, 0});
        return d;
    }
    const Pregunta p = *pregunta_;
    pregunta_.reset();
    if (preguntaAnulada_) {
        // The game it was about ended meanwhile: the peer is told No.
        static const char* const kNo[] = {tvp::palabra::TablasCancelado, tvp::palabra::RetrocesoCancelado,
                                          tvp::palabra::NuevoCancelado, tvp::palabra::AbrirCancelado,
                                          tvp::palabra::AbrirCanceladoEPD};
        d.enviar.push_back(kNo[int(p.asunto)]);
        if (si) d.avisos.push_back({texto::SinPartidaEnCurso, 0});
        return d;
    }
    const bool mismaPartida = preguntaPartida_ == numero_ && preguntaMovidas_ == movidas_.size();
    switch (p.asunto) {
        case Asunto::Tablas:
            if (!si || !abierta_ || !mismaPartida || esperaVeredicto_) {
                d.enviar.push_back(tvp::palabra::TablasCancelado);
                return d;
            }
            if (Segundo()) {
                hechos_.aceptoTablas = true;
                d.enviar.push_back(tvp::palabra::TablasAceptadas);
                Cerrar(d, Causa::Tablas, ahora, true);
                EsperarVeredicto(ahora);
                return d;
            }
            if (!Juez()) d.enviar.push_back(tvp::palabra::TablasAceptadas);
            if (UltimoSegundoRival(ahora)) {
                Aplazar(d, true, Anotacion::Tablas, Causa::Tablas, ahora);
                return d;
            }
            Decidir(d, turno::Nadie, Causa::Tablas, ahora);
            // A judge's Yes is its verdict; the second's offer is answered all the same.
            if (Juez()) d.enviar.push_back(tvp::palabra::TablasAceptadas);
            return d;
        case Asunto::Retroceso:
            if (!si || !RetrocesoPosible() || !mismaPartida) {
                d.enviar.push_back(tvp::palabra::RetrocesoCancelado);
                return d;
            }
            d.enviar.push_back(tvp::palabra::RetrocesoAceptado);
            movidas_.pop_back();
            turno_ = Otro(miColor_);
            Correr(turno_, ahora);
            d.retroceder = true;
            return d;
        case Asunto::Nuevo:
            if (!si || propuesta_ || esperaVeredicto_ || preguntaPartida_ != numero_ ||
                intercambio_ != Espera::Ninguna) {
                d.enviar.push_back(tvp::palabra::NuevoCancelado);
                return d;
            }
            if (abierta_ && Segundo()) {
                // The judge ends the game that runs; the new one begins at its word.
                d.enviar.push_back(tvp::palabra::NuevoAceptado);
                hechos_.nuevo = true;
                Cerrar(d, Causa::Nuevo, ahora);
                aceptada_ = p.propuesta;
                EsperarVeredicto(ahora);
                return d;
            }
            if (abierta_ && Juez()) Decidir(d, -1, Causa::Nuevo, ahora);
            d.enviar.push_back(tvp::palabra::NuevoAceptado);
            if (UltimoSegundoRival(ahora)) {
                Aplazar(d, true, Anotacion::Nada, Causa::Nuevo, ahora);
                pendiente_.nuevo = true;
            }
            EmpezarPropuesta(d, p.propuesta, false, ahora);
            return d;
        case Asunto::Partida:
        case Asunto::Posicion: {
            const bool posicion = p.asunto == Asunto::Posicion;
            if (!si || propuesta_ || carga_ != 0 || esperaVeredicto_ || preguntaPartida_ != numero_ ||
                intercambio_ != Espera::Ninguna) {
                d.enviar.push_back(posicion ? tvp::palabra::AbrirCanceladoEPD : tvp::palabra::AbrirCancelado);
                return d;
            }
            d.enviar.push_back(posicion ? tvp::palabra::AbrirAceptadoEPD : tvp::palabra::AbrirAceptado);
            if (abierta_ && Segundo()) {
                hechos_.carga = true;
                Cerrar(d, Causa::Carga, ahora);
                cargaAceptada_ = posicion ? 2 : 1;
                EsperarVeredicto(ahora);
                return d;
            }
            if (abierta_ && Juez()) {
                d.enviar.pop_back();
                Decidir(d, -1, Causa::Carga, ahora);
                d.enviar.push_back(posicion ? tvp::palabra::AbrirAceptadoEPD : tvp::palabra::AbrirAceptado);
            } else if (abierta_) {
                Cerrar(d, Causa::Carga, ahora);
            }
            intercambio_ = posicion ? Espera::Posicion : Espera::Partida;
            progreso_ = ahora;
            d.carga = posicion ? Carga::EsperarPosicion : Carga::EsperarPartida;
            return d;
        }
    }
    return d;
}

// ---- Roads of the forms' own ------------------------------------------------------

Decision PartidaRed::Abandonar(std::int64_t ahora) {
    Decision d;
    if (abierta_ && Juez()) {
        // The second still plays it: it is told the game ended without a result, as
        // for the link (it agreed to no exchange, and books nothing on any other).
        Decidir(d, -1, Causa::Enlace, ahora);
    } else if (abierta_) {
        // The peer still plays it: this side's proposal or exchange goes on waiting
        // for its answer, and a judge's verdict on the game is taken when it comes.
        if (Segundo()) Dejar();
        Cerrar(d, Causa::Carga, ahora, true);
    }
    d.terminada = false;
    return d;
}

bool PartidaRed::CorrienteSinPedir() const {
    if (forma_ == FormaPar::Antigua) return true;
    if (esperaVeredicto_) return cargaAceptada_ == 1;
    return !abierta_;
}

// A second's game left before the judge's verdict on it came.
void PartidaRed::Dejar() {
    abandonada_ = numero_;
    dejada_ = {tipo_, miColor_, turno::Blancas, 0, 0};
    hechosDejada_ = hechos_;
}

Decision PartidaRed::CargaAceptada(bool posicion, std::int64_t ahora) {
    Decision d;
    hechos_.carga = true;
    if (Segundo() && esperaVeredicto_ && cargaAceptada_ == 1) {
        // The judge's game file this side agreed to came before the verdict: the game
        // is over by it here, and the verdict is still taken when it comes.
        Dejar();
        esperaVeredicto_ = false;
        cargaAceptada_ = 0;
    } else if (Segundo() && abierta_) {
        Dejar();
    }
    if (abierta_) Cerrar(d, Causa::Carga, ahora);
    d.terminada = false;
    // A game file so agreed to is told at its "TVP Iniciar": its stream runs.
    intercambio_ = posicion ? Espera::Posicion : Espera::Corriente;
    progreso_ = ahora;
    return d;
}

void PartidaRed::Sondear(Decision& d, std::int64_t ahora) {
    ultimaSonda_ = ahora;
    ++sondasCallado_;
    ++sondasEspera_;
    d.enviar.push_back(tvp::palabra::Ping);
}

// ---- Time ---------------------------------------------------------------------------

Decision PartidaRed::Tick(std::int64_t ahora) {
    Decision d;
    if (abierta_ && tipo_ == tipo_partida::Tipo::Puntuable && corre_ != turno::Nadie && Ms(corre_, ahora) <= kBandera) {
        if (corre_ == miColor_) {
            CaidaPropia(d, ahora);
        } else if (!caidaRival_) {
            // The peer's clock ran out as counted here: its own word decides.
            caidaRival_ = true;
            caidaDesde_ = ultimaSonda_ = ahora;
            sondaEnviada_ = false;
            sondasEspera_ = 0;
        }
    }
    const bool esperando = caidaRival_ || esperaVeredicto_ || esperaEco_ || pendiente_.activo;
    if (enlazado_ && esperando) {
        const std::int64_t desde = caidaRival_        ? caidaDesde_
                                   : esperaVeredicto_ ? esperaDesde_
                                   : esperaEco_       ? ecoDesde_
                                                      : pendiente_.desde;
        const std::int64_t llegada = ultimaLlegada_ > desde ? ultimaLlegada_ : desde;
        // Silence, or a wait without end, counts only over probes that went out in it:
        // a jump of the clock alone (a machine that slept) ends nothing.
        const bool callado = ahora - llegada >= kSilencioMs && sondasCallado_ >= kSondasCallado;
        const bool largo = ahora - desde >= kEsperaMaximaMs && sondasEspera_ >= kSondasEspera;
        if (callado || largo) {
            const bool nada =
                esperaEco_ && !abierta_ && !esperaVeredicto_ && !caidaRival_ && ecoAnotar_ == Anotacion::Nada;
            if (nada) {
                // Nothing is left to book: the link just closes.
                esperaEco_ = false;
                d.cerrarEnlace = true;
            } else {
                // The peer answered the probes but never gave the word: the result
                // is left unconfirmed, and said so.
                SinRespuesta(d, ahora, !callado);
            }
        } else if (caidaRival_ && forma_ == FormaPar::Antigua && !sondaEnviada_) {
            // The old form: the peer's move or word may be on its way a while yet.
            if (ahora - caidaDesde_ >= kGraciaBanderaMs) {
                sondaEnviada_ = true;
                pingsAntesSonda_ = pingsSalidos_;
                Sondear(d, ahora);
            }
        } else if (ahora - ultimaSonda_ >= kSondeoMs) {
            Sondear(d, ahora);
        }
    }
    if (intercambio_ != Espera::Ninguna && ahora - progreso_ >= kIntercambioMs) {
        intercambio_ = Espera::Ninguna;
        d.carga = Carga::Abandonada;
        d.avisos.push_back({texto::NadaCargado, 0});
    }
    d.relojes = RelojesEn(ahora);
    return d;
}

}  // namespace red
