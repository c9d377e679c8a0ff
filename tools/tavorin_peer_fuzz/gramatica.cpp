#include "gramatica.h"

#include "network/PalabrasTabla.h"

#include <algorithm>
#include <cstdio>

namespace peerfuzz {

namespace {

using Fuente = std::mt19937_64;
namespace P = tvp::palabra;
namespace C = tvp::corriente;
namespace K = tvp::causa;
namespace R = tvp::resultado;

// A message of a word and its fields ("Fin " and what follows).
std::string Con(const char* palabra, const std::string& campos) { return std::string(palabra) + ' ' + campos; }
// A verdict's result and cause ("N tiempo").
std::string Resultado(char r, const char* causa) { return std::string(1, r) + ' ' + causa; }
// A line of a streamed game file: "TVP ", its part, and its field when it has one.
std::string Tvp(const char* parte, const std::string& campo = "") {
    return Con(P::Tvp, campo.empty() ? std::string(parte) : Con(parte, campo));
}

int Entre(Fuente& a, int menor, int mayor) { return std::uniform_int_distribution<int>(menor, mayor)(a); }
bool Prob(Fuente& a, int porMil) { return Entre(a, 0, 999) < porMil; }
template <typename T>
const T& Uno(Fuente& a, const std::vector<T>& v) {
    return v[size_t(Entre(a, 0, int(v.size()) - 1))];
}

// clang-format off
const std::vector<std::string> kSolas = {
    P::Ping, P::Pong, P::Retroceso, P::RetrocesoAceptado, P::RetrocesoCancelado, P::Close, P::AbrirPartidaEPD,
    P::AbrirAceptadoEPD, P::AbrirCanceladoEPD, P::CancelarEPD, P::AbrirPartida, P::AbrirAceptado, P::AbrirCancelado,
    P::NuevoCancelado, P::NuevoAceptado, P::Rendirse, P::OfrecerTablas, P::TablasAceptadas, P::TablasCancelado};

// Positions of every kind: the start, mates and stalemates in one for either side, a
// mate on the board, and texts the reader refuses.
const std::vector<std::string> kPosiciones = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/R3K3 w Q -",
    "r3k3/8/8/8/8/8/8/4K3 b q -",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",
    "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -",
    "7k/5Q2/6K1/8/8/8/8/8 w - -",
    "k7/1P6/8/8/8/8/8/7K w - -",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "8/8/8/8/8/8/8/8 w - -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
    "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
};
// clang-format on

// Words of chat lines and of the free text of positions.
// clang-format off
const std::vector<std::string> kPalabrasLibres = {
    "hola", P::Close, P::Rendirse, Con(P::NuevoJuego, "1 R 5"), Con(P::NuevoJuego, "1 A 0"),
    Con(P::Movimiento, "52540"), Con(P::Time, "0:1"), Tvp(C::Iniciar), Tvp(C::Dato, "R"),
    Con(P::Epd, "1B 8/8/8/8/8/8/8/K6k w - -"), Con(P::Mensaje, "<x>y"), P::RetrocesoAceptado, P::TablasAceptadas,
    P::AbrirPartidaEPD, Con(P::Ranking, "1-1-0-0-1300"), Con(P::VersionTV, "9.99"), P::OfrecerTablas,
    "\xC3\xB1", "<", ">", "***", "$", "\t", " ", ""};

std::string Cifras(Fuente& a, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + Entre(a, 0, 9));
    return s;
}
// clang-format on

// A number as a field may carry it: in range mostly, sometimes at or past its ends.
std::string Numero(Fuente& a, int menor, int mayor) {
    switch (Entre(a, 0, 9)) {
        case 0: return Cifras(a, Entre(a, 11, 40));
        case 1: return "-" + std::to_string(Entre(a, 1, 5));
        case 2: return std::to_string(mayor + Entre(a, 1, 3));
        case 3: return "";
        default: return std::to_string(Entre(a, menor, mayor));
    }
}

std::string TextoLibre(Fuente& a, int palabras) {
    std::string s;
    for (int i = 0; i < palabras; ++i) s += (i ? " " : "") + Uno(a, kPalabrasLibres);
    return s;
}

std::string Casilla(Fuente& a) { return std::to_string(Entre(a, 1, 8)) + std::to_string(Entre(a, 1, 8)); }

std::string Epd(Fuente& a) {
    std::string m = Con(P::Epd, "");
    if (Prob(a, 400)) m += "T";
    m += Prob(a, 900) ? std::to_string(Entre(a, 1, 2)) : std::to_string(Entre(a, 0, 9));
    m += Prob(a, 900) ? (Prob(a, 500) ? "B" : "N") : "X";
    m += " " + Uno(a, kPosiciones);
    switch (Entre(a, 0, 4)) {
        case 0: m += " id \"" + TextoLibre(a, 1) + "\";"; break;
        case 1: m += " id " + Uno(a, kSolas); break;
        case 2: m += " c0 " + TextoLibre(a, Entre(a, 1, 3)); break;
        default: break;
    }
    return m;
}

std::string Tvp(Fuente& a) {
    switch (Entre(a, 0, 7)) {
        case 0: return Tvp(C::Iniciar);
        case 1: return Tvp(C::Terminado);
        case 2: return Tvp(C::Error);
        case 3: return Tvp(C::Dato, std::string(1, "BNAR012X"[Entre(a, 0, 7)]));
        case 4: {
            // A clock's digits, sometimes none at all (the blank stays).
            const std::string cifras = Cifras(a, Prob(a, 900) ? 4 : Entre(a, 0, 7));
            return Tvp(Prob(a, 500) ? C::RelojBlancas : C::RelojNegras) + " " + cifras;
        }
        default: {
            std::string m = Tvp(C::Jugada, Casilla(a) + Casilla(a));
            if (Prob(a, 200)) m += std::to_string(Entre(a, 0, 12));
            return m;
        }
    }
}

// "Fin": a verdict of the peer as judge, an echo of this side's verdict, whole
// mostly, else with any field wrong, cut or with something after it.
std::string Fin(Fuente& a) {
    static const std::vector<std::string> causas(tvp::kCausas.begin(), tvp::kCausas.end());
    if (Prob(a, 250)) {
        // The echo of this side's last verdict.
        std::string m(1, kEco);
        if (Prob(a, 200)) m += Uno(a, std::vector<std::string>{"x", " ", std::string(" ") + K::Tiempo, "\r\n", "0"});
        return m;
    }
    std::string n;
    switch (Entre(a, 0, 9)) {
        case 0: n = std::string(1, kNumeroAnterior); break;
        case 1: n = std::string(1, kNumeroSiguiente); break;
        case 2: n = Uno(a, std::vector<std::string>{"0", "-1", "", "01", "+1", "99999999999", " 1"}); break;
        default: n = std::string(1, kNumero); break;
    }
    std::string r = Prob(a, 900) ? std::string(1, "BNTX"[Entre(a, 0, 3)])
                                 : Uno(a, std::vector<std::string>{"b", "Q", "", "BN", "1", "X "});
    std::string c = Uno(a, causas);
    switch (Entre(a, 0, 11)) {
        case 0: c = c.substr(0, size_t(Entre(a, 0, int(c.size()) - 1))); break;
        case 1: c += Uno(a, std::vector<std::string>{"x", " ", " y", "s", "\r"}); break;
        case 2: c = Uno(a, std::vector<std::string>{tvp::CausaOtra, "TIEMPO", "", "Tiempo", "abandonoabandono"}); break;
        default: break;
    }
    std::string m = Con(P::Fin, "") + n + " " + r + " " + c;
    // Cut anywhere.
    if (Prob(a, 50)) m = m.substr(0, size_t(Entre(a, 3, int(m.size()) - 1)));
    return m;
}

// A game file streamed as a copy streams it, with or without the question first: a
// rated game whose mate is one move away for either side.
std::vector<std::string> Corriente(Fuente& a) {
    std::vector<std::string> v;
    if (Prob(a, 700)) v.push_back(P::AbrirPartida);
    v.push_back(Tvp(C::Iniciar));
    v.push_back(Tvp(C::Dato, Prob(a, 700) ? "R" : "A"));
    v.push_back(Tvp(C::Dato, Prob(a, 500) ? "B" : "N"));
    v.push_back(Tvp(C::RelojBlancas, Prob(a, 500) ? "0001" : "0500"));
    v.push_back(Tvp(C::RelojNegras, Prob(a, 500) ? "0001" : "0500"));
    const char* jugadas[] = {"6263", "5755", "7274"};
    const int n = Entre(a, 0, 3);
    for (int i = 0; i < n; ++i) v.push_back(Tvp(C::Jugada, jugadas[i]));
    v.push_back(Tvp(C::Dato, std::string(1, "012"[Entre(a, 0, 2)])));
    if (Prob(a, 900)) v.push_back(Tvp(Prob(a, 900) ? C::Terminado : C::Error));
    if (Prob(a, 500)) v.push_back(Con(P::Movimiento, "48840"));
    return v;
}

std::string Chat(Fuente& a) {
    std::string texto;
    if (Prob(a, 10)) {
        // Long lines: within the limit of one message, and past it.
        texto = std::string(size_t(Entre(a, 1, 70)) * 1000, Prob(a, 500) ? 'x' : 'M');
    } else {
        texto = TextoLibre(a, Entre(a, 0, 6));
    }
    switch (Entre(a, 0, 3)) {
        case 0:
            return Con(P::Mensaje, "Luis se ha conectado con Tavorin versi\xC3\xB3n ") +
                   std::string(Prob(a, 800) ? "1.55" : "1.60 beta");
        case 1: return Con(P::Mensaje, "*** Luis ahora se llama ") + TextoLibre(a, 1);
        default: return Con(P::Mensaje, "<") + (Prob(a, 900) ? std::string("Luis") : TextoLibre(a, 1)) + ">" + texto;
    }
}

// A message as a broken or hostile peer may change it.
std::string Cambiar(Fuente& a, std::string m) {
    switch (Entre(a, 0, 8)) {
        case 0:
            if (!m.empty()) m.erase(size_t(Entre(a, 0, int(m.size()) - 1)), 1);
            break;
        case 1: m.insert(size_t(Entre(a, 0, int(m.size()))), 1, char(Entre(a, 0, 255))); break;
        case 2:
            if (!m.empty()) m[size_t(Entre(a, 0, int(m.size()) - 1))] = char(Entre(a, 0, 255));
            break;
        case 3: m = m.substr(0, size_t(Entre(a, 0, int(m.size())))); break;
        case 4:
            for (int i = Entre(a, 1, 12); i > 0; --i) m += char(Entre(a, 0, 255));
            break;
        case 5: m.insert(size_t(Entre(a, 0, int(m.size()))), Prob(a, 500) ? "\r\n" : "\r"); break;
        case 6: m += Uno(a, kSolas); break;
        case 7: m.insert(size_t(Entre(a, 0, int(m.size()))), Cifras(a, Entre(a, 50, 300))); break;
        default: m += m; break;
    }
    return m;
}

// A line of a current copy ends in CR LF; an old copy sends none.
bool Enmarcada(const std::string& m) { return m.rfind(P::Mensaje, 0) == 0 || m.rfind(P::Epd, 0) == 0; }

// What one element of a run's body is: a message of the peer, or a step.
struct Elemento {
    bool mensaje = false;
    std::string texto;
    Paso paso;
};

Elemento DeMensaje(std::string m) {
    Elemento e;
    e.mensaje = true;
    e.texto = std::move(m);
    return e;
}

Elemento DePaso(Paso::Tipo t, int a = 0, int b = 0, int c = 0, int respuesta = 0) {
    Elemento e;
    e.paso.tipo = t;
    e.paso.a = a;
    e.paso.b = b;
    e.paso.c = c;
    e.paso.respuesta = respuesta;
    return e;
}

// A message that asks a question this side answers as `respuesta`.
Elemento Pregunta(std::string m, int respuesta) {
    Elemento e = DeMensaje(std::move(m));
    e.paso.respuesta = respuesta;
    return e;
}

// The steps that bring a fresh link to `estado`.
std::vector<Elemento> Preparar(Fuente& a, Estado estado, bool antigua, bool nueva) {
    std::vector<Elemento> v;
    // A copy of the new form announces 1.56 or a later version; the first build of that
    // form (1.56) never said "Veredictos".
    const int cual = nueva ? Entre(a, 0, 999) : 0;
    const std::string version = !nueva ? "1.55" : cual < 800 ? tvp::kVersionConJuez : "1.60 beta";
    const bool veredictos = nueva && cual >= 200;
    const std::string saludo = Con(P::Mensaje, "Luis se ha conectado con Tavorin versi\xC3\xB3n ") + version;
    // The judge's verdict on the game just ended, or the echo of this side's, as a
    // copy of the new form says it.
    auto veredicto = [&](const std::string& texto) {
        if (!nueva || !Prob(a, 800)) return;
        v.push_back(DePaso(Paso::Tipo::Enviar, 3));
        v.push_back(DeMensaje(texto));
    };
    // A game agreed either way: rated (with its minutes) or not; this side White or Black.
    auto partida = [&](bool blancas, bool rated, int minutos) {
        const std::string tipo = rated ? " R " + std::to_string(minutos) : " A 0";
        if (Prob(a, 500)) {
            v.push_back(Pregunta(Con(P::NuevoJuego, "") + std::string(blancas ? "2" : "1") + tipo, 6));
        } else {
            v.push_back(DePaso(Paso::Tipo::Proponer, blancas ? 1 : 2, rated ? 1 : 0, minutos));
            v.push_back(DeMensaje(P::NuevoAceptado));
        }
    };
    auto puntuable = [&](bool blancas) { partida(blancas, true, Entre(a, 1, 30)); };
    auto arrastrar = [&](const char* uci) {
        Elemento e = DePaso(Paso::Tipo::Arrastrar);
        e.paso.texto = uci;
        v.push_back(e);
    };
    if (estado != Estado::SinConexion || Prob(a, 500)) {
        v.push_back(DeMensaje(saludo + (antigua ? "" : "\r\n")));
        v.push_back(DePaso(Paso::Tipo::Enviar, 2));
        v.push_back(DeMensaje(Con(P::VersionTV, "") + version));
        // Only a copy of the new form says so, whatever version it announces.
        if (veredictos) v.push_back(DeMensaje(P::Veredictos));
    }
    switch (estado) {
        case Estado::SinConexion: v.push_back(DePaso(Paso::Tipo::Desconectar)); break;
        case Estado::Enlazado: break;
        case Estado::Ofrecida:
            v.push_back(DePaso(Paso::Tipo::Proponer, Entre(a, 1, 2), Entre(a, 0, 1), Entre(a, 1, 30)));
            break;
        case Estado::Puntuable: puntuable(Prob(a, 500)); break;
        case Estado::EsperandoRespuesta:
            puntuable(true);
            v.push_back(DePaso(Paso::Tipo::JugadaLocal));
            switch (Entre(a, 0, 3)) {
                case 0: v.push_back(DePaso(Paso::Tipo::Retroceso)); break;
                case 1: v.push_back(DePaso(Paso::Tipo::Tablas, 0, 0, 0, 6)); break;
                case 2: v.push_back(DePaso(Paso::Tipo::Abrir, Entre(a, 0, 1), 0, 0, 6)); break;
                default: v.push_back(DePaso(Paso::Tipo::Proponer, Entre(a, 1, 2), 1, Entre(a, 1, 30))); break;
            }
            break;
        case Estado::Terminada:
            puntuable(Prob(a, 500));
            v.push_back(DePaso(Paso::Tipo::JugadaLocal));
            v.push_back(DePaso(Paso::Tipo::JugadaRival));
            v.push_back(DePaso(Paso::Tipo::JugadaLocal));
            switch (Entre(a, 0, 2)) {
                case 0: v.push_back(DeMensaje(P::Rendirse)); break;
                case 1: v.push_back(DePaso(Paso::Tipo::Rendirse, 0, 0, 0, 6)); break;
                default: v.push_back(Pregunta(P::OfrecerTablas, 6)); break;
            }
            // Whoever ended it, the judge's word: an echo (this side judges) or the
            // verdict as this side's own command or the peer's word made it.
            veredicto(Prob(a, 500)   ? "\x04"
                      : Prob(a, 500) ? Con(P::Fin, "\x01 " + Resultado(R::Blancas, K::Abandono))
                                     : Con(P::Fin, "\x01 " + Resultado(R::Negras, K::Abandono)));
            break;
        case Estado::TrasBandera: {
            // White to move runs out: this side's own flag, or the peer's counted here
            // (which waits for the peer's word, then wins).
            const int minutos = Entre(a, 1, 3);
            partida(Prob(a, 500), true, minutos);
            v.push_back(DePaso(Paso::Tipo::Reloj, minutos * 60000 + 1500));
            if (Prob(a, 500)) v.push_back(DeMensaje(Con(P::Bandera, "B")));
            v.push_back(DePaso(Paso::Tipo::Reloj, 4000));
            veredicto(Prob(a, 500) ? "\x04" : Con(P::Fin, "\x01 " + Resultado(R::Negras, K::Tiempo)));
            break;
        }
        case Estado::TrasMate:
            // The shortest mate, for this side or against it.
            if (Prob(a, 500)) {
                puntuable(true);
                arrastrar("f2f3");
                v.push_back(DeMensaje(Con(P::Movimiento, "57550")));
                arrastrar("g2g4");
                v.push_back(DeMensaje(Con(P::Movimiento, "48840")));
            } else {
                puntuable(false);
                v.push_back(DeMensaje(Con(P::Movimiento, "62630")));
                arrastrar("e7e5");
                v.push_back(DeMensaje(Con(P::Movimiento, "72740")));
                arrastrar("d8h4");
            }
            veredicto(Prob(a, 500) ? "\x04" : Con(P::Fin, "\x01 " + Resultado(R::Negras, K::Mate)));
            break;
        case Estado::SinPuntuar: partida(Prob(a, 500), false, 0); break;
    }
    return v;
}

// What the peer may send while a question of this side is open: what ends the game or
// replaces it, and what changes nothing.
std::vector<std::string> Durante(Fuente& a) {
    static const std::vector<std::string> mensajes = {Con(P::NuevoJuego, "1 R 5"),
                                                      Con(P::NuevoJuego, "2 A 0"),
                                                      P::Rendirse,
                                                      P::OfrecerTablas,
                                                      P::TablasAceptadas,
                                                      Con(P::Bandera, "B"),
                                                      Con(P::Bandera, "N"),
                                                      P::AbrirPartida,
                                                      P::AbrirPartidaEPD,
                                                      Con(P::Movimiento, "57550"),
                                                      Con(P::Movimiento, "52540"),
                                                      Con(P::Time, "0:5"),
                                                      Con(P::Mensaje, "<x>hola\r\n"),
                                                      P::Ping,
                                                      P::Retroceso,
                                                      Con(P::Fin, "\x01 " + Resultado(R::Blancas, K::Abandono)),
                                                      Con(P::Fin, "\x01 " + Resultado(R::Tablas, K::Tablas)),
                                                      Con(P::Fin, "\x01 " + Resultado(R::Ninguno, K::Nuevo)),
                                                      "\x04"};
    std::vector<std::string> v;
    for (int i = Entre(a, 1, 3); i > 0; --i) v.push_back(Uno(a, mensajes));
    return v;
}

// What a peer of the new form says around the end of a game, as a copy says it in
// either role: a proposal or an exchange agreed in a game and the judge's verdict
// that ends it, an end of either side and its verdict or echo, a flag fall.
std::vector<Elemento> Veredictos(Fuente& a) {
    std::vector<Elemento> v;
    const std::string fin = Con(P::Fin, "\x01 ");
    const std::string eco(1, kEco);
    switch (Entre(a, 0, 7)) {
        case 0:
            // The peer proposes twice; this side's Yes in a game (the one the first
            // began, if none ran) waits for the judge's verdict.
            for (int i = 0; i < 2; ++i) {
                v.push_back(Pregunta(Con(P::NuevoJuego, "") + std::to_string(Entre(a, 1, 2)) + " R 5", 6));
                v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            }
            v.push_back(DeMensaje(Prob(a, 500) ? fin + Resultado(R::Ninguno, K::Nuevo) : eco));
            break;
        case 1:
            // This side proposes; the judge agrees (its verdict first), or the second
            // agrees and echoes the judge's verdict. A game longer than 24 minutes the
            // judge refuses, and still ends the game for a new game: this side must
            // refuse that verdict.
            v.push_back(DePaso(Paso::Tipo::Proponer, Entre(a, 1, 2), 1, Entre(a, 1, 30)));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            if (v[v.size() - 2].paso.c > 24) {
                v.push_back(DeMensaje(P::NuevoCancelado));
                v.push_back(DeMensaje(fin + Resultado(R::Ninguno, K::Nuevo)));
                break;
            }
            if (Prob(a, 500)) v.push_back(DeMensaje(fin + Resultado(R::Ninguno, K::Nuevo)));
            v.push_back(DeMensaje(P::NuevoAceptado));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            v.push_back(DeMensaje(eco));
            break;
        case 2: {
            // The peer's game file agreed in a game: the verdict, then the stream (or
            // the stream first, as a broken judge would).
            v.push_back(Pregunta(P::AbrirPartida, 6));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            const bool antes = Prob(a, 700);
            if (antes) v.push_back(DeMensaje(fin + Resultado(R::Ninguno, K::Carga)));
            for (std::string& m : Corriente(a))
                if (m != P::AbrirPartida) v.push_back(Pregunta(std::move(m), 6));
            if (!antes)
                v.push_back(DeMensaje(Prob(a, 500) ? Con(P::Fin, "\x02 " + Resultado(R::Ninguno, K::Carga))
                                                   : fin + Resultado(R::Ninguno, K::Carga)));
            break;
        }
        case 3: {
            // This side's game file or list agreed in a game by the judge (with either
            // answer). A list the judge refuses, and still ends the game for the
            // exchange: this side must refuse that verdict.
            const int lista = Entre(a, 0, 1);
            const bool partida = Prob(a, 500);
            v.push_back(DePaso(Paso::Tipo::Abrir, lista));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            if (lista && partida) v.push_back(DeMensaje(P::AbrirCanceladoEPD));
            v.push_back(DeMensaje(fin + Resultado(R::Ninguno, K::Carga)));
            if (!lista || !partida) v.push_back(DeMensaje(partida ? P::AbrirAceptado : P::AbrirAceptadoEPD));
            break;
        }
        case 4:
            // This side resigns or offers a draw: the verdict, or the echo.
            v.push_back(Prob(a, 500) ? DePaso(Paso::Tipo::Rendirse, 0, 0, 0, 6)
                                     : DePaso(Paso::Tipo::Tablas, 0, 0, 0, 6));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            if (Prob(a, 400)) v.push_back(DeMensaje(P::TablasAceptadas));
            v.push_back(DeMensaje(Prob(a, 400)
                                      ? eco
                                      : fin + Uno(a, std::vector<std::string>{Resultado(R::Blancas, K::Abandono),
                                                                              Resultado(R::Negras, K::Abandono),
                                                                              Resultado(R::Tablas, K::Tablas)})));
            break;
        case 5:
            // A flag falls: the clock runs past it; the judge's verdict, the second's
            // word, or the echo.
            v.push_back(DePaso(Paso::Tipo::Reloj, Entre(a, 30000, 400000)));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            v.push_back(DeMensaje(Uno(a, std::vector<std::string>{fin + Resultado(R::Blancas, K::Tiempo),
                                                                  fin + Resultado(R::Negras, K::Tiempo),
                                                                  Con(P::Bandera, "B"), Con(P::Bandera, "N"), eco})));
            break;
        case 6:
            // The peer resigns or agrees to a draw; the echo, or the judge's verdict.
            v.push_back(DeMensaje(Prob(a, 500) ? P::Rendirse : P::TablasAceptadas));
            v.push_back(DePaso(Paso::Tipo::Enviar, 3));
            v.push_back(DeMensaje(Prob(a, 500)
                                      ? eco
                                      : fin + Uno(a, std::vector<std::string>{Resultado(R::Blancas, K::Abandono),
                                                                              Resultado(R::Negras, K::Abandono),
                                                                              Resultado(R::Tablas, K::Tablas)})));
            break;
        default:
            // A verdict that crosses a move, a request and a clock report.
            v.push_back(DePaso(Paso::Tipo::JugadaLocal));
            v.push_back(DeMensaje(fin + Uno(a, std::vector<std::string>{
                                                   Resultado(R::Blancas, K::Abandono), Resultado(R::Negras, K::Tiempo),
                                                   Resultado(R::Tablas, K::Tablas), Resultado(R::Ninguno, K::Nuevo)})));
            v.push_back(DePaso(Paso::Tipo::JugadaRival));
            v.push_back(DeMensaje(Uno(a, std::vector<std::string>{P::OfrecerTablas, P::Retroceso, Con(P::Time, "0:3"),
                                                                  Con(P::NuevoJuego, "1 A 0")})));
            v.push_back(DeMensaje(eco));
            break;
    }
    return v;
}

// A request broken or repeated many times in a row.
std::vector<Elemento> Inundacion(Fuente& a) {
    static const std::vector<std::string> peticiones = {Con(P::NuevoJuego, "3 X 1"),
                                                        Con(P::NuevoJuego, "1 R 999"),
                                                        P::Retroceso,
                                                        P::AbrirAceptado,
                                                        P::AbrirPartida,
                                                        P::AbrirPartidaEPD,
                                                        P::Ping,
                                                        P::OfrecerTablas,
                                                        P::Rendirse,
                                                        Con(P::Time, "0:0"),
                                                        Con(P::Ranking, "1-1-1-1-1"),
                                                        Con(P::Fin, "\x01 " + Resultado(R::Negras, K::Tiempo)),
                                                        "\x04"};
    const std::string m = Uno(a, peticiones);
    std::vector<Elemento> v(size_t(Entre(a, 20, 300)), DeMensaje(m));
    for (Elemento& e : v) e.paso.respuesta = 7;
    return v;
}

std::string Escapar(const std::string& s) {
    std::string r;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            r += char(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            r += b;
        }
    }
    return r;
}

}  // namespace

const char* Nombre(Estado e) {
    switch (e) {
        case Estado::SinConexion: return "not connected";
        case Estado::Enlazado: return "linked";
        case Estado::Ofrecida: return "offered";
        case Estado::Puntuable: return "rated game";
        case Estado::EsperandoRespuesta: return "waiting for an answer";
        case Estado::Terminada: return "game over";
        case Estado::TrasBandera: return "after a flag fall";
        case Estado::TrasMate: return "after a mate";
        case Estado::SinPuntuar: return "unrated game";
    }
    return "?";
}

std::vector<std::string> Palabras() {
    std::vector<std::string> v = kSolas;
    v.insert(v.end(), {P::Epd, P::NuevoJuego, P::VersionTV, P::Mensaje, P::Time, P::Movimiento, P::Ranking, P::Tvp,
                       P::Bandera, P::Fin});
    return v;
}

std::string Mensaje(Fuente& a, Estado estado) {
    // A game on the board makes its messages likelier.
    const bool partida = estado == Estado::Puntuable || estado == Estado::EsperandoRespuesta;
    std::string m;
    switch (Entre(a, 0, partida ? 15 : 13)) {
        case 0: m = Uno(a, kSolas); break;
        case 1: m = Uno(a, kSolas); break;
        case 2: m = Epd(a); break;
        case 3: m = Tvp(a); break;
        case 4: {
            const bool rated = Prob(a, 500);
            m = Con(P::NuevoJuego, "") + (Prob(a, 900) ? std::to_string(Entre(a, 1, 2)) : Numero(a, 0, 9)) + " " +
                (Prob(a, 900) ? (rated ? "R" : "A") : TextoLibre(a, 1)) + " " + (rated ? Numero(a, 1, 180) : "0");
            break;
        }
        case 5:
            m = Con(P::VersionTV, "") + std::string(Prob(a, 500)   ? "1.55"
                                                    : Prob(a, 500) ? "1.60 beta"
                                                                   : TextoLibre(a, 1));
            break;
        case 6:
        case 7: m = Chat(a); break;
        case 8: m = Con(P::Time, "") + Numero(a, 0, 180) + ":" + Numero(a, 0, 59); break;
        case 9: m = Con(P::Movimiento, "") + Casilla(a) + Casilla(a) + Numero(a, 0, 12); break;
        case 10: {
            m = Con(P::Ranking, "");
            const int campos = Prob(a, 900) ? 5 : Entre(a, 0, 8);
            for (int i = 0; i < campos; ++i) m += (i ? "-" : "") + Numero(a, 0, 2000);
            break;
        }
        case 11:
            m = Uno(a, std::vector<std::string>{P::RetrocesoAceptado, P::TablasAceptadas, P::Rendirse,
                                                Con(P::Bandera, "B"), Con(P::Bandera, "N"), Con(P::Bandera, "X")});
            break;
        case 12:
        case 13: m = Fin(a); break;
        default: m = Uno(a, std::vector<std::string>{P::Retroceso, P::OfrecerTablas, Con(P::Time, "4:59")}); break;
    }
    if (Prob(a, 250)) m = Cambiar(a, m);
    return m;
}

Ejecucion Generar(Fuente& a) {
    Ejecucion e;
    e.estado = Estado(Entre(a, 0, kEstados - 1));
    e.siPorMil = Uno(a, std::vector<int>{0, 500, 500, 1000});
    // An old copy ends no line; a current one ends its chat lines and positions.
    const bool antigua = Prob(a, 100);
    e.segundo = Prob(a, 500);
    e.nueva = !antigua && Prob(a, 700);
    std::vector<Elemento> cuerpo = Preparar(a, e.estado, antigua, e.nueva);
    const int n = Entre(a, 10, 150);
    for (int i = 0; i < n; ++i) {
        // The end of a game as a peer of the new form says it (and now and then an
        // older peer, which should not).
        if (Prob(a, e.nueva ? 40 : 5))
            for (Elemento& x : Veredictos(a)) cuerpo.push_back(std::move(x));
        const int r = Entre(a, 0, 999);
        if (r < 600) {
            cuerpo.push_back(DeMensaje(Mensaje(a, e.estado)));
        } else if (r < 630) {
            for (std::string& m : Corriente(a)) cuerpo.push_back(Pregunta(std::move(m), Prob(a, 800) ? 6 : 0));
        } else if (r < 700) {
            cuerpo.push_back(DePaso(Paso::Tipo::JugadaRival));
        } else if (r < 780) {
            cuerpo.push_back(DePaso(Paso::Tipo::JugadaLocal));
        } else if (r < 800) {
            cuerpo.push_back(DePaso(Paso::Tipo::Retroceso));
        } else if (r < 842) {
            // A question of this side, left open while the peer's messages come now and then.
            Elemento q = r < 815   ? DePaso(Paso::Tipo::Tablas)
                         : r < 822 ? DePaso(Paso::Tipo::Rendirse)
                         : r < 835 ? DePaso(Paso::Tipo::Proponer, Entre(a, 1, 2), Entre(a, 0, 1), Entre(a, 1, 30))
                                   : DePaso(Paso::Tipo::Abrir, Entre(a, 0, 1));
            if (q.paso.tipo != Paso::Tipo::Proponer && Prob(a, 400)) {
                q.paso.durante = Durante(a);
                q.paso.respuesta = Prob(a, 800) ? 6 : 7;
            }
            cuerpo.push_back(q);
        } else if (r < 865) {
            Elemento c = DePaso(Paso::Tipo::Chat);
            c.paso.texto = TextoLibre(a, Entre(a, 1, 5));
            cuerpo.push_back(c);
        } else if (r < 895) {
            cuerpo.push_back(DePaso(Paso::Tipo::Reloj, Prob(a, 800) ? Entre(a, 100, 3000) : Entre(a, 3000, 400000)));
        } else if (r < 975) {
            cuerpo.push_back(DePaso(Paso::Tipo::Enviar, Entre(a, 1, 6)));
        } else if (r < 978) {
            cuerpo.push_back(DePaso(Paso::Tipo::Desconectar));
        } else if (r < 995) {
            for (Elemento& x : Inundacion(a)) cuerpo.push_back(std::move(x));

        } else {
            // Junk between messages.
            std::string basura;
            for (int k = Entre(a, 1, 20); k > 0; --k) basura += char(Entre(a, 0, 255));
            cuerpo.push_back(DeMensaje(basura));
        }
    }

    // The peer's messages go out framed, then in arrivals cut as the run's rule says:
    // one message each, a few joined, cut at random, or a byte at a time.
    const int corte = Entre(a, 0, 99) < 40 ? 0 : Entre(a, 0, 99) < 50 ? 1 : Entre(a, 0, 99) < 92 ? 2 : 3;
    std::string bloque;
    int respuesta = 0;
    auto vaciar = [&] {
        size_t i = 0;
        while (i < bloque.size()) {
            size_t largo = bloque.size() - i;
            if (corte == 2) largo = size_t(Entre(a, 1, 48));
            if (corte == 3) largo = bloque.size() > 4000 ? size_t(Entre(a, 1, 512)) : 1;
            largo = std::min(largo, bloque.size() - i);
            Paso p;
            p.tipo = Paso::Tipo::Llegada;
            p.texto = bloque.substr(i, largo);
            p.respuesta = respuesta;
            e.pasos.push_back(std::move(p));
            i += largo;
            if (Prob(a, 20)) e.pasos.push_back(Paso{Paso::Tipo::Corte, {}, 0, 0, 0, 0, {}});
        }
        bloque.clear();
        respuesta = 0;
    };
    int juntos = 0;
    for (Elemento& x : cuerpo) {
        if (!x.mensaje) {
            vaciar();
            e.pasos.push_back(std::move(x.paso));
            continue;
        }
        ++e.mensajes;
        if (x.texto.rfind(P::Fin, 0) == 0 || x.texto.rfind(std::string(1, kEco), 0) == 0) ++e.veredictos;
        // A verdict or an echo said twice.
        if (e.nueva && (x.texto.rfind(P::Fin, 0) == 0 || x.texto.rfind(std::string(1, kEco), 0) == 0) && Prob(a, 80))
            x.texto += x.texto;
        std::string m = x.texto;
        if (Enmarcada(m) && !antigua && Prob(a, 950) && (m.size() < 2 || m.compare(m.size() - 2, 2, "\r\n") != 0))
            m += "\r\n";
        // A question's answer goes with the arrival that asks it.
        if (x.paso.respuesta != 0 && respuesta != 0 && x.paso.respuesta != respuesta) vaciar();
        if (x.paso.respuesta != 0) respuesta = x.paso.respuesta;
        bloque += m;
        if (corte == 0 || (corte == 1 && ++juntos >= Entre(a, 1, 6))) {
            juntos = 0;
            vaciar();
        }
    }
    vaciar();
    return e;
}

std::string Texto(const Ejecucion& e) {
    std::string s = std::string("state: ") + Nombre(e.estado) + ", Yes per thousand: " + std::to_string(e.siPorMil) +
                    (e.segundo ? ", this side connects" : ", this side listens") +
                    (e.nueva ? ", peer 1.56 or later" : ", peer older than 1.56") + "\n";
    static const char* nombres[] = {"arrival",    "cut given up", "peer move",  "local move", "take-back",
                                    "draw offer", "resign",       "propose",    "open",       "chat",
                                    "clock",      "send",         "disconnect", "drag"};
    for (const Paso& p : e.pasos) {
        s += nombres[int(p.tipo)];
        if (p.tipo == Paso::Tipo::Llegada || p.tipo == Paso::Tipo::Chat || p.tipo == Paso::Tipo::Arrastrar) {
            s += " \"";
            s += Escapar(p.texto);
            s += "\"";
        }
        for (const std::string& m : p.durante) s += " [while open: \"" + Escapar(m) + "\"]";
        if (p.a || p.b || p.c)
            for (int x : {p.a, p.b, p.c}) s.append(1, ' ').append(std::to_string(x));
        if (p.respuesta) s += p.respuesta == 6 ? " (Yes)" : " (No)";
        s += "\n";
    }
    return s;
}

}  // namespace peerfuzz
