// The receive dispatcher: what each message of the peer does to the game, the
// board, the clocks, the chat and the ranking, and which answer it queues.
//
// The peer is trusted with nothing: a move is played only with a piece of the
// peer's colour, in a game, while this side waits, and never during a file
// exchange; a game file or a position of the peer comes onto the board only after
// this side said Yes to it; an answer acts only on a request of its kind that this
// side made, and only while the board is the one it was asked about; the peer's word
// that this side's flag fell counts only in this side's last seconds; a field out of
// range makes the message void. What would leave the two boards apart is a protocol
// error: "Error interno." and the disconnect command.
#include "network/Enlace.h"

#include "app/CMensaje.h"
#include "app/Idioma.h"
#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Geometria.h"
#include "board/Jugadas.h"
#include "board/Sonidos.h"
#include "board/Tavorin.h"
#include "files/ListaPgn.h"
#include "files/fEpd.h"
#include "network/Campos.h"
#include "network/Chat.h"
#include "network/Nuevo.h"
#include "network/Palabras.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "network/Reloj.h"
#include "rules/textos.h"
#include "shell/Mdi.h"
#include "shell/Retroceso.h"

#include <QAction>

#include <functional>
#include <utility>

namespace {

using red::Intercambio;
namespace palabra = tvp::palabra;
namespace corriente = tvp::corriente;

enum class Respuesta { Si, No, Caducada };

// A Yes/No question about the peer's message. Caducada: the link it came on ended
// (or another began) while the box was open; then nothing is done or sent.
Respuesta Preguntar(const QString& texto) {
    const long enlace = red::Red().enlace;
    const long r = MostrarMensaje("Tavorin", texto, MB_ICONINFORMATION, MB_YESNO);
    if (!Reglas().Conectado || red::Red().enlace != enlace) return Respuesta::Caducada;
    return r == IDYES ? Respuesta::Si : Respuesta::No;
}

// A message box with language text n.
void Aviso(int n) { MostrarMensaje("Tavorin", MensajeNumero(n), MB_ICONINFORMATION); }

bool EnPartida() { return Reglas().TipoPartida != tipo_partida::Tipo::Ninguna; }

int LadoLocal() {
    const auto& c = Reglas().MiColor;
    return c == color_local::Blancas ? turno::Blancas : c == color_local::Negras ? turno::Negras : turno::Nadie;
}

void OcultarMarcos() { ::Tavorin().OcultarMarcos(); }

// Messages that change nothing on the board and open no box; all others end a
// piece drag or a point-and-click selection under way.
bool DejaLaEntrada(const QString& d) {
    for (const char* p : {palabra::Time, palabra::Mensaje, palabra::Ranking, palabra::VersionTV, palabra::Movimiento})
        if (tvp::Empieza(d, p)) return true;
    return false;
}

void CancelarEntrada() {
    auto& g = Reglas();
    auto& t = ::Tavorin();
    if (!::Mdi().PointClick()) {
        if (!t.Arrastrando()) return;
        // The piece goes back where it was lifted.
        ArrastreCancelado = true;
        t.RecuperarTablero(0);
        t.DragDro_Drag(0);
        t.BorrarTemporales();
        t.MovimientoAnulado();
        return;
    }
    if (g.Origen.empty() && g.CasillasAtacantes.empty()) return;
    g.Origen.clear();
    g.Destino.clear();
    t.OcultarMarcador();
    RepintarTablero = false;
    t.setMousePointer(0);
}

// A request of the peer that needs this side's Yes. While `posible` does not hold it
// is refused at once, unasked; it is asked otherwise, and refused after a Yes too
// when it no longer holds (the game may have ended behind the box). True: go on. A
// question whose link ended changes nothing and sends nothing.
bool Consentir(const QString& pregunta, const std::function<bool()>& posible, const char* negativa) {
    if (!posible()) {
        EncolarMensaje(negativa);
        return false;
    }
    const Respuesta r = Preguntar(pregunta);
    if (r == Respuesta::Caducada) return false;
    if (r == Respuesta::No || !posible()) {
        EncolarMensaje(negativa);
        return false;
    }
    return true;
}

// ---- New game ------------------------------------------------------------------------------

QString PreguntaNuevoJuego(const tvp::Propuesta& p) {
    const QString color =
        p.color == turno::Blancas ? TextosIdioma[texto::ColorNegras] : TextosIdioma[texto::ColorBlancas];
    if (p.tipo == tipo_partida::Tipo::Puntuable) {
        // The proposal has two places: the minutes, then the colour; one minute is said
        // in the singular.
        const int n = p.minutos == 1 ? texto::PropuestaPuntuadaUno : texto::PropuestaPuntuada;
        const auto [antes, resto] = PartirEnDolar(TextosIdioma[n]);
        return antes + QString::number(p.minutos) + PartirEnDolar(resto).first + color + ".";
    }
    const auto [antes, despues] = PartirEnDolar(TextosIdioma[texto::PropuestaPartida]);
    return antes + TextosIdioma[texto::SinRelojes] + despues + " " + color + ".";
}

// A game agreed on both sides, as the rules began it.
void EmpezarPartida(const red::Inicio& i) {
    auto& g = Reglas();
    auto& t = ::Tavorin();
    PosicionPreparada = false;
    OcultarMarcos();
    const bool puntuable = i.tipo == tipo_partida::Tipo::Puntuable;
    MinutosBlancas = MinutosNegras = puntuable ? long(i.msBlancas / 60000) : 0;
    SegundosBlancas = SegundosNegras = 0;
    ::Reloj().PrintTimerB();
    ::Reloj().PrintTimerN();
    g.TipoPartida = puntuable ? tipo_partida::Tipo::Puntuable : tipo_partida::Tipo::Amistosa;
    g.MiColor = i.miColor == turno::Blancas ? color_local::Blancas : color_local::Negras;
    g.Turno = i.miColor == turno::Blancas ? turno::Blancas : turno::Nadie;
    ::Nuevo().NuevoAceptado();
    t.MovimientoAnulado();
    red::Orientar(i.miColor == turno::Negras);
    t.QuitaMarco();
    if (puntuable)
        ::Reloj().CorrenBlancas();
    else
        ::Reloj().Parar();
    red::Red().partidaJugada = true;
    // A request made in the game that this one replaces is void.
    red::PartidaTerminada();
}

// ---- Version, chat, clock, ranking -------------------------------------------------------------

void VersionTV(const QString& d) {
    const qsizetype blanco = d.indexOf(u' ');
    const QString v = blanco < 0 ? QString() : d.mid(blanco + 1);
    if (d.endsWith(QLatin1String("eta"))) VersionRival = v.section(u' ', 0, 0);
    if (VersionRival.isEmpty()) VersionRival = v;
}

void Mensaje(QString d) {
    // The first message of a link is the peer's greeting.
    if (const QString nick = tvp::NickDeMensaje(d.mid(8), VersionRival.isEmpty()); !nick.isEmpty()) NickRival = nick;
    if (VersionRival.isEmpty()) {
        if (d.endsWith(QLatin1String("eta"))) d.chop(5);
        for (int k = 4; k >= 1; --k)
            if (d.size() > k && d[d.size() - 1 - k] == u' ') VersionRival = d.right(k);
    }
    auto& m = ::Mdi();
    auto& chat = ::Chat();
    if (!chat.Visible()) {
        m.FijarMuestra(forms::Mdi::Lateral::Chat, true);
        chat.Show();
    }
    chat.Anadir(d.mid(8));
    red::Red().DatosRecibidos.clear();
}

void RankingRival(const QString& d) {
    const auto v = tvp::LeerRanking(d);
    if (!v) return;
    auto& r = ::Ranking();
    for (int i = 0; i < 5; ++i) r.RegPuntuacion[size_t(5 + i)] = (*v)[size_t(i)];
    r.PrintPuntuacion();
}

// ---- Clocks ------------------------------------------------------------------------------------

void PonerReloj(std::int64_t ms, long& minutos, long& segundos) {
    const std::int64_t s = ms <= 0 ? 0 : (ms + 999) / 1000;
    minutos = long(s / 60);
    segundos = long(s % 60);
}

// ---- Moves ------------------------------------------------------------------------------------------

bool EsPeon(int pieza) { return pieza == rules::PeonBlanco || pieza == rules::PeonNegro; }

// The promotion code of a move of White (lado 1) or Black (2): a promotion must name
// a piece of the mover's colour; any other move may carry 0 or such a piece, and
// plays with 0. Nothing when the code does not fit.
std::optional<int> Coronacion(const tvp::Jugada& j, int lado) {
    const int pieza = Reglas().Casillas[j.x1][j.y1];
    const bool corona = EsPeon(pieza) && j.y2 == (lado == turno::Blancas ? 8 : 1);
    const int minimo = lado == turno::Blancas ? rules::TorreBlanca : rules::TorreNegra;
    const bool suya = j.pieza >= minimo && j.pieza <= minimo + 3;
    if (corona) return suya ? std::optional<int>(j.pieza) : std::nullopt;
    if (j.pieza != 0 && !suya) return std::nullopt;
    return 0;
}

bool PiezaDelLado(const tvp::Jugada& j, int lado) {
    const int pieza = Reglas().Casillas[j.x1][j.y1];
    return lado == turno::Blancas ? rules::EsBlanca(pieza) : rules::EsNegra(pieza);
}

// What the rules decided on a word that a reader of the form's own takes, carried out
// as on every other word, so that no rule of theirs is lost here. False when the link
// the word came on went with it.
bool Regla(const red::Decision& regla) {
    if (regla.Vacia()) return true;
    const long enlace = red::Red().enlace;
    red::Ejecutar(regla);
    return Reglas().Conectado && red::Red().enlace == enlace;
}

// The rules said whether the peer's move may be played (it is the peer's turn in a
// game that runs here); the board checks the rest.
void Movimiento(const QString& d, const red::Decision& regla) {
    auto& g = Reglas();
    auto& r = red::Red();
    auto& t = ::Tavorin();
    const auto j = tvp::LeerMovimiento(d);
    if (!j) return;
    if (regla.errorProtocolo || (!EnPartida() && !r.partidaJugada)) {
        red::JugadaIlegal();
        return;
    }
    // A move that crossed the end of its game goes quietly; what the rules decided on
    // it (an old peer's word that settles a result left to it) is carried out.
    if (!regla.jugadaRival) {
        Regla(regla);
        return;
    }
    // The rules hold the game the move is for: this side's colour is theirs. A board
    // they closed while the move was on its way (waiting for the judge's verdict) takes
    // it too: the verdict is on the board with it.
    const int local = EnPartida() ? red::Partida().MiColor() : red::Partida().ColorEnEspera();
    if (!EnPartida() && local == turno::Nadie) return;
    const int rival = local == turno::Blancas ? turno::Negras : turno::Blancas;
    const auto corona = local == turno::Nadie ? std::nullopt : Coronacion(*j, rival);
    if (local == turno::Nadie || g.Turno != turno::Nadie || PartidaDeFichero || r.intercambio != Intercambio::Ninguno ||
        !PiezaDelLado(*j, rival) || !corona) {
        red::Partida().JugadaRechazada(red::Ahora());
        red::JugadaIlegal();
        return;
    }
    g.Origen = geometria::CasillaTexto(j->x1, j->y1);
    g.Destino = geometria::CasillaTexto(j->x2, j->y2);
    g.PiezaCoronacion = *corona;
    g.Turno = rival;
    t.GuardarTablero(0);
    g.ValidarMovimiento();
    if (!g.MovimientoValido) {
        g.Turno = turno::Nadie;
        t.MovimientoAnulado();
        red::Partida().JugadaRechazada(red::Ahora());
        red::JugadaIlegal();
        return;
    }
    if (!g.CapturaAlPaso.empty()) t.SubComoFicha(QString::fromStdString(g.CapturaAlPaso));
    InvertirCoordenadas();
    ::RedibujarFichas();
    ReproducirSonido(3);
    // A take-back asked before this move would now take back the peer's.
    red::OlvidarRetroceso();
    if (red::Traza) red::Traza("JUGADA " + d.mid(11));
    if (g.JaqueMate) FinJaqueMate();
    if (g.Ahogado) FinAhogado();
    t.MovimientoAnulado();
    g.Turno = EnPartida() ? LadoLocal() : turno::Nadie;
    red::MostrarRelojes();
}

// ---- Game files and positions from the peer ------------------------------------------------------

bool PendienteDe(const char* extension) {
    return !FicheroPendiente.isEmpty() && ExtensionDe(FicheroPendiente) == extension;
}

// No file exchange runs or waits: the peer may bring a game file or a position.
bool CargaPosible() {
    return !PartidaDeFichero && red::Red().intercambio == Intercambio::Ninguno && FicheroPendiente.isEmpty() &&
           red::Partida().CorrienteSinPedir();
}

// This side said Yes to a game file or a position of the peer. The game on the board
// ends here, unbooked: while the exchange waits its moves are closed, and its clock
// would run on.
void AceptarCarga(bool posicion) {
    auto& r = red::Red();
    OcultarMarcos();
    SinPartida();
    ::Reloj().Parar();
    PartidaDeFichero = true;
    PosicionPreparada = posicion;
    if (!posicion) {
        r.intercambio = Intercambio::EsperandoPartida;
        return;
    }
    ::Tavorin().CubrirTablero(true);
    r.intercambio = Intercambio::EsperandoPosicion;
}

// The peer agreed to this side's game file: it streams now.
void EnviarPartida() {
    if (!PendienteDe("tvp")) {
        // Nothing to send: the peer, who waits for a game, is told the stream failed.
        red::EncolarTal(tvp::Tvp(corriente::Error));
        return;
    }
    auto& g = Reglas();
    PosicionPreparada = false;
    OcultarMarcos();
    g.TipoPartida = tipo_partida::Tipo::Ninguna;
    g.MiColor.clear();
    g.Turno = turno::Nadie;
    ::Reloj().BorrarTiempos();
    const QString ruta = FicheroPendiente;
    ::Tavorin().AbrirTvp(ruta);
    FicheroPendiente.clear();
}

// The peer agreed to this side's position list: it opens (or says it holds none).
void AbrirLista() {
    if (!PendienteDe("epd")) return;
    const QString ruta = FicheroPendiente;
    ::fEpd().LeerEPD(ruta);
    PartidaDeFichero = false;
    FicheroPendiente.clear();
}

void CancelarEPD() {
    auto& r = red::Red();
    if (r.intercambio != Intercambio::EsperandoPosicion) return;
    r.intercambio = Intercambio::Ninguno;
    ::fEpd().CancelarEPD();
    // The exchange is over, whatever the list left.
    PartidaDeFichero = false;
    Aviso(texto::ListaEpdCerrada);
}

// Clears the notation so that Black's first move goes in Black's column: an empty
// White move opens the list.
void EmpezarConNegras() {
    auto& g = Reglas();
    g.NotacionNegras = false;
    g.NumeroJugada = 0;
    g.XOrigen = g.YOrigen = g.XDestino = g.YDestino = 0;
    g.PiezaCoronacion = 0;
    g.AnotarJugada();
}

// A position the peer chose: taken only after this side's Yes to the peer's EPD
// list, and checked whole before anything changes.
void Epd(const QString& d) {
    auto& g = Reglas();
    auto& r = red::Red();
    auto& t = ::Tavorin();
    if (r.intercambio != Intercambio::EsperandoPosicion) return;
    const auto e = tvp::LeerEpd(d);
    const auto pos = e ? g.AnalizarFen(e->fen.toStdString()) : std::nullopt;
    // The digit is the side to move; the one who moves first has that colour: the
    // sender in the plain form, this side in the "T" form.
    const int ladoRemitente = e && e->color == u'B' ? turno::Blancas : turno::Negras;
    const int ladoPrimero = e && e->formaT ? turno::Otro(ladoRemitente) : ladoRemitente;
    if (!e || !pos || pos->Turno != e->lado || ladoPrimero != e->lado) {
        red::JugadaIlegal();
        return;
    }
    // The position replaces the game on the board.
    red::PartidaTerminada();
    red::TableroDejado();
    g.TipoPartida = tipo_partida::Tipo::Amistosa;
    g.MiColor.clear();
    g.Turno = turno::Nadie;
    if (::ListaPgn().Visible()) {
        FicheroPgn.clear();
        ::ListaPgn().Unload();
    }
    ::Jugadas().BorrarContenedor();
    ::Nuevo().VariablesCero();
    t.MovimientoAnulado();
    red::RelojesACero();
    g.TorreA1Movida = g.TorreH1Movida = g.TorreA8Movida = g.TorreH8Movida = true;
    DatosPartida.assign(2, QString());
    g.TurnoFichero = turno_fichero::Blancas;
    if (e->lado == turno::Negras) EmpezarConNegras();
    g.Turno = e->formaT ? e->lado : 0;
    g.MiColor = ladoRemitente == turno::Blancas ? color_local::Negras : color_local::Blancas;
    g.LeerFen(e->fen.toStdString());
    ::Tavorin().CubrirTablero(false);
    PartidaDeFichero = false;
    r.intercambio = Intercambio::Ninguno;
    red::Orientar(g.MiColor != color_local::Blancas);
    t.QuitaMarco();
    PosicionPreparada = true;
    r.partidaJugada = true;
    // A friendly game from the position, this side to move in the "T" form.
    red::Inicio i;
    i.tipo = tipo_partida::Tipo::Amistosa;
    i.miColor = turno::Otro(ladoRemitente);
    i.aMover = e->lado;
    red::PartidaAcordada(i);
}

// The end of a stream that stopped: a fresh game and the side windows back.
void PartidaAbortada() {
    auto& g = Reglas();
    auto& r = red::Red();
    DatosPartida.assign(2, QString());
    ::Tavorin().CubrirTablero(false);
    PartidaDeFichero = false;
    PosicionPreparada = false;
    SinPartida();
    g.TurnoFichero = turno_fichero::Blancas;
    r.intercambio = Intercambio::Ninguno;
    ::Nuevo().NuevoAceptado();
    VentanasLaterales();
    red::Orientar(false);
    ::Tavorin().QuitaMarco();
}

// A streamed move: played for the side the stream says is to move, with its piece.
bool JugadaTvp(const QString& d) {
    auto& g = Reglas();
    const auto j = tvp::LeerJugadaTvp(d);
    if (!j) return false;
    const int lado = g.LadoFichero();
    const auto corona = Coronacion(*j, lado);
    if (!PiezaDelLado(*j, lado) || !corona) return false;
    g.Turno = lado;
    g.Origen = geometria::CasillaTexto(j->x1, j->y1);
    g.Destino = geometria::CasillaTexto(j->x2, j->y2);
    g.PiezaCoronacion = *corona;
    g.ValidarMovimiento();
    return g.MovimientoValido;
}

void Tvp(const QString& d) {
    auto& g = Reglas();
    auto& r = red::Red();
    auto& t = ::Tavorin();
    // A stream is taken only after this side's Yes to the peer's game file, and
    // until it ends.
    if (tvp::EsTvp(d, corriente::Iniciar)) {
        if (r.intercambio == Intercambio::Ninguno && !r.corrienteRechazada) {
            // A peer of the old form streams its game file unasked when it has no game
            // on: it is taken only after this side's Yes, as its question would be.
            const long enlace = r.enlace;
            if (!Consentir(MensajeNumero(texto::RivalQuiereCargar), CargaPosible, palabra::AbrirCancelado)) {
                if (r.enlace == enlace) r.corrienteRechazada = true;
                return;
            }
            red::Partida().CargaAceptada(false, red::Ahora());
            AceptarCarga(false);
        }
        if (r.intercambio != Intercambio::EsperandoPartida) return;
        OcultarMarcos();
        PartidaDeFichero = true;
        r.intercambio = Intercambio::Partida;
        g.TurnoFichero = turno_fichero::Blancas;
        SinPartida();
        ::Tavorin().CubrirTablero(true);
        ::Jugadas().BorrarContenedor();
        ::Nuevo().VariablesCero();
        t.MovimientoAnulado();
        t.PonerFichas();
        ::Reloj().BorrarTiempos();
        SinPartida();
        red::RelojesACero();
        DatosPartida.assign(2, QString());
        DatosPartida[1] = "E";
        t.MovimientoAnulado();
        r.partidaJugada = true;
        r.corriente = {};
        r.corriente.aMover = turno::Nadie;
        return;
    }
    const bool enCurso = r.intercambio == Intercambio::Partida;
    const bool esperando = r.intercambio == Intercambio::EsperandoPartida;
    const bool fin = tvp::EsTvp(d, corriente::Error) || tvp::EsTvp(d, corriente::Terminado);
    if (fin) r.corrienteRechazada = false;
    if (tvp::EsTvp(d, corriente::Error)) {
        if (!enCurso && !esperando) return;
        PartidaAbortada();
        Aviso(texto::NadaCargado);
        red::RelojesACero();
        return;
    }
    if (!enCurso) return;
    if (tvp::EsTvp(d, corriente::Terminado)) {
        DatosPartida.assign(2, QString());
        ::Tavorin().CubrirTablero(false);
        PartidaDeFichero = false;
        r.intercambio = Intercambio::Ninguno;
        red::Orientar(g.MiColor == color_local::Negras);
        t.QuitaMarco();
        // The game the file named goes on here: the side its digit names moves first
        // when it is this side's, the peer otherwise.
        red::Inicio i = r.corriente;
        if (i.tipo == tipo_partida::Tipo::Ninguna || i.miColor == turno::Nadie) return;
        if (i.tipo != tipo_partida::Tipo::Puntuable) i.tipo = tipo_partida::Tipo::Amistosa;
        if (i.aMover != i.miColor) i.aMover = turno::Otro(i.miColor);
        red::PartidaAcordada(i);
        return;
    }
    auto& c = r.corriente;
    if (const auto x = tvp::LeerTvpT(d)) {
        if (*x == u'B') g.MiColor = color_local::Blancas;
        if (*x == u'N') g.MiColor = color_local::Negras;
        if (*x == u'A' || *x == u'R') g.TipoPartida = tipo_partida::DeLetra(std::string(1, char(x->unicode())));
        if (x->isDigit()) g.Turno = x->digitValue();
        if (*x == u'B' || *x == u'N') c.miColor = *x == u'B' ? turno::Blancas : turno::Negras;
        if (*x == u'A' || *x == u'R') c.tipo = g.TipoPartida;
        if (x->isDigit()) c.aMover = x->digitValue();
        return;
    }
    if (const auto reloj = tvp::LeerTiempoTvp(d)) {
        const std::int64_t ms = (std::int64_t(reloj->minutos) * 60 + reloj->segundos) * 1000;
        if (d.startsWith(tvp::Tvp(corriente::RelojBlancas))) {
            g.Turno = turno::Nadie;
            c.aMover = turno::Nadie;
            MinutosBlancas = reloj->minutos;
            SegundosBlancas = reloj->segundos;
            c.msBlancas = ms;
            ::Reloj().PrintTimerB();
        } else {
            MinutosNegras = reloj->minutos;
            SegundosNegras = reloj->segundos;
            c.msNegras = ms;
            ::Reloj().PrintTimerN();
        }
        return;
    }
    if (!d.startsWith(tvp::Tvp(corriente::Jugada) + u' ')) return;
    if (!JugadaTvp(d)) {
        // The boards would part: the stream stops here and the peer is told.
        t.MovimientoAnulado();
        PartidaAbortada();
        red::RelojesACero();
        red::JugadaIlegal();
        return;
    }
    g.SeguirTurnoFichero();
    if (g.JaqueMate || g.Ahogado) {
        const bool mate = g.JaqueMate;
        SinPartida();
        red::RelojesACero();
        // No game follows it, unless the file names one after.
        c = {};
        c.aMover = turno::Nadie;
        mate ? FinJaqueMate() : FinAhogado();
    }
    t.MovimientoAnulado();
}

QString TextoPregunta(const red::Pregunta& p) {
    switch (p.asunto) {
        case red::Asunto::Tablas: return MensajeNumero(texto::OfertaTablasRival);
        case red::Asunto::Retroceso: return MensajeNumero(texto::RetrocesoPedido);
        case red::Asunto::Nuevo: {
            return PreguntaNuevoJuego(p.propuesta);
        }
        case red::Asunto::Partida:
        case red::Asunto::Posicion: break;
    }
    return MensajeNumero(texto::RivalQuiereCargar);
}

// The exchanges the rules agreed to or gave up.
void Cargar(red::Carga c) {
    auto& r = red::Red();
    switch (c) {
        case red::Carga::Ninguna: break;
        case red::Carga::EnviarPartida: EnviarPartida(); break;
        case red::Carga::AbrirLista: AbrirLista(); break;
        case red::Carga::EsperarPartida: AceptarCarga(false); break;
        case red::Carga::EsperarPosicion: AceptarCarga(true); break;
        case red::Carga::Abandonada:
            // The board is this side's again.
            if (r.intercambio == Intercambio::EsperandoPosicion) {
                r.intercambio = Intercambio::Ninguno;
                ::fEpd().CancelarEPD();
                PartidaDeFichero = false;
            } else if (r.intercambio != Intercambio::Ninguno) {
                PartidaAbortada();
                red::RelojesACero();
            }
            r.corrienteRechazada = false;
            break;
    }
}

}  // namespace

namespace red {

void MostrarRelojes() {
    if (Partida().Tipo() == tipo_partida::Tipo::Puntuable) DibujarRelojes();
}

void DibujarRelojes() {
    const Relojes c = Partida().RelojesEn(Ahora());
    PonerReloj(c.msBlancas, MinutosBlancas, SegundosBlancas);
    PonerReloj(c.msNegras, MinutosNegras, SegundosNegras);
    auto& reloj = ::Reloj();
    // A clock run out here stops on 00:00 (the peer's, as counted here, waits for its
    // word).
    const bool agotado = (c.corre == turno::Blancas ? c.msBlancas : c.msNegras) <= -1000;
    if (agotado) {
        reloj.Parar();
        reloj.PrintTimerB();
        reloj.PrintTimerN();
    } else if (c.corre == turno::Negras) {
        reloj.PrintTimerB();
        reloj.PrintTimerN();
        reloj.CorrenNegras();
    } else {
        reloj.PrintTimerN();
        reloj.PrintTimerB();
        if (c.corre == turno::Blancas)
            reloj.CorrenBlancas();
        else
            reloj.Parar();
    }
}

void PartidaAcordada(const Inicio& inicio) {
    auto& m = Partida();
    if (!Reglas().Conectado || !m.Enlazado() || m.EnPartida() || m.Cerrada()) return;
    Ejecutar(m.Empezar(inicio, Ahora()));
}

namespace {
// Ejecutar closes the board on the rules' own end: the game that ends, or the one they
// begin with it, is theirs already.
bool cerrandoTablero = false;
}  // namespace

void TableroDejado() {
    auto& m = Partida();
    if (cerrandoTablero || !Reglas().Conectado || !m.EnPartida()) return;
    Ejecutar(m.Abandonar(Ahora()));
}

void Ejecutar(const Decision& d) {
    auto& g = Reglas();
    auto& m = Partida();
    const long enlace = Red().enlace;
    for (const std::string& s : d.enviar) EncolarTal(QString::fromStdString(s));
    if (d.terminada) {
        // The clocks stop where the rules stopped them: a fallen flag shows 00:00 even
        // when the clock source went past the fall between two ticks.
        if (g.TipoPartida == tipo_partida::Tipo::Puntuable) DibujarRelojes();
        ::Reloj().Parar();
        OcultarMarcos();
        cerrandoTablero = true;
        SinPartida();
        cerrandoTablero = false;
    }
    if (d.ganador >= 0) AnotarResultado(d.ganador);
    switch (d.anotar) {
        case Anotacion::Nada: break;
        case Anotacion::Victoria: ::Ranking().SumaDePartidas(puntuacion::Victoria); break;
        case Anotacion::Derrota: ::Ranking().SumaDePartidas(puntuacion::Derrota); break;
        case Anotacion::Tablas: ::Ranking().SumaDePartidas(puntuacion::Tablas); break;
    }
    if (d.empezar) EmpezarPartida(*d.empezar);
    if (d.retroceder) {
        ::Mdi().RetrocesoFuncion();
        g.Turno = m.Turno() == m.MiColor() ? m.MiColor() : turno::Nadie;
    }
    Cargar(d.carga);
    // What this side asked and waits on, as the rules keep it.
    NuevoPendiente = m.PropuestaPendiente();
    RetrocesoPendiente = m.TablasPendientes() || m.RetrocesoPendiente();
    if (m.CargaPendiente() == 0 && d.carga == Carga::Ninguna && !FicheroPendiente.isEmpty()) {
        // Refused, turned down here, or void with its game: the file waits no more.
        if (PendienteDe("epd") && Red().intercambio == Intercambio::Ninguno) PartidaDeFichero = false;
        FicheroPendiente.clear();
    }
    red::MostrarRelojes();
    if (d.errorProtocolo) {
        JugadaIlegal();
        return;
    }
    if (d.cerrarEnlace && g.Conectado) {
        // As on a protocol break: what else came is not read.
        Red().OlvidarRecibidos();
        ::Mdi().mnuDesconectar_Click();
    }
    for (const Aviso& a : d.avisos) {
        if (a.sonido) ReproducirSonido(a.sonido);
        if (a.texto) ::Aviso(a.texto);
    }
    if (d.pregunta && g.Conectado && Red().enlace == enlace) {
        const Respuesta r = Preguntar(TextoPregunta(*d.pregunta));
        if (r == Respuesta::Caducada) return;
        Ejecutar(m.Responder(d.pregunta->id, r == Respuesta::Si, Ahora()));
    }
}

void JugadaIlegal() {
    auto& r = Red();
    const long enlace = r.enlace;
    // What else came with it is not read.
    r.OlvidarRecibidos();
    MostrarMensaje("Tavorin", "Error interno.", MB_ICONSTOP);
    if (Reglas().Conectado && r.enlace == enlace) ::Mdi().mnuDesconectar_Click();
}

}  // namespace red

namespace red {

void Enlace::ProcesarDatos() {
    auto& r = red::Red();
    const QString d = r.DatosRecibidos;
    using tvp::Empieza;
    using tvp::Es;
    // The network game's rules read every message first.
    const red::Decision regla = red::Partida().Recibir(d.toStdString(), red::Ahora());
    if (Es(d, palabra::Ping)) return red::Ejecutar(regla);
    if (Es(d, palabra::Pong)) {
        red::ResultadoPing();
        return red::Ejecutar(regla);
    }
    if (!Empieza(d, palabra::Time)) red::Atencion();
    if (!DejaLaEntrada(d)) CancelarEntrada();

    if (Empieza(d, palabra::Movimiento)) return Movimiento(d, regla);
    // The words the form reads itself, after what the rules decided on them.
    const std::pair<bool, std::function<void()>> propias[] = {
        {Es(d, palabra::Close), red::CierrePedido},          {Es(d, palabra::CancelarEPD), CancelarEPD},
        {Empieza(d, palabra::Epd), [&] { Epd(d); }},         {Empieza(d, palabra::VersionTV), [&] { VersionTV(d); }},
        {Empieza(d, palabra::Mensaje), [&] { Mensaje(d); }}, {Empieza(d, palabra::Ranking), [&] { RankingRival(d); }},
        {Empieza(d, palabra::Tvp), [&] { Tvp(d); }},
    };
    for (const auto& [es, leer] : propias)
        if (es) {
            if (Regla(regla)) leer();
            return;
        }
    // The requests, the answers, the clock reports and the ends of games.
    red::Ejecutar(regla);
}

}  // namespace red
