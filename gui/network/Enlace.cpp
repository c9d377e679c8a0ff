// The link with the peer: its two sockets and their events, the connection made,
// failed and closed, the disconnect, the outgoing queue's sender, the ping and the
// ranking announcement.
//
// What arrives is split into whole messages in the socket's event and handed to the
// dispatcher (Despacho.cpp) outside it, one message at a time: a message whose box
// is open holds the later ones back, in order.
#include "network/Enlace.h"

#include "app/Ajustes.h"
#include "app/ApiFunciones.h"
#include "app/CMensaje.h"
#include "app/Idioma.h"
#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Jugadas.h"
#include "board/Sonidos.h"
#include "board/Tavorin.h"
#include "files/fEpd.h"
#include "network/Chat.h"
#include "network/Cola.h"
#include "network/Conexion.h"
#include "network/Nuevo.h"
#include "network/Palabras.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "network/Reloj.h"
#include "platform/ConectorTcp.h"
#include "platform/FuenteReloj.h"
#include "rules/textos.h"
#include "shell/MSatusBar.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cmath>

namespace red {

std::function<bool()> EnPrimerPlano;
std::function<void()> Parpadear;
std::function<void(const QString&)> Traza;
std::function<void(const QByteArray&)> Despachado;

Estado& Red() {
    static Estado e;
    return e;
}

PartidaRed& Partida() {
    static PartidaRed p;
    return p;
}

std::int64_t Ahora() { return reloj::AhoraMs(); }

namespace {

// The local player's moves and requests go through the network game's rules, which
// send them (with the mover's clock) or turn them down; true when it took the text.
bool PorLasReglas(const QString& texto) {
    namespace palabra = tvp::palabra;
    auto& m = Partida();
    if (!m.Enlazado()) return false;
    const std::int64_t ahora = Ahora();
    if (tvp::Empieza(texto, palabra::Movimiento)) {
        if (!m.EnPartida()) return false;
        const Decision d = m.JugadaLocal(texto.toStdString(), ahora);
        // A move the board made goes to the peer whatever the rules made of it.
        if (d.enviar.empty()) return false;
        Ejecutar(d);
    } else if (tvp::Es(texto, palabra::OfrecerTablas) || tvp::Es(texto, palabra::Retroceso) ||
               tvp::Es(texto, palabra::Rendirse)) {
        // About a game the rules do not hold (the board's has no colour of this
        // side's): the request goes as it is.
        if (!m.EnPartida()) return false;
        if (tvp::Es(texto, palabra::OfrecerTablas)) Ejecutar(m.OfrecerTablas(ahora));
        if (tvp::Es(texto, palabra::Retroceso)) Ejecutar(m.PedirRetroceso(ahora));
        if (tvp::Es(texto, palabra::Rendirse)) Ejecutar(m.Rendirse(ahora));
    } else if (tvp::Es(texto, palabra::AbrirPartida) || tvp::Es(texto, palabra::AbrirPartidaEPD)) {
        Ejecutar(m.PedirCarga(tvp::Es(texto, palabra::AbrirPartidaEPD), ahora));
    } else if (tvp::Empieza(texto, palabra::NuevoJuego)) {
        const auto p = tvp::LeerNuevoJuego(texto);
        if (!p) return false;
        Ejecutar(m.ProponerNuevo(*p, ahora));
    } else {
        return false;
    }
    return true;
}

}  // namespace

void AlEncolar(const QString& texto) {
    if (tvp::Es(texto, tvp::palabra::OfrecerTablas)) RetrocesoPendiente = true;
}

}  // namespace red

void EncolarMensaje(const QString& texto) {
    if (!Reglas().Conectado) return;
    if (red::PorLasReglas(texto)) return;
    red::EncolarTal(texto);
}

void red::EncolarTal(const QString& texto) {
    if (!Reglas().Conectado) return;
    if (!cola::Encolar(ColaEnvio, NumColaEnvio, texto)) return;
    red::AlEncolar(texto);
    // A running sender keeps its pace: switching it on again does not restart it.
    ::Enlace().ArrancarEmisor();
}

namespace red {

void OlvidarRetroceso() {
    const auto& m = Partida();
    RetrocesoPendiente = m.TablasPendientes() || m.RetrocesoPendiente();
}

void PartidaTerminada() {
    auto& r = Red();
    RetrocesoPendiente = false;
    ++r.partida;
}

void RelojesACero() {
    MinutosBlancas = SegundosBlancas = MinutosNegras = SegundosNegras = 0;
    ::Reloj().PrintTimerB();
    ::Reloj().PrintTimerN();
}

void Orientar(bool invertido) {
    auto& m = ::Mdi();
    m.FijarTableroInvertido(!invertido);
    m.mnuInvertirTablero_Click();
}

void Atencion() {
    const bool delante = EnPrimerPlano ? EnPrimerPlano() : ::Mdi().isActiveWindow();
    if (delante) return;
    if (Parpadear)
        Parpadear();
    else
        QApplication::alert(&::Mdi());
}

void Olvidar() {
    auto& r = Red();
    r.EnviandoMensaje = false;
    r.PingEnviado = false;
    r.intercambio = Intercambio::Ninguno;
    r.corrienteRechazada = false;
    r.corriente = {};
    r.partidaJugada = false;
    r.troceador.Vaciar();
    r.OlvidarRecibidos();
    r.errorProtocolo = r.errorPorAvisar = false;
    r.fin = Estado::Fin::Ninguno;
    auto& e = ::Enlace();
    for (QTimer* t : {e.TimerCorte, e.TimerCierre, e.TimerEnvio, e.TimerPlazos}) t->stop();
}

}  // namespace red

namespace {

constexpr int kEsperaCorteMs = 2000;
constexpr int kEsperaCierreMs = 5000;
constexpr int kEsperaEnvioMs = 30000;
constexpr int kPingServidorMs = 60000;
constexpr int kPingClienteMs = 65000;
constexpr int kRankingMs = 2500;
constexpr int kPlazosMs = 200;
// The dispatcher reads so many messages at a time, then lets the other events run.
constexpr int kMensajesPorVuelta = 100;

// A game ended on the board by rule (mate, stalemate): with the peer, the network
// game's rules book it (a judge decides it; a board they closed before the peer's move
// that gave it came only tells them), and a game they do not hold is booked by nobody;
// a rated game without the peer goes into the ranking.
void AnotarFin(int ganador) {
    auto& g = Reglas();
    if (g.Conectado) {
        if (const red::Decision d = red::Partida().FinTablero(ganador, red::Ahora()); !d.Vacia()) red::Ejecutar(d);
        return;
    }
    if (g.TipoPartida != tipo_partida::Tipo::Puntuable) return;
    if (ganador == turno::Nadie) {
        ::Ranking().SumaDePartidas(puntuacion::Tablas);
        return;
    }
    const int local = g.MiColor == color_local::Blancas  ? turno::Blancas
                      : g.MiColor == color_local::Negras ? turno::Negras
                                                         : turno::Nadie;
    if (local != turno::Nadie)
        ::Ranking().SumaDePartidas(local == ganador ? puntuacion::Victoria : puntuacion::Derrota);
}

// What the board and its game's end ask of network play.
[[maybe_unused]] const bool kTableroEnlazado = [] {
    auto& e = tablero::Enlazadas();
    e.leerPuntuacion = [] { ::Ranking().LeerPuntuacion(); };
    e.pedirNick = [] { CambiarNick(); };
    e.atenuarReloj = [] { ::Reloj().Atenuar(); };
    e.jugadaLocal = [](int x1, int y1, int x2, int y2, int pieza) {
        EncolarMensaje(tvp::TextoMovimiento({x1, y1, x2, y2, pieza}));
    };
    e.anotarFin = AnotarFin;
    e.partidaTerminada = red::PartidaTerminada;
    e.partidaDejada = red::TableroDejado;
    e.variablesCero = [] { ::Nuevo().VariablesCero(); };
    e.nuevoAceptado = [] { ::Nuevo().NuevoAceptado(); };
    return true;
}();

// The board window's caption without the ping's suffix (" - ..." from its first "-").
QString SinRetardo(const QString& titulo) {
    const qsizetype guion = titulo.indexOf(u'-');
    return guion < 0 ? titulo : titulo.left(std::max<qsizetype>(0, guion - 1));
}

// What the end of a link does, whatever ended it.
void EnlaceTerminado() {
    auto& g = Reglas();
    auto& r = red::Red();
    auto& e = ::Enlace();
    e.Timer2->stop();
    e.Ping->stop();
    e.TimerR->stop();
    cola::Vaciar(ColaEnvio, NumColaEnvio);
    r.ConexionCliente = r.ConexionServidor = false;
    // The rules' game ends with the link, before the board leaves it.
    red::Partida().Desenlazar(red::Ahora());
    SinPartida();
    g.Conectado = false;
    RetrocesoPendiente = false;
    NuevoPendiente = false;
    FicheroPendiente.clear();
    VersionRival.clear();
    red::Olvidar();
    ++r.enlace;
    // A file exchange under way leaves a fresh game.
    if (PartidaDeFichero) {
        ::Nuevo().NuevoAceptado();
        ::Tavorin().MovimientoAnulado();
        PartidaDeFichero = false;
        PosicionPreparada = false;
        red::RelojesACero();
    }
}

// A link made, through the server socket or the client one.
void Enlazado(bool servidor) {
    auto& r = red::Red();
    r.ConexionCliente = !servidor;
    r.ConexionServidor = servidor;
    Reglas().Conectado = true;
    ::Enlace().AlConectar();
}

void PedirDespacho();

void RupturaProtocolo() {
    auto& r = red::Red();
    r.errorProtocolo = true;
    r.errorPorAvisar = true;
    r.troceador.Vaciar();
    ::Enlace().TimerCorte->stop();
    PedirDespacho();
}

void CerrarEnlace() {
    auto& r = red::Red();
    auto& e = ::Enlace();
    const auto fin = r.fin;
    const QString descripcion = r.descripcionFin;
    r.fin = red::Estado::Fin::Ninguno;
    switch (fin) {
        case red::Estado::Fin::Ninguno: return;
        case red::Estado::Fin::Cliente: red::CierreCliente(); return;
        case red::Estado::Fin::Servidor:
            e.WSer->Close();
            e.ConexionCerrada();
            return;
        case red::Estado::Fin::Error: e.ErrorConexion(descripcion); return;
    }
}

// The dispatcher's loop: one message after the other, outside the socket's events.
// A box opened for one message holds the later ones back; a loop asked for meanwhile
// finds this one at work and leaves the messages to it. A long run of messages (a
// peer that floods) is read in turns, so that the window keeps answering.
void Despachar() {
    auto& r = red::Red();
    r.despachoPedido = false;
    if (r.despachando) return;
    r.despachando = true;
    for (int leidos = 0; !r.recibidos.empty() && Reglas().Conectado; ++leidos) {
        if (leidos == kMensajesPorVuelta) {
            r.despachando = false;
            PedirDespacho();
            return;
        }
        const QByteArray mensaje = std::move(r.recibidos.front());
        r.recibidos.pop_front();
        r.DatosRecibidos = QString::fromUtf8(mensaje);
        r.bytesRecibidos -= mensaje.size();
        ::Enlace().ProcesarDatos();
        if (red::Despachado) red::Despachado(mensaje);
    }
    if (r.errorPorAvisar && Reglas().Conectado) {
        r.errorPorAvisar = false;
        r.OlvidarRecibidos();
        red::JugadaIlegal();
    }
    r.despachando = false;
    if (r.fin != red::Estado::Fin::Ninguno) CerrarEnlace();
}

void PedirDespacho() {
    auto& r = red::Red();
    if (r.despachando || r.despachoPedido) return;
    r.despachoPedido = true;
    QTimer::singleShot(0, &::Enlace(), [] { Despachar(); });
}

}  // namespace

namespace red {

void Recibir(const QByteArray& datos, bool final) {
    auto& r = Red();
    if (r.errorProtocolo) return;
    if (!datos.isEmpty() && !r.troceador.Anadir(datos)) {
        RupturaProtocolo();
        return;
    }
    for (const QByteArray& m : r.troceador.Extraer(final)) {
        r.recibidos.push_back(m);
        r.bytesRecibidos += m.size();
    }
    // A peer that floods while a box holds the dispatcher breaks the protocol too.
    if (r.troceador.Error() || r.bytesRecibidos > tvp::Troceador::kMaximoPendiente) {
        RupturaProtocolo();
        return;
    }
    // A cut message waits for its rest a while after each arrival; the peer's first
    // line a while after it began: an earliest-form peer's next messages, which come
    // behind it, do not keep it waiting.
    QTimer* corte = ::Enlace().TimerCorte;
    if (!r.troceador.Esperando())
        corte->stop();
    else if (!corte->isActive() || (!datos.isEmpty() && !r.troceador.EsperaPrimeraLinea()))
        corte->start();
    PedirDespacho();
}

void FinDelSocket(ConectorTcp& socket, bool enlazado, Estado::Fin fin, const QString& descripcion) {
    auto& r = Red();
    // What the socket still holds came before its end.
    if (enlazado) Recibir(socket.GetData(), false);
    // A failed socket is closed at once; a closed link is closed when its turn comes.
    if (fin == Estado::Fin::Error) socket.Close();
    r.fin = fin;
    r.descripcionFin = descripcion;
    // A box of the dispatcher is open: the link ends now, and whatever waits with it.
    // Otherwise the messages that came before the end are read first.
    if (r.despachando) {
        r.OlvidarRecibidos();
        CerrarEnlace();
        return;
    }
    if (r.recibidos.empty() && !r.troceador.Esperando()) {
        CerrarEnlace();
        return;
    }
    Recibir({}, true);
}

void CierreCliente() {
    ::Enlace().WCli->Close();
    ::Enlace().ConexionCerrada();
    if (SalirPendiente) ::Mdi().Unload();
}

void CierrePedido() {
    auto& r = Red();
    auto& e = ::Enlace();
    if (r.ConexionServidor) {
        cola::Vaciar(ColaEnvio, NumColaEnvio);
        e.WSer->Close();
        e.ConexionCerrada();
    } else if (r.ConexionCliente) {
        CierreCliente();
    }
}

// The network game's waits (flags, the peer's word, silence, exchanges), looked at
// every few tenths of a second on the clock source while the link lasts.
void Plazos() {
    if (!Reglas().Conectado) {
        ::Enlace().TimerPlazos->stop();
        return;
    }
    Ejecutar(Partida().Tick(Ahora()));
}

void ResultadoPing() {
    auto& r = Red();
    if (!r.PingEnviado) return;
    r.PingEnviado = false;
    r.RetardoPing = std::lround(double(reloj::AhoraMs() - r.HoraPing) / 1000.0);
    const auto [antes, despues] = PartirEnDolar(TextosIdioma[texto::Retardo]);
    auto& t = ::Tavorin();
    t.setCaption(SinRetardo(t.Caption()) + " - " + antes + QString::number(r.RetardoPing) + despues);
}

}  // namespace red

namespace red {

Enlace::Enlace() {
    WSer = new ConectorTcp(this);
    WSer->setObjectName("WSer");
    WCli = new ConectorTcp(this);
    WCli->setObjectName("WCli");
    connect(WCli, &ConectorTcp::EventoConnect, this, [this] { WCli_Connect(); });
    connect(WSer, &ConectorTcp::EventoConnectionRequest, this, [this](long id) { WSer_ConnectionRequest(id); });
    connect(WCli, &ConectorTcp::EventoDataArrival, this, [this](long n) { WCli_DataArrival(n); });
    connect(WSer, &ConectorTcp::EventoDataArrival, this, [this](long n) { WSer_DataArrival(n); });
    connect(WCli, &ConectorTcp::EventoSendComplete, this, [this] { WCli_SendComplete(); });
    connect(WSer, &ConectorTcp::EventoSendComplete, this, [this] { WSer_SendComplete(); });
    connect(WCli, &ConectorTcp::EventoError, this, [this](int n, const QString& d) { WCli_Error(n, d); });
    connect(WSer, &ConectorTcp::EventoError, this, [this](int n, const QString& d) { WSer_Error(n, d); });
    connect(WCli, &ConectorTcp::EventoClose, this, [this] { WCli_Close(); });
    connect(WSer, &ConectorTcp::EventoClose, this, [this] { WSer_Close(); });

    Timer2 = new QTimer(this);
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    // The end-to-end tests may hurry the sender (TAVORIN_PRUEBA_COLA_MS: its tick in
    // milliseconds); one message is still in flight at a time.
    bool prisa = false;
    const int tick = qEnvironmentVariableIntValue("TAVORIN_PRUEBA_COLA_MS", &prisa);
    if (prisa && tick > 0) Timer2->setInterval(tick);
    Ping = new QTimer(this);
    Ping->setInterval(kPingClienteMs);
    connect(Ping, &QTimer::timeout, this, [this] { Ping_Timer(); });
    TimerR = new QTimer(this);
    TimerR->setInterval(kRankingMs);
    connect(TimerR, &QTimer::timeout, this, [this] { TimerR_Timer(); });

    auto unaVez = [this](int ms, std::function<void()> f) {
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, std::move(f));
        return t;
    };
    // A cut message waited long enough: what is there is taken as it is.
    TimerCorte = unaVez(kEsperaCorteMs, [] { red::Recibir({}, true); });
    // The server never answered the client's "Close".
    TimerCierre = unaVez(kEsperaCierreMs, [] {
        if (red::Red().ConexionCliente) red::CierreCliente();
    });
    TimerPlazos = new QTimer(this);
    TimerPlazos->setInterval(kPlazosMs);
    connect(TimerPlazos, &QTimer::timeout, this, [] { red::Plazos(); });
    // A send that never completes: the link is as good as lost.
    TimerEnvio = unaVez(kEsperaEnvioMs, [this] {
        auto& e = red::Red();
        if (!e.EnviandoMensaje || !Reglas().Conectado) return;
        (e.ConexionServidor ? WSer : WCli)->Close();
        ErrorConexion(TextosIdioma[texto::ConexionPerdida]);
    });
}

// ---- Socket events --------------------------------------------------------------------

void Enlace::WCli_Connect() { Enlazado(false); }

void Enlace::WSer_ConnectionRequest(long peticion) {
    if (WSer->State() != ConectorTcp::Cerrado) {
        WSer->Close();
        WCli->Close();
    }
    if (WSer->Accept(peticion)) Enlazado(true);
}

void Enlace::WCli_DataArrival(long bytes) {
    (void)bytes;
    if (red::Red().ConexionCliente) red::Recibir(WCli->GetData(), false);
}

void Enlace::WSer_DataArrival(long bytes) {
    (void)bytes;
    if (red::Red().ConexionServidor) red::Recibir(WSer->GetData(), false);
}

void Enlace::WCli_SendComplete() { EnvioCompleto(); }
void Enlace::WSer_SendComplete() { EnvioCompleto(); }

void Enlace::WCli_Error(int numero, const QString& descripcion) {
    (void)numero;
    red::FinDelSocket(*WCli, red::Red().ConexionCliente, red::Estado::Fin::Error, descripcion);
}

void Enlace::WSer_Error(int numero, const QString& descripcion) {
    (void)numero;
    red::FinDelSocket(*WSer, red::Red().ConexionServidor, red::Estado::Fin::Error, descripcion);
}

void Enlace::WCli_Close() { red::FinDelSocket(*WCli, red::Red().ConexionCliente, red::Estado::Fin::Cliente, {}); }

void Enlace::WSer_Close() { red::FinDelSocket(*WSer, red::Red().ConexionServidor, red::Estado::Fin::Servidor, {}); }

// ---- Connection made, failed, closed -------------------------------------------------------

void Enlace::AlConectar() {
    auto& g = Reglas();
    auto& r = red::Red();
    red::Olvidar();
    ++r.enlace;
    // A list of positions read before the link goes with the board it was read for:
    // the peer takes a position only from a list it agreed to.
    if (::fEpd().Visible()) ::fEpd().Unload();
    cola::Vaciar(ColaEnvio, NumColaEnvio);
    auto& t = ::Tavorin();
    t.OcultarMarcos();
    auto& c = ::Conexion();
    c.TerminarEspera();
    c.Hide();
    g.Turno = turno::Nadie;
    g.TipoPartida = tipo_partida::Tipo::Ninguna;
    g.MiColor.clear();
    PosicionPreparada = false;
    ::Jugadas().BorrarContenedor();
    ::Reloj().Parar();
    red::RelojesACero();
    t.PonerFichas();
    t.MostrarTableroVacio();
    red::Orientar(false);
    t.QuitaMarco();
    ::Nuevo().VariablesCero();
    t.MovimientoAnulado();
    auto& chat = ::Chat();
    chat.Borrar();
    chat.Anadir("*** " + TextosIdioma[texto::Conectado]);
    chat.Anadir("Tavorin " + TextosIdioma[texto::Version] + " " + kVersionPrograma);
    // The peer takes this side's version from the greeting's last word.
    EncolarMensaje(tvp::TextoChat(NickLocal + " " + TextosIdioma[texto::SeHaConectadoCon] + " Tavorin " +
                                  TextosIdioma[texto::Version] + " " + kVersionPrograma));
    EncolarMensaje(tvp::TextoVersion(kVersionPrograma));
    // This side ends its games with a judge: the listening side judges them once the
    // peer says the same ("Veredictos", or the version every build with a judge
    // announced, tvp::kVersionConJuez); no other version decides it.
    EncolarMensaje(tvp::palabra::Veredictos);
    red::Partida().Enlazar(r.ConexionServidor ? red::Rol::Juez : red::Rol::Segundo, red::FormaPar::Antigua,
                           red::Ahora());
    TimerPlazos->start();
    PaintStatusBar();
    TimerR->start();
    Ping->setInterval(r.ConexionServidor ? kPingServidorMs : kPingClienteMs);
    Ping->start();
    ReproducirSonido(1);
}

void Enlace::ErrorConexion(const QString& descripcion) {
    ReproducirSonido(2);
    ::Conexion().TerminarEspera();
    EnlaceTerminado();
    ::Chat().Anadir("*** " + TextosIdioma[texto::Desconectado]);
    auto& t = ::Tavorin();
    t.setCaption(SinRetardo(t.Caption()));
    PaintStatusBar();
    MostrarMensaje("Tavorin", descripcion, MB_ICONINFORMATION);
}

void Enlace::ConexionCerrada() {
    ReproducirSonido(2);
    red::Atencion();
    EnlaceTerminado();
    ::Chat().Anadir("*** " + TextosIdioma[texto::Desconectado]);
    PaintStatusBar();
    auto& t = ::Tavorin();
    t.setCaption(SinRetardo(t.Caption()));
}

bool Enlace::ConectarCliente(const QString& ip) {
    WCli->LocalPort = kPuertoCliente;
    WCli->RemotePort = kPuertoServidor;
    if (WCli->Connect(ip, kPuertoServidor)) return true;
    WCli->Close();
    return false;
}

bool Enlace::Escuchar() {
    WSer->LocalPort = kPuertoServidor;
    WSer->RemotePort = kPuertoCliente;
    return WSer->Bind(kPuertoServidor) && WSer->Listen();
}

void Enlace::CerrarCliente() { WCli->Close(); }
void Enlace::CerrarServidor() { WSer->Close(); }

void Enlace::ArrancarEmisor() {
    if (!Timer2->isActive()) Timer2->start();
}

void Enlace::Desconectar() {
    auto& r = red::Red();
    if (r.ConexionCliente) {
        EncolarMensaje(tvp::palabra::Close);
        return;
    }
    if (r.ConexionServidor) {
        WSer->Close();
        ConexionCerrada();
    }
}

// ---- The sender ---------------------------------------------------------------------------

void Enlace::Timer2_Timer() {
    auto& g = Reglas();
    auto& r = red::Red();
    if (!g.Conectado) {
        cola::Vaciar(ColaEnvio, NumColaEnvio);
        Timer2->stop();
        return;
    }
    if (r.EnviandoMensaje) return;
    if (NumColaEnvio <= 0) {
        Timer2->stop();
        return;
    }
    OrdenarCola();
    r.EnviandoMensaje = true;
    const QString mensaje = ColaEnvio[1];
    cola::QuitarPrimero(ColaEnvio, NumColaEnvio);
    if (tvp::Es(mensaje, tvp::palabra::Ping)) {
        r.HoraPing = reloj::AhoraMs();
        r.PingEnviado = true;
        red::Partida().PingSalio();
    }
    // The server answers a client's "Close" by closing; it gets a while to do so.
    if (tvp::Es(mensaje, tvp::palabra::Close) && r.ConexionCliente && !TimerCierre->isActive()) TimerCierre->start();
    EnviarPorSocket(mensaje);
    if (NumColaEnvio == 0) Timer2->stop();
}

void Enlace::OrdenarCola() { cola::Ordenar(ColaEnvio, NumColaEnvio); }

void Enlace::EnviarPorSocket(const QString& texto) {
    auto& r = red::Red();
    ConectorTcp* s = r.ConexionServidor ? WSer : r.ConexionCliente ? WCli : nullptr;
    if (!s || !Reglas().Conectado) {
        // Nowhere to send it: nothing is in flight.
        r.EnviandoMensaje = false;
        return;
    }
    TimerEnvio->start();
    // A send the socket refuses is dropped; its close or error event follows. A chat
    // line or a position goes with its line ending, so that its text is never read as
    // messages; to a peer that ends no line of its own, without one, as such a peer
    // reads it.
    s->SendData(tvp::Enmarcar(texto, r.troceador.MarcoDelPar() != tvp::Marco::Sin));
}

void Enlace::EnvioCompleto() {
    auto& r = red::Red();
    TimerEnvio->stop();
    r.EnviandoMensaje = false;
}

void Enlace::Ping_Timer() {
    if (Reglas().Conectado)
        EncolarMensaje(tvp::palabra::Ping);
    else
        Ping->stop();
}

bool Enlace::RankingPendiente() const { return TimerR->isActive(); }

void Enlace::TimerR_Timer() {
    const auto& p = ::Ranking().RegPuntuacion;
    EncolarMensaje(tvp::TextoRanking({p[0], p[1], p[2], p[3], p[4]}));
    TimerR->stop();
}

}  // namespace red

red::Enlace& Enlace() {
    // Made on first use and kept to the end, as the windows are.
    static auto* e = new red::Enlace;
    return *e;
}
