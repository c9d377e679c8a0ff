#include "ejecucion.h"

#include "entorno.h"

#include "app/CMensaje.h"
#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Geometria.h"
#include "board/Tavorin.h"
#include "files/fEpd.h"
#include "network/Campos.h"
#include "network/Chat.h"
#include "network/Cola.h"
#include "network/Enlace.h"
#include "network/Nuevo.h"
#include "network/Puntuacion.h"
#include "network/Palabras.h"
#include "network/PartidaRed.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "network/Reloj.h"
#include "network/Troceador.h"
#include "platform/FuenteReloj.h"
#include "platform/Sonido.h"
#include "shell/Mdi.h"
#include "shell/Retroceso.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace peerfuzz {

namespace {

std::atomic<std::size_t> g_latido{0};

bool Prob(std::mt19937_64& a, int porMil) { return std::uniform_int_distribution<int>(0, 999)(a) < porMil; }

// A message as a finding quotes it: printable, and short.
std::string Citar(const QByteArray& m) {
    std::string r;
    for (unsigned char c : m.left(80)) {
        if (c >= 32 && c < 127) {
            r += char(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            r += b;
        }
    }
    return m.size() > 80 ? r + "... (" + std::to_string(m.size()) + " bytes)" : r;
}

namespace P = tvp::palabra;
namespace C = tvp::corriente;

// A part of a streamed game file with no field, as it comes ("TVP Iniciar").
QByteArray Corriente(const char* parte) { return tvp::Tvp(parte).toLatin1(); }

// Messages that may end a rated game with a booking.
bool Reserva(const QByteArray& m) {
    return m == P::Rendirse || m == P::TablasAceptadas || m == P::OfrecerTablas || m.startsWith(P::Movimiento) ||
           m.startsWith(P::Bandera);
}

// What the answer to a question of this side sends when it acts on the game.
bool DeLaPregunta(const QString& m) {
    return m == QLatin1String(P::Rendirse) || m == QLatin1String(P::OfrecerTablas) ||
           m.startsWith(QLatin1String(P::AbrirPartida));
}

std::vector<QString> EnCola() {
    std::vector<QString> v;
    for (long i = 1; i <= NumColaEnvio; ++i) v.push_back(ColaEnvio[size_t(i)]);
    return v;
}

// What must not hold back a move of this side in the queue: the answers to requests
// turned down, pings, pongs and chat.
bool NoAntesDeUnaJugada(const QString& m) {
    return m == QLatin1String(P::NuevoCancelado) || m == QLatin1String(P::RetrocesoCancelado) ||
           m == QLatin1String(P::TablasCancelado) || m == tvp::Tvp(C::Error) || m == QLatin1String(P::Ping) ||
           m == QLatin1String(P::Pong) || m.startsWith(QLatin1String(P::Mensaje));
}

// A game message, which keeps its place before a later move: anything but a move, a
// clock report and what must not hold a move back.
bool EsDeJuego(const QString& m) {
    return !NoAntesDeUnaJugada(m) && !m.startsWith(QLatin1String(P::Movimiento)) &&
           !m.startsWith(QLatin1String(P::Time));
}

int LadoDe(const std::string& color) { return color == "Blancas" ? 1 : color == "Negras" ? 2 : 0; }

// The peer's clock ran out as the rules count it, in a rated game, while it is to move.
bool CaidaRival() {
    const auto& m = red::Partida();
    if (!m.EnPartida() || m.Tipo() != tipo_partida::Tipo::Puntuable || m.MiColor() == 0) return false;
    const int rival = 3 - m.MiColor();
    if (m.Turno() != rival) return false;
    const red::Relojes c = m.RelojesEn(red::Ahora());
    return (rival == 1 ? c.msBlancas : c.msNegras) <= -1000;
}

// How often the queue holds the text.
long Veces(const std::vector<QString>& cola, const QString& texto) {
    return long(std::count(cola.begin(), cola.end(), texto));
}

// A verdict as the judge writes it: "Fin <n> <r> <cause>", nothing more, the result
// fitting the cause (a winner, a draw, or none when the game was replaced).
struct Veredicto {
    long n = 0;
    char r = 0;
    bool nuevo = false;  // a new game agreed replaced it
    std::string causa;
};
std::optional<Veredicto> LeerVeredicto(const QByteArray& m) {
    namespace ca = tvp::causa;
    namespace re = tvp::resultado;
    static const std::regex forma(std::string(P::Fin) + " ([1-9][0-9]{0,8}) (([" + re::Blancas + re::Negras + "]) (" +
                                  ca::Tiempo + "|" + ca::Abandono + "|" + ca::Mate + ")|" + re::Tablas + " (" +
                                  ca::Tablas + "|" + ca::Ahogado + ")|" + re::Ninguno + " (" + ca::Nuevo + "|" +
                                  ca::Carga + "|" + ca::Enlace + "))");
    std::cmatch c;
    if (!std::regex_match(m.constData(), m.constData() + m.size(), c, forma)) return std::nullopt;
    const std::string causa = c[4].matched ? c[4].str() : c[5].matched ? c[5].str() : c[6].str();
    return Veredicto{std::stol(c[1].str()), c[2].str()[0], c[6].matched && c[6].str() == tvp::causa::Nuevo, causa};
}

}  // namespace

struct Banco::Foto {
    std::array<std::int32_t, 5> local{};
    std::string tipo, color;
    int turno = 0;
    rules::Tablero casillas{};
    std::size_t plies = 0;
    bool nuevoPendiente = false, retrocesoPendiente = false, partidaDeFichero = false, conectado = false;
    int ultima = 0;  // the colour (1 White, 2 Black) of the last move on the board, 0 none
    // The network game's rules: the game's number, open, closed waiting for a word,
    // the role it plays for this game and the local colour there.
    long numero = 0;
    bool abierta = false, cerrada = false, juez = false, segundo = false, puntuable = false;
    int miColor = 0, cargaEsperada = 0;
    // This side's proposal, and its exchange request (1 a game file, 2 a position), wait
    // for the peer's answer.
    bool propuesta = false;
    int cargaPendiente = 0;
    std::vector<QString> cola;
};

struct Banco::Impl {
    std::unique_ptr<Entorno> entorno;
    std::int64_t reloj = 1'000'000;
    std::mt19937_64* azar = nullptr;
    int siPorMil = 500;
    int respuestaPaso = 0;
    Estado estado = Estado::Enlazado;
    int enlaces = 0;
    // While one message or step runs: a question was answered Yes; the question of a
    // file or position of the peer was.
    bool si = false, siFichero = false;
    // What this side agreed to: a stream of the peer's game file, a position of its
    // EPD list, the rated game on the board.
    bool corriente = false, posicion = false, acordada = false;
    bool empezada = false;  // the stream agreed to has begun
    Foto antes;
    std::vector<Hallazgo> hallazgos;
    QString rutaTvp, rutaEpd;
    rules::Reglas prueba;  // a board of its own for finding legal moves
    // The peer's arrivals the open question of this step waits for, and what they left:
    // whether the game changed meanwhile, the queue and the ranking then.
    const std::vector<std::string>* durante = nullptr;
    bool cambioDurante = false;
    std::vector<QString> colaDurante;
    std::array<std::int32_t, 10> rankingDurante{};
    // The run's link: this side connects; the peer is of the form with verdicts.
    bool segundo = false;
    // Verdicts this side told (as judge) on this link, the last of them; the games
    // booked on it; the last rated game.
    std::set<std::string> fines;
    std::string ultimoFin;
    std::set<long> anotadas;
    std::set<long> puntuables;    // the rated games of the link
    std::set<long> ecos;          // the games whose verdict this side echoed
    std::map<long, int> colores;  // this side's colour in each game of the link
    bool nuevoSi = false;         // this side said Yes to the peer's proposal
    // A peer of the old form: a rated game agreed to closed here unbooked in a last
    // second, its result waiting for the peer's word (its flag, the answer to this
    // side's request, the pong to the probe after this side's Yes).
    bool aplazada = false;
    // The pings that left this side, each with whether the peer's clock had run out
    // here then; the pongs that answered them, in order.
    std::vector<bool> pingsTrasCaida;
    std::size_t pongs = 0;
    // What this side did or saw in each game of the link, as its queue and board
    // show it: the facts a verdict on that game must rest on.
    struct Visto {
        bool bandera = false, abandono = false, ofrecio = false, aceptoTablas = false, nuevo = false, carga = false;
        int tablero = -1;  // the mate's winner (1, 2), 0 a stalemate, -1 none
    };
    std::map<long, Visto> vistos;
};

std::size_t Banco::Latido() { return g_latido.load(); }

Banco::Banco() : d_(std::make_unique<Impl>()) {
    d_->entorno = std::make_unique<Entorno>();
    sonido::Reproductor = [](const QString&) {};
    red::EnPrimerPlano = [] { return true; };
    red::Parpadear = [] {};
    reloj::FijarFuente([this] { return d_->reloj; });
    d_->entorno->Arrancar();
    FicheroIdioma = d_->entorno->Ruta("Español.lng");
    // A game file of this side (1.e4 e5, no clock) and an EPD list of one position.
    d_->rutaTvp = d_->entorno->Ruta("partida.tvp");
    d_->entorno->Escribir("partida.tvp", "0500\r\n0500\r\nA\r\n5254\r\n5755\r\n\r\n");
    d_->rutaEpd = d_->entorno->Ruta("lista.epd");
    d_->entorno->Escribir("lista.epd", "4k3/8/8/8/8/8/8/R3K3 w Q - id Close\r\n");
    ResponderMensaje = [this](const CMensaje& m) {
        return Responder(m.BotonesMensaje, m.DefectoMensaje, m.TextoMensaje);
    };
    // The colour asked when a position is loaded: one of the two letters text 59 offers.
    ResponderTexto = [this](const QString&, const QString&) {
        const QString t = TextosIdioma[59];
        if (t.size() < 4) return QString();
        return QString(t[t.size() - (Prob(*d_->azar, 500) ? 4 : 2)]);
    };
    red::Despachado = [this](const QByteArray& m) { TrasMensaje(m); };
}

Banco::~Banco() {
    red::Despachado = nullptr;
    red::EnPrimerPlano = nullptr;
    red::Parpadear = nullptr;
    sonido::Reproductor = nullptr;
    reloj::FijarFuente({});
}

long Banco::Responder(long botones, long defecto, const QString& texto) {
    (void)defecto;
    if (botones != MB_YESNO) return IDOK;
    if (const auto* durante = d_->durante) {
        // The peer's messages come while the box is open, then it is answered.
        d_->durante = nullptr;
        const long partida = red::Red().partida;
        for (const std::string& m : *durante) {
            VerFines();
            red::Recibir(QByteArray::fromStdString(Sustituir(m)), false);
            Bombear();
        }
        d_->cambioDurante = red::Red().partida != partida;
        d_->colaDurante = EnCola();
        d_->rankingDurante = ::Ranking().RegPuntuacion;
    }
    long r = d_->respuestaPaso;
    if (r == 0) r = Prob(*d_->azar, d_->siPorMil) ? IDYES : IDNO;
    if (traza) std::printf("  box \"%s\": %s\n", texto.left(40).toStdString().c_str(), r == IDYES ? "Yes" : "No");
    if (r == IDYES) {
        d_->si = true;
        if (texto == TextosIdioma[35]) d_->siFichero = true;
    }
    return r;
}

Banco::Foto Banco::Tomar() const {
    Foto f;
    const auto& g = Reglas();
    const auto& r = ::Ranking().RegPuntuacion;
    for (size_t i = 0; i < 5; ++i) f.local[i] = r[i];
    f.tipo = tipo_partida::Letra(g.TipoPartida);
    f.color = g.MiColor;
    f.turno = g.Turno;
    f.casillas = g.Casillas;
    f.plies = g.Jugadas.List1.size();
    f.nuevoPendiente = NuevoPendiente;
    f.retrocesoPendiente = RetrocesoPendiente;
    f.partidaDeFichero = PartidaDeFichero;
    f.conectado = g.Conectado;
    const auto& m = red::Partida();
    f.numero = m.NumeroPartida();
    f.abierta = m.EnPartida();
    f.cerrada = m.Cerrada();
    f.juez = m.MiRol() == red::Rol::Juez && m.Forma() == red::FormaPar::Nueva;
    f.segundo = m.MiRol() == red::Rol::Segundo && m.Forma() == red::FormaPar::Nueva;
    f.puntuable = m.Tipo() == tipo_partida::Tipo::Puntuable;
    f.miColor = m.MiColor();
    f.cargaEsperada = m.CargaEsperada();
    f.propuesta = m.PropuestaPendiente();
    f.cargaPendiente = m.CargaPendiente();
    f.cola = EnCola();
    if (!g.Jugadas.List1.empty())
        if (const auto jugada = retroceso::Leer(g.Jugadas.List1.back())) {
            const int pieza = g.Casillas[size_t(jugada->x2)][size_t(jugada->y2)];
            f.ultima = rules::EsBlanca(pieza) ? 1 : rules::EsNegra(pieza) ? 2 : 0;
        }
    return f;
}

void Banco::Hallar(const std::string& tipo, const std::string& detalle) { d_->hallazgos.push_back({tipo, detalle}); }

// A fresh link, as a connection makes it, with a fresh ranking.
void Banco::Enlazar() {
    auto& g = Reglas();
    auto& r = red::Red();
    auto& t = ::Tavorin();
    if (g.Conectado) ::Enlace().ConexionCerrada();
    t.SendTvp->stop();
    t.TimerRetrasoTVP->stop();
    if (::fEpd().Visible()) ::fEpd().Unload();
    cola::Vaciar(ColaEnvio, NumColaEnvio);
    NuevoPendiente = RetrocesoPendiente = PartidaDeFichero = PosicionPreparada = false;
    FicheroPendiente.clear();
    SinPartida();
    ::Reloj().Parar();
    // A fresh ranking, written only when the file holds another (a write waits for the disk).
    ::Ranking().RegPuntuacion = puntuacion::kRegistroNuevo;
    if (d_->entorno->Contenido("Puntuacion.dat") != puntuacion::Bytes(puntuacion::kRegistroNuevo))
        ::Ranking().GrabarPuntuacion();
    r.ConexionServidor = !d_->segundo;
    r.ConexionCliente = d_->segundo;
    g.Conectado = true;
    ::Enlace().AlConectar();
    ::Enlace().Timer2->stop();
    d_->corriente = d_->empezada = d_->posicion = d_->acordada = false;
    d_->fines.clear();
    d_->ultimoFin.clear();
    d_->anotadas.clear();
    d_->puntuables.clear();
    d_->ecos.clear();
    d_->colores.clear();
    d_->nuevoSi = false;
    d_->aplazada = false;
    d_->pingsTrasCaida.clear();
    d_->pongs = 0;
    d_->vistos.clear();
    d_->antes = Tomar();
}

// What this side said or its board showed about game `a.numero` between two states.
void Banco::Apuntar(const Foto& a, const Foto& b, const QByteArray* m) {
    auto& v = d_->vistos[a.numero];
    auto dijo = [&](const QString& t) { return Veces(b.cola, t) > Veces(a.cola, t); };
    // (What goes out while the rules hold no open game is about none of theirs.)
    if (a.abierta && (dijo(tvp::TextoBandera(1)) || dijo(tvp::TextoBandera(2)))) v.bandera = true;
    if (a.abierta && dijo(P::Rendirse)) v.abandono = true;
    if (a.abierta && dijo(P::OfrecerTablas)) v.ofrecio = true;
    if (a.abierta && dijo(P::TablasAceptadas)) v.aceptoTablas = true;
    // (A new game or an exchange agreed while no game of theirs is open or waits for
    // its end replaces none.)
    const bool juego = a.abierta || a.cerrada;
    if (juego && dijo(P::NuevoAceptado)) v.nuevo = true;
    if (juego &&
        (dijo(P::AbrirAceptado) || dijo(P::AbrirAceptadoEPD) || dijo(P::AbrirPartida) || dijo(P::AbrirPartidaEPD)))
        v.carga = true;
    for (const QString& q : b.cola)
        if (juego && q.startsWith(QLatin1String(P::NuevoJuego)) && Veces(b.cola, q) > Veces(a.cola, q)) v.nuevo = true;
    if (m && *m == P::TablasCancelado) v.ofrecio = false;
    // A proposal or an exchange of this side's that the peer refused replaces nothing.
    if (m && *m == P::NuevoCancelado && a.propuesta && !b.propuesta) v.nuevo = false;
    if (m && (*m == P::AbrirCancelado || *m == P::AbrirCanceladoEPD) && a.cargaPendiente && !b.cargaPendiente)
        v.carga = false;
    if (juego && m && *m == Corriente(C::Iniciar) && d_->siFichero) v.carga = true;
    // A proposal or an exchange request of this side that still waits when a game
    // begins may be agreed during that game.
    if (b.numero != a.numero) {
        auto& w = d_->vistos[b.numero];
        w.nuevo = w.nuevo || b.propuesta;
        w.carga = w.carga || b.cargaPendiente != 0;
    }
    // (A board closed for the judge's verdict still plays the peer's move that crossed
    // the close.)
    const bool enEspera = a.cerrada && a.cargaEsperada == 0;
    if (a.casillas != b.casillas && b.ultima != 0 && (a.abierta || enEspera) && !b.abierta)
        if (const int f = FinDelTablero(b.ultima); f >= 0) v.tablero = f == 1 ? b.ultima : 0;
}

// A rated game agreed to with a peer of the old form closed here unbooked (or was
// replaced): its booking may follow at the peer's word.
void Banco::Aplazada(const Foto& a, const Foto& b) {
    if (!a.juez && !a.segundo && a.tipo == "R" && b.local == a.local && (b.tipo.empty() || b.numero != a.numero))
        d_->aplazada = true;
}

// A verdict on game `v.n` fits what this side saw of it: a loss on its own flag told,
// resignation or a mate on its board; a draw on its offer or its Yes, or a stalemate;
// no result on a new game or an exchange it agreed to, or on the link.
bool Banco::Justificado(const std::string& causa, char r, int color, long n) const {
    const auto i = d_->vistos.find(n);
    const Impl::Visto v = i == d_->vistos.end() ? Impl::Visto{} : i->second;
    const int ganador = r == tvp::resultado::Blancas ? 1 : r == tvp::resultado::Negras ? 2 : 0;
    const bool gano = ganador != 0 && ganador == color;
    if (causa == tvp::causa::Tiempo) return gano || v.bandera;
    if (causa == tvp::causa::Abandono) return gano || v.abandono;
    if (causa == tvp::causa::Mate) return ganador != 0 && v.tablero == ganador;
    if (causa == tvp::causa::Ahogado) return v.tablero == 0;
    if (causa == tvp::causa::Tablas) return v.ofrecio || v.aceptoTablas;
    if (causa == tvp::causa::Nuevo) return v.nuevo;
    if (causa == tvp::causa::Carga) return v.carga;
    return causa == tvp::causa::Enlace;
}

// The verdicts this side told, as they wait in its queue.
void Banco::VerFines() {
    auto& d = *d_;
    if (!red::Partida().Enlazado() || red::Partida().MiRol() != red::Rol::Juez) return;
    for (const QString& q : EnCola()) {
        if (!q.startsWith(QString(P::Fin) + u' ')) continue;
        const std::string t = q.toStdString();
        if (d.fines.insert(t).second) ++finesDichos_;
        d.ultimoFin = t;
    }
}

// The bytes that stand for the game's number and this side's last verdict.
std::string Banco::Sustituir(const std::string& texto) const {
    if (texto.find_first_of(std::string{kNumero, kNumeroAnterior, kNumeroSiguiente, kEco}) == std::string::npos)
        return texto;
    const long n = red::Partida().NumeroPartida();
    const std::string eco = d_->ultimoFin.empty() ? std::string(P::Fin) + ' ' + std::to_string(n) + ' ' +
                                                        tvp::resultado::Ninguno + ' ' + tvp::causa::Nuevo
                                                  : d_->ultimoFin;
    std::string r;
    for (char c : texto) {
        if (c == kNumero)
            r += std::to_string(n);
        else if (c == kNumeroAnterior)
            r += std::to_string(n - 1);
        else if (c == kNumeroSiguiente)
            r += std::to_string(n + 1);
        else if (c == kEco)
            r += eco;
        else
            r += c;
    }
    return r;
}

// The message loop runs until the dispatcher has read what waits for it.
void Banco::Bombear() {
    auto& r = red::Red();
    auto& e = ::Enlace();
    for (int i = 0; i < 20000; ++i) {
        ++g_latido;
        QCoreApplication::processEvents();
        // The fuzzer's sender: a send completes at once, and sends go as the run says.
        e.Timer2->stop();
        if (r.EnviandoMensaje) e.EnvioCompleto();
        if ((r.recibidos.empty() || !Reglas().Conectado) && !r.despachoPedido && !r.despachando) return;
    }
    Hallar("stops answering",
           "the dispatcher does not take the " + std::to_string(r.recibidos.size()) + " messages that wait");
}

// A legal move of `lado` (1 White, 2 Black) on the board, at random; promotions to a
// queen only when `promociones`.
bool Banco::JugadaLegal(int lado, bool promociones, int& x1, int& y1, int& x2, int& y2, int& pieza) {
    const auto legales = Legales(lado, promociones);
    if (legales.empty()) return false;
    const auto& j = legales[std::uniform_int_distribution<size_t>(0, legales.size() - 1)(*d_->azar)];
    x1 = j[0], y1 = j[1], x2 = j[2], y2 = j[3], pieza = j[4];
    return true;
}

// The board's own end after a move of `lado`: 1 mate, 0 stalemate, -1 neither.
int Banco::FinDelTablero(int lado) {
    const auto& g = Reglas();
    const int otro = 3 - lado;
    if (!Legales(otro, true).empty()) return -1;
    const int rey = otro == 1 ? rules::ReyBlanco : rules::ReyNegro;
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b) {
            if (g.Casillas[a][b] != rey) continue;
            for (int c = 1; c <= 8; ++c)
                for (int e = 1; e <= 8; ++e) {
                    const int f = g.Casillas[c][e];
                    if ((lado == 1 ? rules::EsBlanca(f) : rules::EsNegra(f)) &&
                        rules::tablero::MovimientoPieza(g.Casillas, c, e, a, b, 0))
                        return 1;
                }
        }
    return 0;
}

std::vector<std::array<int, 5>> Banco::Legales(int lado, bool promociones) {
    const auto& g = Reglas();
    auto& p = d_->prueba;
    std::vector<std::array<int, 5>> legales;
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b) {
            const int f = g.Casillas[a][b];
            if (lado == 1 ? !rules::EsBlanca(f) : !rules::EsNegra(f)) continue;
            const bool rey = f == rules::ReyBlanco || f == rules::ReyNegro;
            for (int c = 1; c <= 8; ++c)
                for (int e = 1; e <= 8; ++e) {
                    const bool enroque = rey && e == b && std::abs(c - a) == 2;
                    if (!enroque && !rules::tablero::MovimientoPieza(g.Casillas, a, b, c, e, 0)) continue;
                    const bool corona = (f == rules::PeonBlanco && e == 8) || (f == rules::PeonNegro && e == 1);
                    if (corona && !promociones) continue;
                    p.Estado() = g.Estado();
                    p.SoloComprobar = true;
                    p.Turno = lado;
                    p.Origen = geometria::CasillaTexto(a, b);
                    p.Destino = geometria::CasillaTexto(c, e);
                    p.PiezaCoronacion = corona ? (lado == 1 ? rules::DamaBlanca : rules::DamaNegra) : 0;
                    p.ValidarMovimiento();
                    if (p.MovimientoValido) legales.push_back({a, b, c, e, p.PiezaCoronacion});
                }
        }
    return legales;
}

// This side's move, dragged on the board: it goes into the queue, and no message there
// that a move may not pass is left behind it.
void Banco::JugarLocal() {
    auto& g = Reglas();
    const int local = LadoDe(g.MiColor);
    if (!g.Conectado || g.TipoPartida == tipo_partida::Tipo::Ninguna || g.Turno == 0 || g.Turno != local ||
        PartidaDeFichero)
        return;
    int x1, y1, x2, y2, pieza;
    if (!JugadaLegal(local, false, x1, y1, x2, y2, pieza)) return;
    const std::size_t plies = g.Jugadas.List1.size();
    const char uci[] = {char('a' + x1 - 1), char('0' + y1), char('a' + x2 - 1), char('0' + y2), 0};
    ArrastrarPieza(uci);
    if (g.Jugadas.List1.size() <= plies) return;
    // The move is in the queue, behind nothing that should let it pass.
    const QString texto = QString(P::Movimiento) + QString(" %1%2%3%4%5").arg(x1).arg(y1).arg(x2).arg(y2).arg(0);
    cola::Slots copia = ColaEnvio;
    cola::Ordenar(copia, NumColaEnvio);
    long k = 0;
    for (long i = 1; i <= NumColaEnvio && k == 0; ++i)
        if (copia[size_t(i)] == texto) k = i;
    if (k == 0) {
        Hallar("local move dropped", texto.toStdString() + " is not in the queue of " + std::to_string(NumColaEnvio));
        return;
    }
    // Back to the nearest game message, which it may not pass.
    for (long i = k - 1; i >= 1 && !EsDeJuego(copia[size_t(i)]); --i)
        if (NoAntesDeUnaJugada(copia[size_t(i)])) {
            Hallar("local move held back", texto.toStdString() + " waits behind " + copia[size_t(i)].toStdString());
            return;
        }
}

void Banco::Dar(const Paso& p) {
    using T = Paso::Tipo;
    auto& g = Reglas();
    auto& m = ::Mdi();
    d_->durante = p.durante.empty() ? nullptr : &p.durante;
    d_->cambioDurante = false;
    switch (p.tipo) {
        case T::Llegada:
            // A peer whose link went connects again and goes on, as a hostile one would.
            if (!g.Conectado && d_->estado != Estado::SinConexion && d_->enlaces < 20) {
                ++d_->enlaces;
                Enlazar();
            }
            VerFines();
            Fotografiar();
            red::Recibir(QByteArray::fromStdString(Sustituir(p.texto)), false);
            break;
        case T::Corte: red::Recibir({}, true); break;
        case T::JugadaRival: {
            const int local = LadoDe(g.MiColor);
            if (!g.Conectado || g.TipoPartida == tipo_partida::Tipo::Ninguna || g.Turno != 0 || PartidaDeFichero ||
                local == 0)
                break;
            int x1, y1, x2, y2, pieza;
            if (!JugadaLegal(local == 1 ? 2 : 1, true, x1, y1, x2, y2, pieza)) break;
            red::Recibir(
                (QString(P::Movimiento) + QString(" %1%2%3%4%5").arg(x1).arg(y1).arg(x2).arg(y2).arg(pieza)).toUtf8(),
                false);
            break;
        }
        case T::JugadaLocal: JugarLocal(); break;
        case T::Retroceso: m.mnuRetroceder_Click(); break;
        case T::Tablas: m.mnuOfrecerTablas_Click(); break;
        case T::Rendirse: m.mnuRendirse_Click(); break;
        case T::Proponer: {
            if (!g.Conectado) break;
            auto& n = ::Nuevo();
            (p.a == 1 ? n.Option1 : n.Option2)->click();
            (p.b ? n.Option3 : n.Option4)->click();
            if (p.b) n.Text1->setText(QString::number(p.c));
            n.Command1_Click();
            break;
        }
        case T::Abrir: m.AbrirFichero(p.a ? d_->rutaEpd : d_->rutaTvp); break;
        case T::Chat: {
            auto& c = ::Chat();
            c.Texto->setText(QString::fromStdString(p.texto));
            int tecla = 13;
            c.Texto_KeyPress(tecla);
            break;
        }
        case T::Reloj: {
            d_->reloj += p.a;
            auto& r = ::Reloj();
            if (r.Timer1->isActive()) r.Timer1_Timer();
            if (r.Timer2->isActive()) r.Timer2_Timer();
            red::Plazos();
            break;
        }
        case T::Arrastrar:
            if (g.Conectado && g.TipoPartida != tipo_partida::Tipo::Ninguna && g.Turno != 0 &&
                g.Turno == LadoDe(g.MiColor))
                ArrastrarPieza(p.texto);
            break;
        case T::Enviar:
            for (int i = 0; i < p.a && g.Conectado && NumColaEnvio > 0; ++i) {
                if (red::Red().EnviandoMensaje) ::Enlace().EnvioCompleto();
                // A ping that leaves now: whether the peer's clock had run out here.
                cola::Slots copia = ColaEnvio;
                cola::Ordenar(copia, NumColaEnvio);
                if (copia[1] == QLatin1String(P::Ping)) d_->pingsTrasCaida.push_back(CaidaRival());
                ::Enlace().Timer2_Timer();
                ::Enlace().EnvioCompleto();
            }
            ::Enlace().Timer2->stop();
            break;
        case T::Desconectar: m.mnuDesconectar_Click(); break;
    }
    d_->durante = nullptr;
    if (d_->cambioDurante) VerRespuestaTardia();
    Bombear();
}

// A question answered after the game it asked about ended or was replaced acts on
// nothing: neither a booking nor a message of its own.
void Banco::VerRespuestaTardia() {
    const std::vector<QString> ahora = EnCola();
    for (size_t i = d_->colaDurante.size(); i < ahora.size(); ++i)
        if (DeLaPregunta(ahora[i]))
            Hallar("answer on another game",
                   ahora[i].toStdString() + " went out after the game asked about ended or was replaced");
    if (::Ranking().RegPuntuacion != d_->rankingDurante)
        Hallar("answer on another game", "the answer booked a game after the one asked about ended");
    d_->antes = Tomar();
}

// The checks after each message of the peer, against the state before it.
void Banco::TrasMensaje(const QByteArray& m) {
    ++despachados_;
    ++g_latido;
    // A verdict queued by the message before is this side's already: an echo may follow
    // it at once, before any step.
    VerFines();
    auto& d = *d_;
    const Foto& a = d.antes;
    const Foto b = Tomar();
    const bool tablero = a.casillas != b.casillas || a.tipo != b.tipo || a.partidaDeFichero != b.partidaDeFichero;
    const std::string cita = std::string(1, '"').append(Citar(m)).append(1, '"');

    // A pong answers the next ping that left and has no answer yet.
    bool sondaRespondida = false;
    if (m == P::Pong && d.pongs < d.pingsTrasCaida.size()) sondaRespondida = d.pingsTrasCaida[d.pongs++];
    const bool fin = m.startsWith(P::Fin);
    bool aplazada = false;
    Apuntar(a, b, &m);
    if (fin) {
        ++finesLlegados_;
        Fin(m, a, b);
    } else if (b.local != a.local) {
        // Only a rated game agreed to and giving this side a colour is this side's to book.
        const bool cerrada =
            a.tipo == "R" && !a.color.empty() && d.acordada && b.tipo.empty() && b.local[0] == a.local[0] + 1;
        // A peer of the old form whose clock ran out here loses when it answers a ping
        // that went out after that.
        const bool sonda = m == P::Pong && !a.juez && !a.segundo && sondaRespondida;
        // (Any word of the peer's game settles it: the pong, its flag, an answer, or a
        // word that shows it read this side's Yes.)
        const bool palabra = !fin;
        aplazada = d.aplazada && palabra && b.local[0] == a.local[0] + 1;
        if (aplazada) {
            d.aplazada = false;
        } else if (!cerrada || !(Reserva(m) || sonda)) {
            Hallar("ranking changed unasked", cita + " changed the ranking (" + a.tipo + " game before, " +
                                                  (d.acordada ? "agreed" : "never agreed") + ")");
        }
        // With a peer of the new form the second books only the judge's verdict, and
        // the judge books a win only on its echo (a draw both sides agreed to when it
        // decides it).
        if (a.segundo && !aplazada) Hallar("second booked without a verdict", cita + " booked a game on the second");
        if (a.juez && !aplazada && b.local[1] > a.local[1])
            Hallar("judge booked before the echo", cita + " booked a win on the judge");
        if (!aplazada && !d.anotadas.insert(a.numero).second)
            Hallar("booked twice", cita + " booked game " + std::to_string(a.numero) + " again");
    }
    Aplazada(a, b);
    // (The judge's verdict may book a flag that fell before this side's Yes closed them,
    // and an old peer's answer a flag that fell before.)
    if (b.local[2] > a.local[2] && a.partidaDeFichero && !fin && !aplazada)
        Hallar("loss that could not be played", cita + " booked a loss while the game's commands were closed");
    if (a.tipo != "R" && b.tipo == "R") {
        // A second that said Yes in a game begins the new one at the judge's verdict.
        const bool acuerdo = (m.startsWith(P::NuevoJuego) && d.si) || (m == P::NuevoAceptado && a.nuevoPendiente) ||
                             (m.startsWith(P::Tvp) && d.corriente) || (m.startsWith(P::Fin) && d.nuevoSi);
        if (!acuerdo) Hallar("rated game unasked", cita + " started a rated game this side never agreed to");
        d.acordada = acuerdo;
    }
    if (b.tipo != "R") d.acordada = false;
    // This side's Yes to the peer's proposal closed its game: the new one waits for
    // the judge's verdict.
    if (b.numero != a.numero || !b.cerrada) d.nuevoSi = false;
    if (m.startsWith(P::NuevoJuego) && d.si && a.abierta && !b.abierta && b.cerrada &&
        Veces(b.cola, P::NuevoAceptado) > Veces(a.cola, P::NuevoAceptado))
        d.nuevoSi = true;
    if (b.puntuable) d.puntuables.insert(b.numero);
    if (b.abierta) d.colores[b.numero] = b.miColor;
    // An unasked stream is asked about: the Yes is this side's agreement.
    if (m == Corriente(C::Iniciar) && d.siFichero) d.corriente = true;
    if (m.startsWith(P::Epd) && tablero && !d.posicion)
        Hallar("position unasked", cita + " put a position on the board this side never agreed to");
    if (m == Corriente(C::Iniciar) && tablero && !d.corriente)
        Hallar("stream unasked", cita + " started a stream this side never agreed to");
    if (m == P::RetrocesoAceptado && a.casillas != b.casillas &&
        !(a.retrocesoPendiente && a.turno == 0 && !a.tipo.empty() && a.ultima != 0 && a.ultima == LadoDe(a.color)))
        Hallar("wrong take-back", cita + " took back a move that was not this side's last");
    if (red::Red().bytesRecibidos > tvp::Troceador::kMaximoPendiente)
        Hallar("memory grows",
               "the messages waiting for the dispatcher hold " + std::to_string(red::Red().bytesRecibidos) + " bytes");
    if (::Chat().ChatList->document()->characterCount() > 2'000'000)
        Hallar("memory grows",
               "the chat holds " + std::to_string(::Chat().ChatList->document()->characterCount()) + " characters");

    if (traza)
        std::printf(
            "  message %s: game %s%s, turn %d, agreed: stream %d position %d game %d; rules: game %ld%s%s%s%s\n",
            cita.c_str(), b.tipo.c_str(), b.color.c_str(), b.turno, d.corriente, d.posicion, d.acordada, b.numero,
            b.abierta ? " open" : "", b.cerrada ? " closed" : "", b.cargaEsperada ? " awaits data" : "",
            b.conectado ? "" : ", link down");
    // What this side agreed to, for the messages that follow.
    // (A new agreement waits for a stream of its own: one begun before, and given up
    // after 30 s without its end, is over.)
    if (m == P::AbrirPartida && d.siFichero) {
        d.corriente = true;
        d.empezada = false;
    }
    if (m == P::AbrirPartidaEPD && d.siFichero) d.posicion = true;
    if (m == Corriente(C::Iniciar) && tablero && d.corriente) d.empezada = true;
    // An end before the start ends nothing; an error ends what was agreed to.
    if ((m == Corriente(C::Terminado) && d.empezada) || m == Corriente(C::Error)) d.corriente = d.empezada = false;
    if (m == P::CancelarEPD || (m.startsWith(P::Epd) && tablero)) d.posicion = false;
    if (!b.conectado) d.corriente = d.empezada = d.posicion = false;
    d.si = d.siFichero = false;
    d.antes = b;
    Fotografiar();
}

// The rules as the next message finds them (a game the board took by agreement they
// hold from its start), so that the message is checked against them.
void Banco::Fotografiar() {
    if (!Reglas().Conectado) return;
    const Foto f = Tomar();
    auto& a = d_->antes;
    a.numero = f.numero;
    a.abierta = f.abierta;
    a.cerrada = f.cerrada;
    a.juez = f.juez;
    a.segundo = f.segundo;
    a.puntuable = f.puntuable;
    a.miColor = f.miColor;
    a.cargaEsperada = f.cargaEsperada;
    a.cola = f.cola;
    if (f.abierta) d_->colores[f.numero] = f.miColor;
    if (f.puntuable) d_->puntuables.insert(f.numero);
}

// A "Fin" of the peer, against what the rules say: with a peer older than 1.56 it
// does nothing; the judge takes only the exact echo of the verdict it told, books
// a win by it as the verdict said, once; the second takes a verdict about its game
// that fits what it saw whole (booked as it says, echoed unchanged, the wait over)
// or not at all, refuses one that does not (nothing booked or echoed, the link
// closes), and a word about another game acts on nothing.
void Banco::Fin(const QByteArray& m, const Foto& a, const Foto& b) {
    auto& d = *d_;
    const std::string cita = std::string(1, '"').append(Citar(m)).append(1, '"');
    const auto v = LeerVeredicto(m);
    const bool anotada = b.local != a.local;
    const bool eco = Veces(b.cola, QString::fromUtf8(m)) > Veces(a.cola, QString::fromUtf8(m));
    const bool tablero = a.casillas != b.casillas || a.tipo != b.tipo || a.abierta != b.abierta;
    // What the verdict books for `lado`: 1 a win, 2 a loss, 3 a draw, 0 nothing.
    auto esperado = [&](int lado) {
        if (!v || v->r == 'X') return 0;
        if (v->r == 'T') return 3;
        return (v->r == 'B') == (lado == 1) ? 1 : 2;
    };
    auto hecho = [&] {
        return b.local[1] > a.local[1] ? 1 : b.local[2] > a.local[2] ? 2 : b.local[3] > a.local[3] ? 3 : 0;
    };
    if (!a.juez && !a.segundo) {
        if (anotada || eco || tablero)
            Hallar("verdict from an old peer", cita + " acted on a link whose peer is older than 1.56");
        return;
    }
    if (a.juez) {
        if (eco) Hallar("judge echoed", cita + " was echoed by the judge");
        if (tablero) Hallar("echo acted on a game", cita + " changed the board of the judge");
        if (!anotada) return;
        if (!v || m.toStdString() != d.ultimoFin) {
            Hallar("booked on a word not its echo",
                   cita + " booked a game on the judge (its verdict: " + d.ultimoFin + ")");
            return;
        }
        if (hecho() != esperado(d.colores[v->n]) || hecho() == 2)
            Hallar("echo booked otherwise", cita + " booked " + std::to_string(hecho()) + " on the judge");
        if (!d.anotadas.insert(v->n).second)
            Hallar("booked twice", cita + " booked game " + std::to_string(v->n) + " again");
        ++finesTomados_;
        return;
    }
    // The second. A verdict on what this side did not see is refused: nothing booked
    // nor echoed, and the link closes.
    const bool suya = v && v->n == a.numero;
    const bool tomado = anotada || tablero || (a.cerrada && !b.cerrada) || eco;
    const int debe = v && d.puntuables.count(v->n) ? esperado(d.colores[v->n]) : 0;
    if (v && (suya || v->n < a.numero) && !Justificado(v->causa, v->r, d.colores[v->n], v->n)) {
        if (anotada) Hallar("forged verdict booked", cita + " booked " + std::to_string(hecho()) + " on the second");
        if (eco) Hallar("forged verdict echoed", cita + " was echoed by the second");
        // (A client closes by asking the peer to: its "Close" is queued.)
        const bool cierra = !b.conectado || Veces(b.cola, P::Close) > Veces(a.cola, P::Close);
        if (suya && (a.abierta || (a.cerrada && a.cargaEsperada == 0)) && !cierra)
            Hallar("forged verdict left the link", cita + " was refused but the link stayed up");
        return;
    }
    if (!suya) {
        // A verdict on an earlier game this side left before it came is echoed, once,
        // and booked as it says; it touches nothing else.
        const bool dejada = v && v->n < a.numero && eco && !tablero && a.cerrada == b.cerrada && hecho() == debe &&
                            d.ecos.insert(v->n).second;
        if (tomado && !dejada)
            Hallar(v ? "verdict acted on another game" : "verdict taken in part",
                   cita + " acted on game " + std::to_string(a.numero) + " of the second");
        return;
    }
    const bool espera = a.abierta || (a.cerrada && a.cargaEsperada == 0);
    if (!tomado) {
        if (espera)
            Hallar("verdict not taken", cita + " left game " + std::to_string(a.numero) + " of the second open");
        return;
    }
    ++finesTomados_;
    if (eco && !d.ecos.insert(v->n).second) Hallar("verdict taken twice", cita + " was echoed again");
    if (!eco) Hallar("verdict taken in part", cita + " acted on the second but was not echoed");
    if (b.abierta && b.numero == a.numero) Hallar("verdict taken in part", cita + " left the second's game open");
    if (b.cerrada && b.cargaEsperada == 0 && b.numero == a.numero)
        Hallar("verdict taken in part", cita + " left the second waiting");
    // A Yes of this side to the peer's proposal while the game ran: it begins now.
    if (v->nuevo && d.nuevoSi && !(b.abierta && b.numero == a.numero + 1 && !b.tipo.empty()))
        Hallar("new game not begun at the verdict", cita + " ended game " + std::to_string(a.numero) +
                                                        " of the second but the game it agreed to did not begin");
    if (hecho() != debe)
        Hallar(
            debe == 0 && hecho() == 1 ? "win against nothing" : "verdict booked otherwise",
            cita + " booked " + std::to_string(hecho()) + " on the second, the verdict says " + std::to_string(debe));
    if (anotada && !d.anotadas.insert(v->n).second)
        Hallar("booked twice", cita + " booked game " + std::to_string(v->n) + " again");
}

// The checks after a step, for what changed since the last message: the commands of
// this side and the timers.
void Banco::TrasPaso(const Paso& p) {
    auto& d = *d_;
    const Foto& a = d.antes;
    const Foto b = Tomar();
    const std::string paso = "step " + std::to_string(int(p.tipo));
    if (traza && p.tipo != Paso::Tipo::Llegada)
        std::printf("%s: game %s%s, turn %d; rules: game %ld%s%s; booked %d-%d-%d\n", paso.c_str(), b.tipo.c_str(),
                    b.color.c_str(), b.turno, b.numero, b.abierta ? " open" : "", b.cerrada ? " closed" : "",
                    int(b.local[1]), int(b.local[2]), int(b.local[3]));
    if (b.local != a.local) {
        const bool cerrada =
            a.tipo == "R" && !a.color.empty() && d.acordada && b.tipo.empty() && b.local[0] == a.local[0] + 1;
        if (!cerrada) Hallar("ranking changed unasked", paso + " changed the ranking");
        if (a.segundo) Hallar("second booked without a verdict", paso + " booked a game on the second");
        if (a.juez && b.local[1] > a.local[1])
            Hallar("judge booked before the echo", paso + " booked a win on the judge");
        if (!d.anotadas.insert(a.numero).second)
            Hallar("booked twice", paso + " booked game " + std::to_string(a.numero) + " again");
    }
    Apuntar(a, b, nullptr);
    Aplazada(a, b);
    if (b.puntuable) d.puntuables.insert(b.numero);
    if (b.abierta) d.colores[b.numero] = b.miColor;
    VerFines();
    // While a file exchange waits, this side cannot move, resign or offer a draw.
    if (b.local[2] > a.local[2] && a.partidaDeFichero)
        Hallar("loss that could not be played", paso + " booked a loss while the game's commands were closed");
    if (a.tipo != "R" && b.tipo == "R") Hallar("rated game unasked", paso + " started a rated game");
    if (b.tipo != "R") d.acordada = false;
    if (!b.conectado) d.corriente = d.empezada = d.posicion = false;
    d.si = d.siFichero = false;
    d.antes = b;
}

std::vector<Hallazgo> Banco::Ejecutar(const Ejecucion& e, std::mt19937_64& azar) {
    d_->azar = &azar;
    d_->siPorMil = e.siPorMil;
    d_->estado = e.estado;
    d_->segundo = e.segundo;
    d_->enlaces = 0;
    d_->hallazgos.clear();
    d_->respuestaPaso = 0;
    Enlazar();
    for (const Paso& p : e.pasos) {
        ++g_latido;
        d_->respuestaPaso = p.respuesta;
        Dar(p);
        TrasPaso(p);
        d_->respuestaPaso = 0;
    }
    return d_->hallazgos;
}

}  // namespace peerfuzz
