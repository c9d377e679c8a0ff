#include "simulacion.h"

#include "enlace.h"
#include "modelo.h"

#include "gramatica.h"
#include "network/PalabrasTabla.h"
#include "rules/textos.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <queue>
#include <string_view>

namespace red_sim {
namespace {

using red::Anotacion;
using red::Decision;

constexpr std::int64_t kEsperaMaxima = 90000;  // no wait of a copy may last longer
constexpr long kMinutosMaximos = 5;            // the longest rated game proposed
// After the players stop every game ends by then: the mover's clock runs out, and the
// waits that follow.
constexpr std::int64_t kDesague = 260000 + kMinutosMaximos * 60000;

std::string F(const char* formato, ...) {
    char b[512];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(b, sizeof b, formato, a);
    va_end(a);
    return b;
}

namespace palabra = tvp::palabra;
namespace corriente = tvp::corriente;

// A message: its word, and its fields after a blank when it has them.
std::string Mensaje(const char* palabra, const std::string& campos = {}) {
    return campos.empty() ? std::string(palabra) : std::string(palabra) + ' ' + campos;
}
// A line of a streamed game file: "TVP " its part, and its field.
std::string Tvp(const char* parte, const std::string& campo = {}) {
    return Mensaje(palabra::Tvp, Mensaje(parte, campo));
}
// The message begins with the word.
bool Empieza(const std::string& m, const char* palabra) { return m.rfind(palabra, 0) == 0; }

// A game taken by agreement (a game file, a position): this side's colour, the kind,
// White to move, a minute on each clock when rated.
red::Inicio InicioDeCarga(int color, bool puntuable) {
    red::Inicio ini;
    ini.tipo = puntuable ? tipo_partida::Tipo::Puntuable : tipo_partida::Tipo::Amistosa;
    ini.miColor = color;
    ini.aMover = turno::Blancas;
    if (puntuable) ini.msBlancas = ini.msNegras = 60000;
    return ini;
}

const char* Nombre(int copia) { return copia == 0 ? "A" : "B"; }
const char* Lado(int lado) { return lado == turno::Blancas ? "White" : lado == turno::Negras ? "Black" : "none"; }
const char* TextoAnotacion(Anotacion a) {
    switch (a) {
        case Anotacion::Victoria: return "win";
        case Anotacion::Derrota: return "loss";
        case Anotacion::Tablas: return "draw";
        default: return "nothing";
    }
}
const char* TextoCausa(red::Causa c) {
    static const char* const n[] = {"-", "time", "resign", "draw", "mate", "stalemate", "new game", "load", "link"};
    return n[int(c)];
}

enum class Que { Tick, Entrega, Jugar, Pedir, Responder, CorteSistema, Corriente, Hostigar };

enum class Pedido { Tablas, Retroceso, Nuevo, Rendirse, Partida, Lista, ListaIlegible };
const char* TextoPedido(Pedido p) {
    static const char* const n[] = {"offers a draw",
                                    "asks to take back",
                                    "proposes a new game",
                                    "resigns",
                                    "asks to send a game file",
                                    "asks to send a position",
                                    "asks to send an unreadable position list"};
    return n[int(p)];
}

struct Suceso {
    std::int64_t t;
    std::uint64_t orden;
    Que que;
    int copia;
    std::int64_t a, b, n;
    bool operator>(const Suceso& o) const { return t != o.t ? t > o.t : orden > o.orden; }
};

// A game as one copy had it.
struct Juego {
    tipo_partida::Tipo tipo = tipo_partida::Tipo::Ninguna;
    int color = turno::Nadie;
    bool terminado = false;
    std::vector<Anotacion> anotaciones;
    // What truly happened in it on this copy's side, which a booking must rest on: this
    // player resigned, its own clock ran out, it mated or stalemated on the board, it
    // said Yes to a draw offer, it offered a draw.
    bool rindio = false, agotado = false, mateDado = false, ahogado = false, dijoTablas = false, ofrecioTablas = false;
    // With a hostile peer, what this copy saw of the peer: its resignation, its word on
    // its own flag or its clock run out as counted here, its mate on this board.
    bool rivalRindio = false, rivalAgotado = false, mateRecibido = false;
};

struct Copia {
    std::unique_ptr<Modelo> m;
    std::vector<Juego> juegos;
    bool cerrado = false;       // this copy's end of the link is closed
    std::int64_t ficha = 0;     // counts the times this side got the move
    bool jugadaPuesta = false;  // a move is scheduled for the current turn
    std::int64_t esperaDesde = -1;
    bool esperaAvisada = false;
    // This side's requests are refused as waiting for the answer to an earlier one
    // (text 81) since then.
    std::int64_t rehusadaDesde = -1;
    bool rehusadaAvisada = false;
    red::Carga carga = red::Carga::Ninguna;  // the exchange as this copy's form runs it
    bool corrientePuntuable = false;         // the game file streamed to this side is rated
    std::int64_t cargas = 0;                 // counts the exchanges this copy's form began
};

class Sim {
public:
    Sim(std::uint64_t semilla, const Opciones& o) : az_(semilla), op_(o) {
        const bool anteriores = o.pareja == Pareja::Anteriores;
        const bool mixta = o.pareja == Pareja::Mixta || o.pareja == Pareja::Primera;
        c_[0].m = anteriores ? ReglasAnteriores() : ModeloPartidaRed();
        c_[1].m = anteriores || mixta ? ReglasAnteriores() : ModeloPartidaRed();
    }
    Resultado Correr();

private:
    Azar az_;
    Opciones op_;
    Enlace enlace_;
    Copia c_[2];
    std::priority_queue<Suceso, std::vector<Suceso>, std::greater<Suceso>> q_;
    std::uint64_t orden_ = 0;
    std::int64_t ahora_ = 0;
    std::int64_t finAcciones_ = 0;
    int objetivo_ = 1;  // games to begin
    bool primeraPropuesta_ = true;
    bool nuevoPuesto_ = false;           // a new game is planned while no game runs
    bool ilegible_[2] = {false, false};  // the list the player opens cannot be read
    Resultado r_;

    void Poner(std::int64_t t, Que que, int copia, std::int64_t a = 0, std::int64_t b = 0, std::int64_t n = 0) {
        q_.push({t, orden_++, que, copia, a, b, n});
    }
    void Traza(const std::string& s) {
        if (op_.traza) r_.traza.push_back(F("%9.3f ", double(ahora_) / 1000.0) + s);
    }
    // `justificacion`: a booking nothing gives; with a hostile peer the only check, on
    // the honest copy alone.
    void Hallazgo(const std::string& s, bool justificacion = false) {
        if (Hostil() && !justificacion) {
            Traza("(with a hostile peer, not held) " + s);
            return;
        }
        r_.hallazgos.push_back(F("at %.3f s: ", double(ahora_) / 1000.0) + s);
        Traza("FINDING: " + s);
    }
    std::string Estado(int i) const;
    bool EnAcciones() const { return ahora_ < finAcciones_; }
    int Partidas() const { return int(std::max(c_[0].juegos.size(), c_[1].juegos.size())); }
    // The copy is of an older form than the model's (it never says "Veredictos").
    bool Antigua(int i) const {
        return op_.pareja == Pareja::Antigua || op_.pareja == Pareja::Anteriores ||
               (i == 1 && op_.pareja != Pareja::Nueva && op_.pareja != Pareja::Hostil);
    }
    // One copy sends, besides its model's messages, well-formed words at random.
    bool Hostil() const { return hostil_ >= 0; }
    int hostil_ = -1;
    std::mt19937_64 gramatica_;
    std::string ultimoFin_[2];  // the last verdict or echo each copy sent
    void Hostigar();

    void Preparar();
    void Mandar(int i, const std::string& texto, int fin = -1);
    void Cerrar(int i);
    void Aplicar(int i, const Decision& d, const std::string& evento, int fin = -1);
    void Contar(int i, const Decision& d);
    void Empezo(int i, const red::Inicio& inicio);
    void Anotar(int i, Anotacion a);
    void Planear(int i);
    void PlanearPedido(int i, std::int64_t cuando);
    void Procesar(const Suceso& s);
    void Recibir(int i, const Envio& e);
    void Pedir(int i, Pedido p);
    void Corriente(int i, std::int64_t paso, std::int64_t corta, std::int64_t n);
    void Vigilar(int i);
    void Observar(int i);
    // The facts of the game this copy has on (its last one begun).
    Juego& Hecho(int i) {
        static Juego ninguno;
        return c_[i].juegos.empty() ? (ninguno = Juego()) : c_[i].juegos.back();
    }
    void Justificar(size_t k);
    bool Quieto() const;
    void Juzgar();
};

std::string Sim::Estado(int i) const {
    const Modelo& m = *c_[i].m;
    const red::Relojes r = m.RelojesEn(ahora_);
    return F("[%s game %ld %s%s, %s to move, clocks %s %s%s]", Lado(m.MiColor()), m.NumeroPartida(),
             m.EnPartida()                             ? "on"
             : m.Tipo() == tipo_partida::Tipo::Ninguna ? "none"
                                                       : "ended",
             m.Cerrada() ? ", closed" : "", Lado(m.Turno()), red::PartidaRed::TextoReloj(r.msBlancas).c_str(),
             red::PartidaRed::TextoReloj(r.msNegras).c_str(), c_[i].cerrado ? ", link closed here" : "");
}

void Sim::Preparar() {
    // The link: each way a delay from loopback to a slow relay, with jitter.
    for (Sentido& s : enlace_.sentidos) {
        s.retardo = az_.Prob(0.4) ? az_.Entre(0, 5) : az_.Entre(5, 400);
        s.vaiven = az_.Prob(0.3) ? 0 : az_.Entre(1, 300);
    }
    finAcciones_ = az_.Entre(60000, 300000);
    objetivo_ = int(az_.Entre(1, 3));
    const int fallo = int(az_.Entre(0, 99));
    std::string falla = "clean link";
    if (fallo < 40) {
        // Stalls of 1-25 s, one way or both.
        const int n = int(az_.Entre(1, 3));
        std::int64_t desde = 0;
        falla = "stalls:";
        for (int k = 0; k < n; ++k) {
            desde += az_.Entre(2000, finAcciones_ / n + 20000);
            const std::int64_t hasta = desde + az_.Entre(1000, 25000);
            const int cual = int(az_.Entre(0, 2));  // 0, 1 one way; 2 both
            for (int s = 0; s < 2; ++s)
                if (cual == 2 || cual == s) enlace_.sentidos[s].paradas.push_back({desde, hasta});
            falla += F(" %.1f-%.1f s %s", double(desde) / 1000, double(hasta) / 1000,
                       cual == 2   ? "both ways"
                       : cual == 0 ? "A to B"
                                   : "B to A");
            desde = hasta;
        }
    } else if (fallo < 55) {
        // Down, both ways, and back 8-25 s later.
        const std::int64_t desde = az_.Entre(3000, finAcciones_), hasta = desde + az_.Entre(8000, 25000);
        for (Sentido& s : enlace_.sentidos) s.paradas.push_back({desde, hasta});
        falla = F("down %.1f-%.1f s and back", double(desde) / 1000, double(hasta) / 1000);
    } else if (fallo < 75) {
        enlace_.muerte = az_.Entre(3000, finAcciones_);
        falla = F("dies for good at %.1f s", double(enlace_.muerte) / 1000);
        // The system may tell a copy, much later, that its link failed.
        for (int i = 0; i < 2; ++i)
            if (az_.Prob(0.5)) {
                const std::int64_t t = enlace_.muerte + az_.Entre(10000, 120000);
                Poner(t, Que::CorteSistema, i);
                falla += F(", %s told at %.1f s", Nombre(i), double(t) / 1000);
            }
    }
    r_.resumen = F("A listens, B connects; delays A to B %lld+%lld ms, B to A %lld+%lld ms; %s; players stop at %.1f s",
                   (long long)enlace_.sentidos[0].retardo, (long long)enlace_.sentidos[0].vaiven,
                   (long long)enlace_.sentidos[1].retardo, (long long)enlace_.sentidos[1].vaiven, falla.c_str(),
                   double(finAcciones_) / 1000);
}

void Sim::Mandar(int i, const std::string& texto, int fin) {
    if (Empieza(texto, palabra::Fin)) ultimoFin_[i] = texto;
    if (c_[i].cerrado) {
        Traza(F("%s: not sent, its link is closed: %s", Nombre(i), texto.c_str()));
        return;
    }
    Envio e;
    e.texto = texto;
    // A peer of the older form announces itself so; one of the earliest, as a later
    // version: the version never tells the form.
    if (Empieza(texto, palabra::VersionTV) && Antigua(i))
        e.texto = Mensaje(palabra::VersionTV, op_.pareja == Pareja::Primera ? "1.60 beta" : "1.55");
    // The earliest copies have no word for a fallen flag.
    if (i == 1 && op_.pareja == Pareja::Primera && Empieza(texto, palabra::Bandera)) {
        Traza(F("%s: not sent, the earliest copies have no such word: %s", Nombre(i), texto.c_str()));
        return;
    }
    e.fin = fin;
    if (texto == palabra::Ping) c_[i].m->PingSalio();
    const std::int64_t llegada = enlace_.Enviar(i, ahora_, std::move(e), az_);
    if (llegada == kNunca) {
        Traza(F("%s -> lost: %s", Nombre(i), texto.c_str()));
        return;
    }
    Traza(F("%s -> %s (arrives %.3f)", Nombre(i), texto.c_str(), double(llegada) / 1000));
    Poner(llegada, Que::Entrega, 1 - i);
}

void Sim::Cerrar(int i) {
    if (c_[i].cerrado) return;
    Envio e;
    e.cierre = true;
    const std::int64_t llegada = enlace_.Enviar(i, ahora_, std::move(e), az_);
    if (llegada != kNunca) Poner(llegada, Que::Entrega, 1 - i);
    c_[i].cerrado = true;
    Traza(F("%s closes the link", Nombre(i)));
    Aplicar(i, c_[i].m->Desenlazar(ahora_), "link gone");
}

void Sim::Empezo(int i, const red::Inicio& inicio) {
    ++(inicio.tipo == tipo_partida::Tipo::Puntuable ? r_.cobertura.puntuables : r_.cobertura.amistosas);
    Juego j;
    j.tipo = inicio.tipo;
    j.color = inicio.miColor;
    c_[i].juegos.push_back(j);
    Traza(F("%s: game %zu begins here, %s, playing %s", Nombre(i), c_[i].juegos.size(),
            inicio.tipo == tipo_partida::Tipo::Puntuable ? "rated" : "friendly", Lado(inicio.miColor)));
}

void Sim::Anotar(int i, Anotacion a) {
    Copia& c = c_[i];
    ++r_.anotadas;
    // A booking belongs to the last game that ended here.
    for (auto j = c.juegos.rbegin(); j != c.juegos.rend(); ++j)
        if (j->terminado) {
            j->anotaciones.push_back(a);
            Traza(F("%s BOOKS a %s for game %zu", Nombre(i), TextoAnotacion(a), size_t(c.juegos.rend() - j)));
            return;
        }
    Hallazgo(F("%s books a %s with no game ended here", Nombre(i), TextoAnotacion(a)));
}

void Sim::Aplicar(int i, const Decision& d, const std::string& evento, int fin) {
    Copia& c = c_[i];
    if (op_.traza) {
        std::string s = F("%s %s", Nombre(i), evento.c_str());
        if (d.terminada) s += F(" | ends: %s, result %d", TextoCausa(d.causa), d.ganador);
        if (d.pregunta) s += F(" | asks the player (%d, id %ld)", int(d.pregunta->asunto), d.pregunta->id);
        if (d.carga != red::Carga::Ninguna) s += F(" | exchange %d", int(d.carga));
        if (d.retroceder) s += " | takes back";
        for (const red::Aviso& a : d.avisos) s += F(" | text %d", a.texto);
        s += ' ';
        s += Estado(i);
        Traza(s);
    }
    if (d.errorProtocolo) Hallazgo(F("%s takes the peer's message as a break of the protocol", Nombre(i)));
    Contar(i, d);
    for (const std::string& m : d.enviar) Mandar(i, m, Empieza(m, palabra::Movimiento) ? fin : -1);
    if (d.empezar) Empezo(i, *d.empezar);
    if (d.terminada && !c.juegos.empty()) c.juegos.back().terminado = true;
    // Something moved on: a refusal that follows belongs to a new wait.
    if (d.empezar || d.terminada || d.carga != red::Carga::Ninguna) c.rehusadaDesde = -1;
    if (d.anotar != Anotacion::Nada) Anotar(i, d.anotar);
    if (d.carga != red::Carga::Ninguna) {
        c.carga = d.carga;
        if (d.carga == red::Carga::EnviarPartida || d.carga == red::Carga::AbrirLista)
            Poner(ahora_ + az_.Entre(20, 600), Que::Corriente, i, 0, az_.Prob(0.15) ? az_.Entre(1, 3) : 99, ++c.cargas);
    }
    if (d.pregunta) {
        const bool si = primeraPropuesta_ || (EnAcciones() && az_.Prob(0.7));
        primeraPropuesta_ = false;
        Poner(ahora_ + az_.Entre(150, 2500), Que::Responder, i, d.pregunta->id, si, int(d.pregunta->asunto));
    }
    // A break of the protocol cuts the link, as the form does.
    if (d.cerrarEnlace || d.errorProtocolo) Cerrar(i);
}

// What a decision reached, for the run's counts.
void Sim::Contar(int i, const Decision& d) {
    Cobertura& k = r_.cobertura;
    if (d.terminada) ++k.fines[int(d.causa)];
    for (const red::Aviso& a : d.avisos) {
        if (a.texto == texto::NadaCargado) ++k.texto55;
        if (a.texto == texto::EspereRespuesta) ++k.texto81;
        if (a.texto == texto::SilencioRival) ++k.texto118;
        if (a.texto == texto::ResultadoNoVisto) ++k.texto119;
        if (a.texto == texto::SinConfirmar) ++k.texto120;
    }
    // The judge's verdicts: "Fin <n> <result> <cause>" from the listening copy.
    if (i != 0) return;
    for (const std::string& m : d.enviar) {
        if (!Empieza(m, palabra::Fin)) continue;
        const std::string_view causa = std::string_view(m).substr(m.rfind(' ') + 1);
        for (size_t c = 0; c < tvp::kCausas.size(); ++c)
            if (causa == tvp::kCausas[c]) ++k.veredictos[c + 1];
    }
}

// The local player's move: planned as the move comes to this side.
void Sim::Planear(int i) {
    Copia& c = c_[i];
    const Modelo& m = *c.m;
    const bool puede = m.EnPartida() && m.MiColor() != turno::Nadie && m.Turno() == m.MiColor();
    if (!puede) {
        if (c.jugadaPuesta) ++c.ficha;
        c.jugadaPuesta = false;
        return;
    }
    if (c.jugadaPuesta || !EnAcciones()) return;
    c.jugadaPuesta = true;
    const red::Relojes r = m.RelojesEn(ahora_);
    const std::int64_t resto = m.MiColor() == turno::Blancas ? r.msBlancas : r.msNegras;
    const bool puntuable = m.Tipo() == tipo_partida::Tipo::Puntuable;
    std::int64_t espera = -1;  // none: the player lets its flag fall
    const int x = int(az_.Entre(0, 99));
    if (!puntuable)
        espera = az_.Entre(100, 3000);
    else if (x < 30)
        espera = az_.Entre(20, 1500);  // a quick move
    else if (x < 42)
        espera = std::max<std::int64_t>(20, resto - az_.Entre(2500, 9000));  // thinks long
    else if (x < 92)
        espera = std::max<std::int64_t>(10, resto + az_.Entre(-2000, 1100));  // in the last two seconds
    if (espera >= 0) Poner(ahora_ + espera, Que::Jugar, i, c.ficha);
    // Requests of either player, most of them in the last two seconds of the mover's clock.
    if (!az_.Prob(0.35)) return;
    std::int64_t cuando = az_.Entre(0, std::max<std::int64_t>(espera, 1000));
    if (puntuable && az_.Prob(0.75)) cuando = std::max<std::int64_t>(0, resto + az_.Entre(-2000, 300));
    PlanearPedido(int(az_.Entre(0, 1)), ahora_ + cuando);
}

void Sim::PlanearPedido(int i, std::int64_t cuando) {
    const int x = int(az_.Entre(0, 99));
    const Pedido p = x < 30   ? Pedido::Tablas
                     : x < 45 ? Pedido::Retroceso
                     : x < 65 ? Pedido::Nuevo
                     : x < 75 ? Pedido::Rendirse
                     : x < 85 ? Pedido::Partida
                     : x < 94 ? Pedido::Lista
                              : Pedido::ListaIlegible;
    Poner(cuando, Que::Pedir, i, int(p));
}

void Sim::Pedir(int i, Pedido p) {
    Modelo& m = *c_[i].m;
    if (c_[i].cerrado) return;
    Decision d;
    switch (p) {
        case Pedido::Tablas:
            d = m.OfrecerTablas(ahora_);
            if (!d.enviar.empty()) Hecho(i).ofrecioTablas = true;
            break;
        case Pedido::Retroceso: d = m.PedirRetroceso(ahora_); break;
        case Pedido::Nuevo: {
            // Mostly rated 1-minute games (their ends fall in the last seconds), some
            // longer rated ones and some friendly ones.
            red::Propuesta pr;
            pr.color = int(az_.Entre(1, 2));
            const int x = int(az_.Entre(0, 99));
            pr.tipo = x < 80 ? tipo_partida::Tipo::Puntuable : tipo_partida::Tipo::Amistosa;
            pr.minutos = x < 65 ? 1 : x < 80 ? az_.Entre(2, kMinutosMaximos) : 0;
            d = m.ProponerNuevo(pr, ahora_);
            break;
        }
        case Pedido::Rendirse: {
            const bool enPartida = m.EnPartida();
            d = m.Rendirse(ahora_);
            if (enPartida && (d.terminada || !d.enviar.empty())) Hecho(i).rindio = true;
            break;
        }
        case Pedido::Partida: d = m.PedirCarga(false, ahora_); break;
        case Pedido::Lista:
        case Pedido::ListaIlegible: d = m.PedirCarga(true, ahora_); break;
    }
    // The list the player will open, readable or not, if the peer agrees.
    if ((p == Pedido::Lista || p == Pedido::ListaIlegible) && !d.enviar.empty())
        ilegible_[i] = p == Pedido::ListaIlegible;
    if (p == Pedido::Nuevo || p == Pedido::Partida || p == Pedido::Lista || p == Pedido::ListaIlegible) {
        // A request that waits for its answer must get one, or be given up, in time.
        Copia& c = c_[i];
        bool rehusada = false;
        for (const red::Aviso& a : d.avisos) rehusada |= a.texto == texto::EspereRespuesta;
        if (!rehusada)
            c.rehusadaDesde = -1;
        else if (c.rehusadaDesde < 0)
            c.rehusadaDesde = ahora_;
        else if (!c.rehusadaAvisada && ahora_ - c.rehusadaDesde > kEsperaMaxima && !c_[1 - i].cerrado &&
                 ahora_ < enlace_.muerte) {
            c.rehusadaAvisada = true;
            Hallazgo(F("%s's requests have been refused since %.3f s as waiting for an answer, over a live link %s",
                       Nombre(i), double(c.rehusadaDesde) / 1000, Estado(i).c_str()));
        }
    }
    Aplicar(i, d, TextoPedido(p));
}

// The form's side of an exchange this copy began: the game file's stream, or the
// position list's choice and close. `corta`: the stream stops after that many lines.
void Sim::Corriente(int i, std::int64_t paso, std::int64_t corta, std::int64_t n) {
    Copia& c = c_[i];
    Modelo& m = *c.m;
    // Only the exchange that planned this step, while it lasts.
    if (c.cerrado || paso >= corta || n != c.cargas) return;
    if (c.carga == red::Carga::EnviarPartida) {
        // The game file: this side White, the peer Black; friendly, or rated with the
        // clocks it was saved with.
        const bool puntuable = c.cargas % 2 == 0;
        const std::vector<std::string> lineas = {
            Tvp(corriente::Iniciar),
            Tvp(corriente::Dato,
                tipo_partida::Letra(puntuable ? tipo_partida::Tipo::Puntuable : tipo_partida::Tipo::Amistosa)),
            Tvp(corriente::Dato, std::string(1, tvp::resultado::Blancas)),
            Tvp(corriente::RelojBlancas, "0100"),
            Tvp(corriente::RelojNegras, "0100"),
            Tvp(corriente::Jugada, "5254"),
            Tvp(corriente::Jugada, "5755"),
            Tvp(corriente::Terminado)};
        const std::int64_t total = std::int64_t(lineas.size());
        Mandar(i, lineas[size_t(paso)]);
        Aplicar(i, m.ProgresoCarga(paso + 1 == total, ahora_), "streams a line of its game file");
        if (paso + 1 < total) {
            Poner(ahora_ + az_.Entre(5, 400), Que::Corriente, i, paso + 1, corta, n);
            return;
        }
        c.carga = red::Carga::Ninguna;
        const red::Inicio ini = InicioDeCarga(turno::Blancas, puntuable);
        const Decision d = m.Empezar(ini, ahora_);
        if (!d.empezar) Empezo(i, ini);
        ++r_.cobertura.ficherosEnviados;
        Aplicar(i, d, "has its game file on the board");
        return;
    }
    if (c.carga != red::Carga::AbrirLista) return;
    c.carga = red::Carga::Ninguna;
    if (ilegible_[i]) {
        // Nothing to choose from: the peer leaves the list too.
        Mandar(i, palabra::CancelarEPD);
        Aplicar(i, m.ProgresoCarga(true, ahora_), "cannot read its list");
        return;
    }
    // The position with White to move, this side White ("1B"), as the form sends it; the
    // choice closes the list, and nothing more is said of it.
    Mandar(i, Mensaje(palabra::Epd, "1B rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    Aplicar(i, m.ProgresoCarga(true, ahora_), "sends a position of its list");
    const red::Inicio ini = InicioDeCarga(turno::Blancas, false);
    const Decision d = m.Empezar(ini, ahora_);
    if (!d.empezar) Empezo(i, ini);
    Aplicar(i, d, "has the position on the board");
}

void Sim::Recibir(int i, const Envio& e) {
    Copia& c = c_[i];
    if (c.cerrado) {
        Traza(F("%s: dropped, its link is closed: %s", Nombre(i), e.cierre ? "(close)" : e.texto.c_str()));
        return;
    }
    if (e.cierre) {
        c.cerrado = true;
        Aplicar(i, c.m->Desenlazar(ahora_), "sees the peer close the link");
        return;
    }
    // The peer's colour in this copy's last game, also once its board is closed.
    const int rival = Hecho(i).color == turno::Blancas ? turno::Negras : turno::Blancas;
    for (const char* respuesta :
         {palabra::NuevoAceptado, palabra::NuevoCancelado, palabra::AbrirAceptado, palabra::AbrirCancelado})
        if (Empieza(e.texto, respuesta)) c.rehusadaDesde = -1;
    if (!c.juegos.empty()) {
        Juego& h = Hecho(i);
        h.rivalRindio |= e.texto == palabra::Rendirse;
        // This game's colours, also once it is closed here.
        const bool blancas = h.color == turno::Blancas;
        const std::string mio(1, blancas ? tvp::resultado::Blancas : tvp::resultado::Negras);
        const std::string suyo(1, blancas ? tvp::resultado::Negras : tvp::resultado::Blancas);
        h.rivalAgotado |= e.texto == Mensaje(palabra::Bandera, suyo);
        // A judge's verdict that this side won on its resignation or flag: the peer's
        // word about itself.
        for (const char* causa : {tvp::causa::Abandono, tvp::causa::Tiempo})
            if (Empieza(e.texto, palabra::Fin) && e.texto.ends_with(" " + mio + " " + causa)) h.rivalRindio = true;
    }
    const Decision d = c.m->Recibir(e.texto, ahora_);
    // A verdict the second refused as one its board does not show: between honest
    // copies it closes a link no player expects to lose.
    if (Empieza(e.texto, palabra::Fin) && std::any_of(d.avisos.begin(), d.avisos.end(), [](const red::Aviso& a) {
            return a.texto == texto::ResultadoNoVisto;
        })) {
        ++r_.cobertura.rehusados;
        Hallazgo(F("%s refused the judge's verdict \"%s\" %s", Nombre(i), e.texto.c_str(), Estado(i).c_str()));
    }
    if (d.jugadaRival && e.fin == rival) Hecho(i).mateRecibido = true;
    if (d.jugadaRival && e.fin == turno::Nadie) Hecho(i).ahogado = true;
    Aplicar(i, d, "<- " + e.texto);
    if (d.jugadaRival && e.fin == rival) Aplicar(i, c.m->FinTablero(rival, ahora_), "sees the peer's move mate");
    if (d.jugadaRival && e.fin == turno::Nadie)
        Aplicar(i, c.m->FinTablero(turno::Nadie, ahora_), "sees the peer's move stalemate");
    // The form's side of the peer's exchange: the game or position goes on the board.
    const std::string puntuable = Tvp(corriente::Dato, tipo_partida::Letra(tipo_partida::Tipo::Puntuable));
    const std::string amistosa = Tvp(corriente::Dato, tipo_partida::Letra(tipo_partida::Tipo::Amistosa));
    if (c.carga == red::Carga::EsperarPartida && (e.texto == puntuable || e.texto == amistosa))
        c.corrientePuntuable = e.texto == puntuable;
    const bool partida = c.carga == red::Carga::EsperarPartida && e.texto == Tvp(corriente::Terminado);
    if (partida || (c.carga == red::Carga::EsperarPosicion && Empieza(e.texto, palabra::Epd))) {
        // The peer played White in its game file and sent its position as White.
        const red::Inicio ini = InicioDeCarga(turno::Negras, partida && c.corrientePuntuable);
        c.carga = red::Carga::Ninguna;
        c.corrientePuntuable = false;
        const Decision p = c.m->Empezar(ini, ahora_);
        if (!p.empezar) Empezo(i, ini);
        ++(partida ? r_.cobertura.ficherosRecibidos : r_.cobertura.posiciones);
        Aplicar(i, p, partida ? "has the peer's game file on the board" : "has the peer's position on the board");
    }
}

// The hostile copy sends a message of the peer fuzzer's grammar, naming the honest
// copy's game (its number, the one before or after) or echoing its last verdict.
void Sim::Hostigar() {
    const int honesta = 1 - hostil_;
    const Modelo& m = *c_[honesta].m;
    const bool puntuable = m.EnPartida() && m.Tipo() == tipo_partida::Tipo::Puntuable;
    const std::string t =
        peerfuzz::Mensaje(gramatica_, puntuable ? peerfuzz::Estado::Puntuable : peerfuzz::Estado::Enlazado);
    const long n = m.NumeroPartida();
    std::string texto;
    for (const char ch : t) {
        if (ch == peerfuzz::kNumero)
            texto += std::to_string(n);
        else if (ch == peerfuzz::kNumeroAnterior)
            texto += std::to_string(n - 1);
        else if (ch == peerfuzz::kNumeroSiguiente)
            texto += std::to_string(n + 1);
        else if (ch == peerfuzz::kEco)
            texto +=
                ultimoFin_[honesta].empty()
                    ? Mensaje(palabra::Fin, std::to_string(n) + ' ' + tvp::resultado::Ninguno + ' ' + tvp::causa::Nuevo)
                    : ultimoFin_[honesta];
        else
            texto += ch;
    }
    Traza(F("%s (hostile) sends a word of its own", Nombre(hostil_)));
    Mandar(hostil_, texto);
}

// This player's own clock, which this copy counts, as an event comes: it ran out in
// this game.
void Sim::Observar(int i) {
    const Modelo& m = *c_[i].m;
    if (!m.EnPartida() || m.Tipo() != tipo_partida::Tipo::Puntuable || m.MiColor() == turno::Nadie) return;
    const red::Relojes r = m.RelojesEn(ahora_);
    if ((m.MiColor() == turno::Blancas ? r.msBlancas : r.msNegras) <= 0) Hecho(i).agotado = true;
    if ((m.MiColor() == turno::Blancas ? r.msNegras : r.msBlancas) <= 0) Hecho(i).rivalAgotado = true;
}

void Sim::Vigilar(int i) {
    Copia& c = c_[i];
    const Modelo& m = *c.m;
    bool espera = m.Cerrada();
    if (!espera && m.EnPartida() && m.Tipo() == tipo_partida::Tipo::Puntuable && m.Turno() != turno::Nadie) {
        const red::Relojes r = m.RelojesEn(ahora_);
        espera = (m.Turno() == turno::Blancas ? r.msBlancas : r.msNegras) <= 0;
    }
    if (!espera) {
        c.esperaDesde = -1;
        return;
    }
    if (c.esperaDesde < 0) c.esperaDesde = ahora_;
    if (!c.esperaAvisada && ahora_ - c.esperaDesde > kEsperaMaxima) {
        c.esperaAvisada = true;
        Hallazgo(F("%s has waited since %.3f s (board closed or a clock at zero) %s", Nombre(i),
                   double(c.esperaDesde) / 1000, Estado(i).c_str()));
    }
}

bool Sim::Quieto() const {
    if (EnAcciones()) return false;
    for (const Copia& c : c_)
        if (c.m->Cerrada() || (c.m->EnPartida() && c.m->Tipo() == tipo_partida::Tipo::Puntuable)) return false;
    return enlace_.sentidos[0].cola.empty() && enlace_.sentidos[1].cola.empty();
}

void Sim::Procesar(const Suceso& s) {
    ahora_ = s.t;
    for (int k = 0; k < 2; ++k) Observar(k);
    const int i = s.copia;
    Copia& c = c_[i];
    switch (s.que) {
        case Que::Tick: {
            const Decision d = c.m->Tick(ahora_);
            if (!d.Vacia()) Aplicar(i, d, "clock tick");
            // Now and then the copy is busy for a while and its ticks come late.
            Poner(ahora_ + (az_.Prob(0.003) ? az_.Entre(1000, 4000) : az_.Entre(170, 240)), Que::Tick, i);
            break;
        }
        case Que::Entrega: {
            Envio e;
            if (enlace_.Tomar(1 - i, ahora_, e)) Recibir(i, e);
            break;
        }
        case Que::Jugar: {
            if (s.a != c.ficha || !c.jugadaPuesta || !EnAcciones()) break;
            c.jugadaPuesta = false;
            ++c.ficha;
            if (c.cerrado || !c.m->EnPartida() || c.m->Turno() != c.m->MiColor()) break;
            // Now and then the move mates, or stalemates.
            const int x = int(az_.Entre(0, 999));
            const int color = c.m->MiColor();
            const int fin = x < 20 ? color : x < 28 ? turno::Nadie : -1;
            const std::string jugada = F("%s %d%d%d%d0", palabra::Movimiento, int(az_.Entre(1, 8)),
                                         int(az_.Entre(1, 8)), int(az_.Entre(1, 8)), int(az_.Entre(1, 8)));
            const Decision hecha = c.m->JugadaLocal(jugada, ahora_);
            if (fin >= 0 && !hecha.enviar.empty()) (fin == color ? Hecho(i).mateDado : Hecho(i).ahogado) = true;
            Aplicar(i, hecha, fin < 0 ? "moves" : fin == color ? "moves and mates" : "moves and stalemates", fin);
            if (fin >= 0) Aplicar(i, c.m->FinTablero(fin, ahora_), "ends the game on the board");
            break;
        }
        case Que::Pedir:
            if (Pedido(s.a) == Pedido::Nuevo) nuevoPuesto_ = false;
            if (EnAcciones()) Pedir(i, Pedido(s.a));
            break;
        case Que::Responder: {
            const bool enPartida = c.m->EnPartida();
            const Decision d = c.m->Responder(long(s.a), s.b != 0, ahora_);
            if (enPartida && s.b && red::Asunto(s.n) == red::Asunto::Tablas && !d.enviar.empty())
                Hecho(i).dijoTablas = true;
            Aplicar(i, d, s.b ? "answers Yes" : "answers No");
            break;
        }
        case Que::CorteSistema:
            if (!c.cerrado) {
                c.cerrado = true;
                Aplicar(i, c.m->Desenlazar(ahora_), "is told by the system that its link failed");
            }
            break;
        case Que::Corriente: Corriente(i, s.a, s.b, s.n); break;
        case Que::Hostigar:
            if (!EnAcciones()) break;
            Hostigar();
            Poner(ahora_ + az_.Entre(100, 4000), Que::Hostigar, hostil_);
            break;
    }
    for (int k = 0; k < 2; ++k) {
        Planear(k);
        Vigilar(k);
    }
    // Games keep coming while the players play.
    if (EnAcciones() && Partidas() < objetivo_ && !c_[0].cerrado && !c_[1].cerrado) {
        const bool libre = !c_[0].m->EnPartida() && !c_[1].m->EnPartida() && !c_[0].m->Cerrada() && !c_[1].m->Cerrada();
        if (libre && !nuevoPuesto_) {
            nuevoPuesto_ = true;
            Poner(ahora_ + az_.Entre(300, 5000), Que::Pedir, int(az_.Entre(0, 1)), int(Pedido::Nuevo));
        } else if (!libre) {
            nuevoPuesto_ = false;
        }
    }
}

// Each booking rests on what truly happened in that game: a loss on this player's own
// resignation, its own clock run out or the peer's mate; a win on the peer's; a draw on
// a draw offered and agreed to, or a stalemate.
void Sim::Justificar(size_t k) {
    const Juego* j[2] = {k < c_[0].juegos.size() ? &c_[0].juegos[k] : nullptr,
                         k < c_[1].juegos.size() ? &c_[1].juegos[k] : nullptr};
    auto pierde = [&](int i) { return j[i] && (j[i]->rindio || j[i]->agotado); };
    auto mata = [&](int i) { return j[i] && j[i]->mateDado; };
    const bool ahogado = (j[0] && j[0]->ahogado) || (j[1] && j[1]->ahogado);
    const bool tablas = (j[0] && j[0]->dijoTablas) || (j[1] && j[1]->dijoTablas);
    for (int i = 0; i < 2; ++i) {
        if (!j[i] || j[i]->anotaciones.empty() || i == hostil_) continue;
        const Anotacion a = j[i]->anotaciones.front();
        bool justa = false;
        if (Hostil()) {
            // Only what this copy saw: its own acts and board, and what the peer said of
            // itself (its resignation, its own flag) or its clock counted out here.
            const Juego& h = *j[i];
            if (a == Anotacion::Derrota) justa = h.rindio || h.agotado || h.mateRecibido;
            if (a == Anotacion::Victoria) justa = h.rivalRindio || h.rivalAgotado || h.mateDado;
            if (a == Anotacion::Tablas) justa = h.dijoTablas || h.ofrecioTablas || h.ahogado;
        } else {
            if (a == Anotacion::Derrota) justa = pierde(i) || mata(1 - i);
            if (a == Anotacion::Victoria) justa = pierde(1 - i) || mata(i);
            if (a == Anotacion::Tablas) justa = ahogado || tablas;
        }
        ++r_.cobertura.justificadas;
        if (justa) continue;
        --r_.cobertura.justificadas;
        Hallazgo(F("game %zu: %s booked a %s that nothing in the game gives", k + 1, Nombre(i), TextoAnotacion(a)),
                 true);
    }
}

// The two copies' stories of each game, side by side.
void Sim::Juzgar() {
    for (int i = 0; i < 2; ++i) {
        const Modelo& m = *c_[i].m;
        if (m.Cerrada() || (m.EnPartida() && m.Tipo() == tipo_partida::Tipo::Puntuable))
            Hallazgo(F("%s still waits when everything has stopped %s", Nombre(i), Estado(i).c_str()));
    }
    const bool muerto = enlace_.muerte != kNunca;
    r_.partidas = Partidas();
    for (size_t k = 0; k < size_t(r_.partidas); ++k) Justificar(k);
    for (size_t k = 0; k < size_t(r_.partidas); ++k) {
        const Juego* j[2] = {k < c_[0].juegos.size() ? &c_[0].juegos[k] : nullptr,
                             k < c_[1].juegos.size() ? &c_[1].juegos[k] : nullptr};
        int resultado[2] = {-1, -1};  // the winner as each copy booked it (0 a draw), -1 nothing
        for (int i = 0; i < 2; ++i) {
            if (!j[i] || j[i]->anotaciones.empty()) continue;
            if (j[i]->anotaciones.size() > 1)
                Hallazgo(F("%s booked game %zu %zu times", Nombre(i), k + 1, j[i]->anotaciones.size()));
            const Anotacion a = j[i]->anotaciones.front();
            const int otro = j[i]->color == turno::Blancas ? turno::Negras : turno::Blancas;
            resultado[i] = a == Anotacion::Tablas ? 0 : a == Anotacion::Victoria ? j[i]->color : otro;
            if (j[i]->tipo != tipo_partida::Tipo::Puntuable)
                Hallazgo(F("%s booked a %s for friendly game %zu", Nombre(i), TextoAnotacion(a), k + 1));
        }
        if (j[0] && j[1] && j[0]->tipo == tipo_partida::Tipo::Puntuable && j[0]->color == j[1]->color)
            Hallazgo(F("both copies play %s in game %zu", Lado(j[0]->color), k + 1));
        if (resultado[0] >= 0 && resultado[1] >= 0) {
            if (resultado[0] != resultado[1])
                Hallazgo(F("game %zu: A booked a %s, B a %s", k + 1, TextoAnotacion(j[0]->anotaciones.front()),
                           TextoAnotacion(j[1]->anotaciones.front())));
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (resultado[i] < 0 || resultado[1 - i] >= 0) continue;
            const Anotacion a = j[i]->anotaciones.front();
            // Only a link that never came back may leave a loss or a draw booked alone.
            if (muerto && a != Anotacion::Victoria) continue;
            if (!j[1 - i])
                Hallazgo(F("%s booked a %s for game %zu, which %s never had", Nombre(i), TextoAnotacion(a), k + 1,
                           Nombre(1 - i)));
            else
                Hallazgo(F("game %zu: %s booked a %s, %s nothing", k + 1, Nombre(i), TextoAnotacion(a), Nombre(1 - i)));
        }
    }
}

Resultado Sim::Correr() {
    Preparar();
    if (op_.pareja == Pareja::Hostil) {
        hostil_ = int(az_.Entre(0, 1));
        gramatica_.seed(az_.Sig());
        r_.resumen += F("; %s is hostile", Nombre(hostil_));
        Poner(az_.Entre(100, 3000), Que::Hostigar, hostil_);
    }
    Traza(r_.resumen);
    // As the forms do: the peer's form is old until its version comes; each side sends
    // its own as the link comes up.
    Aplicar(0, c_[0].m->Enlazar(red::Rol::Juez, red::FormaPar::Antigua, 0), "links, listening");
    Aplicar(1, c_[1].m->Enlazar(red::Rol::Segundo, red::FormaPar::Antigua, 0), "links, connecting");
    for (int i = 0; i < 2; ++i) {
        Mandar(i, Mensaje(palabra::VersionTV, "1.56"));
        // Only a copy that ends its games with a judge says so.
        if (!Antigua(i)) Mandar(i, palabra::Veredictos);
    }
    for (int i = 0; i < 2; ++i) Poner(az_.Entre(0, 200), Que::Tick, i);
    nuevoPuesto_ = true;
    Poner(az_.Entre(50, 1500), Que::Pedir, int(az_.Entre(0, 1)), int(Pedido::Nuevo));
    while (!q_.empty()) {
        const Suceso s = q_.top();
        if (s.t > finAcciones_ + kDesague) break;
        q_.pop();
        Procesar(s);
        if (s.que == Que::Tick && Quieto()) break;
    }
    Juzgar();
    return std::move(r_);
}

}  // namespace

const char* NombrePareja(Pareja p) {
    static const char* const n[] = {"new form",
                                    "old form",
                                    "rules before the model",
                                    "the model against the older program",
                                    "the model against one of the earliest copies",
                                    "the model against a hostile peer"};
    return n[int(p)];
}

const char* OpcionPareja(Pareja p) {
    static const char* const n[] = {"", " --old", " --previous", " --mixed", " --earliest", " --hostile"};
    return n[int(p)];
}

void Cobertura::Sumar(const Cobertura& o) {
    puntuables += o.puntuables;
    amistosas += o.amistosas;
    ficherosEnviados += o.ficherosEnviados;
    ficherosRecibidos += o.ficherosRecibidos;
    posiciones += o.posiciones;
    for (int c = 0; c < 9; ++c) {
        fines[c] += o.fines[c];
        veredictos[c] += o.veredictos[c];
    }
    rehusados += o.rehusados;
    texto55 += o.texto55;
    texto81 += o.texto81;
    texto118 += o.texto118;
    texto119 += o.texto119;
    texto120 += o.texto120;
    justificadas += o.justificadas;
}

std::vector<std::string> TextoCobertura(const Cobertura& c, bool hostil, std::vector<std::string>& faltan) {
    std::vector<std::string> l;
    auto contar = [&](const std::string& que, long n, bool debido) {
        if (debido && n == 0) faltan.push_back(que);
        return F("%s %ld", que.c_str(), n);
    };
    l.push_back("games begun: " + contar("rated", c.puntuables, true) + ", " + contar("friendly", c.amistosas, true));
    l.push_back("landed: " + contar("game files on the sender's board", c.ficherosEnviados, true) + ", " +
                contar("game files on the receiver's board", c.ficherosRecibidos, true) + ", " +
                contar("positions", c.posiciones, true));
    std::string fines = "ends by cause:", veredictos = "verdicts by cause:";
    for (int k = 1; k < 9; ++k) {
        const red::Causa causa = red::Causa(k);
        fines += F(" %s,", contar(std::string("end ") + TextoCausa(causa), c.fines[k], true).c_str());
        // The link's end is no verdict of the judge's.
        veredictos += F(
            " %s,",
            contar(std::string("verdict ") + TextoCausa(causa), c.veredictos[k], causa != red::Causa::Enlace).c_str());
    }
    fines.pop_back();
    // A hostile peer's claims must be refused now and then; honest copies need not be.
    veredictos += " " + contar("verdicts refused", c.rehusados, hostil);
    l.push_back(fines);
    l.push_back(veredictos);
    l.push_back("boxes: " + contar("text 55", c.texto55, true) + ", " + contar("text 81", c.texto81, false) + ", " +
                contar("text 118", c.texto118, true) + ", " + contar("text 119", c.texto119, false) + ", " +
                contar("text 120", c.texto120, false));
    l.push_back(contar("bookings justified by what happened", c.justificadas, true));
    return l;
}

Resultado Simular(std::uint64_t semilla, const Opciones& o) {
    Sim s(semilla, o);
    return s.Correr();
}

}  // namespace red_sim
