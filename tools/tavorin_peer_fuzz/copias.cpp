/*
 * Runs two copies of the tavorin program as child processes, drives each over a line protocol, and
 * checks that their linked play stays consistent. Copia wraps one process: it builds a private
 * folder and environment, sends commands, and sorts each output line into pending-command,
 * question, text-request and internal-error state. Pareja plays one seeded run over two Copias: it
 * links them, starts a game, takes random steps, settles both copies after each step, and checks
 * boards, rankings and the two ranking files against each other. EjecutarCopias repeats runs over
 * one seed, restarts the copies after a finding or a lost link, and prints the first run and the
 * run count of each kind of finding.
 */
#include "copias.h"
#include "copias_pareja.h"

#include "gramatica.h"

#include "platform/IniFile.h"
#include "rules/reglas.h"

#include "child_process.h"
#include "copia_tavorin.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace peerfuzz {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

}  // namespace

// ---- A copy of the program -----------------------------------------------------------------

Copia::Copia(const std::string& programa, const std::string& raiz, const std::string& nick,
             std::vector<std::string> lanzador)
    : nick_(nick), lanzador_(std::move(lanzador)) {
    // Each copy gets a folder of its own under raiz, named by its nick, holding a recursive copy
    // of the program folder.
    carpeta_ = raiz + "/" + nick;
    fs::create_directories(raiz);
    fs::copy(programa, carpeta_, fs::copy_options::recursive);
    // The copied ini is made owner-writable before it is edited, so Escribir can change it even
    // when the source was read-only.
    fs::permissions(carpeta_ + "/Default.ini", fs::perms::owner_read | fs::perms::owner_write);
    const QString ini = QString::fromStdString(carpeta_ + "/Default.ini");
    ini::Escribir(ini, "Configuracion", "Nick", QString::fromStdString(nick));
    // All three keys are set to "1" in the Configuracion section of this copy's ini only.
    for (const char* clave : {"RegitTvp", "RegitPgn", "RegitEpd"}) ini::Escribir(ini, "Configuracion", clave, "1");
    // QT_QPA_PLATFORM=offscreen lets the Qt program run without a display. Both copies of one
    // start are given the same raiz, so they share the same XDG data and config folders.
    entorno_ = {"QT_QPA_PLATFORM=offscreen",
                "TAVORIN_PRUEBA_ORDENES=1",
                "TAVORIN_PRUEBA_AVISOS=1",
                "TAVORIN_PRUEBA_RELOJ=1",
                "TAVORIN_PRUEBA_COLA_MS=10",
                "XDG_DATA_HOME=" + raiz + "/datos",
                "XDG_CONFIG_HOME=" + raiz + "/config"};
}

bool Copia::Arrancar() {
    // The launcher words go in front of the program path. With an empty launcher, orden[0] is the
    // program itself.
    std::vector<std::string> orden = lanzador_;
    orden.push_back(carpeta_ + "/tavorin");
    if (!p_.start(orden[0], {orden.begin() + 1, orden.end()}, carpeta_, entorno_)) return false;
    // Start-up counts as good only if a line containing "LISTO" arrives within 120 s.
    return bool(p_.readUntilContains("LISTO", 120s));
}

void Copia::Terminar() {
    if (!p_.running()) return;
    p_.writeLine("salir");
    if (!p_.waitExit(60s)) p_.kill();
}

// Sends a command and waits for its answer. The wait also ends early when a new question or text
// request appears, so the caller can deal with a dialog that holds the command back. It ends as
// well after 60 s or when the process stops.
void Copia::Enviar(const std::string& orden) {
    pendientes_.insert(orden);
    if (!p_.writeLine(orden)) {
        // The entry was inserted just above, so find succeeds, and only that one entry is removed.
        pendientes_.erase(pendientes_.find(orden));
        return;
    }
    const size_t preguntas0 = preguntas.size();
    const int textos0 = textos;
    const auto fin = RelojReal::now() + 60s;
    // The OK or ERROR reply removes the pending entry inside Linea, which ends this loop.
    while (pendientes_.count(orden) && preguntas.size() == preguntas0 && textos == textos0 && RelojReal::now() < fin &&
           p_.running()) {
        if (const auto l = p_.readLine(100ms)) Linea(*l);
    }
}

// Sends without waiting. The OK or ERROR reply is matched later, whenever Linea reads it.
void Copia::Encargar(const std::string& orden) {
    pendientes_.insert(orden);
    if (!p_.writeLine(orden)) pendientes_.erase(pendientes_.find(orden));
}

void Copia::Leer(int ms) {
    // Only the first read waits the given time. Later reads wait 0 ms, so the loop drains lines
    // already there and returns at the first empty read.
    for (auto espera = std::chrono::milliseconds(ms);; espera = 0ms) {
        const auto l = p_.readLine(espera);
        if (!l) return;
        Linea(*l);
    }
}

// Asks for the status and returns the fields of the first "ESTADO|" line. Other lines read
// meanwhile still go through Linea, so no reply or question is lost. Returns an empty map if the
// write fails, the process stops, or 60 s pass.
std::map<std::string, std::string> Copia::Estado() {
    std::map<std::string, std::string> e;
    if (!p_.writeLine("estado")) return e;
    const auto fin = RelojReal::now() + 60s;
    while (RelojReal::now() < fin) {
        const auto l = p_.readLine(1s);
        if (!l) {
            if (!p_.running()) return e;
            continue;
        }
        // rfind(prefix, 0) only matches at position 0, so this is a starts-with test, as in Linea.
        if (l->rfind("ESTADO|", 0) != 0) {
            Linea(*l);
            continue;
        }
        return testsupport::CamposEstado(*l);
    }
    return e;
}

// Answers the newest question first. A yes sends "responder 6" and a no sends "responder 7". The
// command is not added to pendientes_, so nothing waits for its reply.
void Copia::Responder(bool si) {
    if (preguntas.empty()) return;
    if (detalle) std::printf("    %s answers %s\n", nick_.c_str(), si ? "Yes" : "No");
    preguntas.pop_back();
    p_.writeLine(si ? "responder 6" : "responder 7");
}

void Copia::Linea(const std::string& l) {
    if (detalle && (l.rfind("MENSAJE|", 0) == 0 || l.rfind("PREGUNTA|", 0) == 0 || l.rfind("TRAZA|", 0) == 0))
        std::printf("    %s shows %s\n", nick_.c_str(), l.c_str());
    if (l.rfind("MENSAJE|", 0) == 0) {
        // Drops the 8 characters of "MENSAJE|". atol then reads the leading style number. The text
        // is whatever follows the second '|' of the rest. For "MENSAJE|36|x|texto", the style is
        // 36, 36 & 7 = 4, so "texto" is stored as a question.
        const std::string resto = l.substr(8);
        const long estilo = std::atol(resto.c_str());
        const std::string texto = resto.substr(resto.find('|', resto.find('|') + 1) + 1);
        if ((estilo & 7) == 4) preguntas.push_back(texto);
        if (texto.find("Error interno") != std::string::npos) errores.push_back(texto);
    } else if (l.rfind("PREGUNTA|", 0) == 0) {
        ++textos;
    } else if (l.rfind("OK ", 0) == 0 || l.rfind("ERROR ", 0) == 0) {
        // The rest of the line after the first space is the echoed command. It clears one matching
        // pending entry, and unknown echoes are ignored.
        const auto i = pendientes_.find(l.substr(l.find(' ') + 1));
        if (i != pendientes_.end()) pendientes_.erase(i);
    }
}

// Reads the five counters of this copy's Puntuacion.dat.
std::array<std::int32_t, 5> Registro(const Copia& c) {
    return testsupport::RegistroPuntuacion(c.Ruta("Puntuacion.dat"));
}

// Returns an empty string for a missing key without inserting it, unlike operator[] as used in
// Comprobar.
std::string Valor(const std::map<std::string, std::string>& e, const char* clave) {
    const auto i = e.find(clave);
    return i == e.end() ? std::string() : i->second;
}

namespace {

// Joins the five counters with dashes, for example {3,1,2,0,1500} gives "3-1-2-0-1500".
std::string Texto(const std::array<std::int32_t, 5>& r) {
    return std::to_string(r[0]) + "-" + std::to_string(r[1]) + "-" + std::to_string(r[2]) + "-" + std::to_string(r[3]) +
           "-" + std::to_string(r[4]);
}

// ---- The game between them, replayed from its move records --------------------------------------

struct Jugada {
    // Origin and target squares, each as a file and a rank from 1 to 8.
    int x1, y1, x2, y2;
};

// (5, 2) gives "e2".
std::string Casilla(int x, int y) { return std::string(1, char('a' + x - 1)) + char('0' + y); }

// The legal moves (no promotion) of the side to move after `registros` ("5254,5755,"),
// from the start position; nothing when the records do not replay.
std::vector<Jugada> Legales(const std::string& registros) {
    // Both boards are static and reused across calls. juego is reloaded from the start FEN on
    // every call, and prueba is overwritten from juego before each check.
    static rules::Reglas juego, prueba;
    juego.TorreA1Movida = juego.TorreH1Movida = juego.TorreA8Movida = juego.TorreH8Movida = true;
    if (!juego.LeerFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")) return {};
    int lado = 1;
    std::stringstream s(registros);
    // Each record is origin file and rank, then target file and rank, like "5254" for e2 to e4.
    // Any digits after the fourth character give the promotion piece. getline leaves no empty
    // record after a trailing comma, and an empty string replays nothing, leaving the start
    // position.
    for (std::string r; std::getline(s, r, ',');) {
        if (r.size() < 4) return {};
        juego.Turno = lado;
        juego.Origen = r.substr(0, 2);
        juego.Destino = r.substr(2, 2);
        juego.PiezaCoronacion = r.size() > 4 ? std::atoi(r.c_str() + 4) : 0;
        juego.SoloComprobar = false;
        juego.ValidarMovimiento();
        if (!juego.MovimientoValido) return {};
        juego.MovimientoAnulado();
        // Alternates 1 and 2: 3 - 1 = 2 and 3 - 2 = 1.
        lado = 3 - lado;
    }
    std::vector<Jugada> v;
    for (int a = 1; a <= 8; ++a)
        for (int b = 1; b <= 8; ++b) {
            const int f = juego.Casillas[a][b];
            if (lado == 1 ? !rules::EsBlanca(f) : !rules::EsNegra(f)) continue;
            const bool rey = f == rules::ReyBlanco || f == rules::ReyNegro;
            for (int c = 1; c <= 8; ++c)
                for (int e = 1; e <= 8; ++e) {
                    // A king moving two files along its rank is kept as a castling candidate even
                    // if MovimientoPieza refuses it, and is left to ValidarMovimiento to judge.
                    const bool enroque = rey && e == b && std::abs(c - a) == 2;
                    if (!enroque && !rules::tablero::MovimientoPieza(juego.Casillas, a, b, c, e, 0)) continue;
                    // Pawn moves onto the last rank are left out, since no promotion piece is
                    // chosen here.
                    if ((f == rules::PeonBlanco && e == 8) || (f == rules::PeonNegro && e == 1)) continue;
                    // The check runs on a copy of the state with SoloComprobar set, so juego's
                    // position stays as it is for the next candidate.
                    prueba.Estado() = juego.Estado();
                    prueba.SoloComprobar = true;
                    prueba.Turno = lado;
                    prueba.Origen = std::to_string(a) + std::to_string(b);
                    prueba.Destino = std::to_string(c) + std::to_string(e);
                    prueba.PiezaCoronacion = 0;
                    prueba.ValidarMovimiento();
                    if (prueba.MovimientoValido) v.push_back({a, b, c, e});
                }
        }
    return v;
}

}  // namespace

// ---- A run ----------------------------------------------------------------------------------------

Pareja::Pareja(Copia& ana, Copia& luis, std::mt19937_64& azar, bool detalle, RedCopias* red)
    : a_(ana), b_(luis), azar_(azar), detalle_(detalle), red_(red) {
    // Copia's line printing follows the run's detalle setting.
    a_.detalle = b_.detalle = detalle;
}

void Pareja::Hallar(const std::string& tipo, const std::string& detalle) {
    hallazgos_.push_back({tipo, detalle});
    if (detalle_) std::printf("  finding: %s: %s\n", tipo.c_str(), detalle.c_str());
}

void Pareja::Paso(const std::string& que) {
    if (detalle_) std::printf("  %s\n", que.c_str());
}

bool Pareja::Respuesta(const std::string& texto) {
    // siempreSi_ answers yes to every question. Otherwise the question's text picks the weight
    // passed to Prob.
    if (siempreSi_) return true;
    if (texto.find("Hay una partida") != std::string::npos) return true;  // propose, disconnect
    if (texto.find("le propone") != std::string::npos) return Prob(850);
    if (texto.find("abandonar") != std::string::npos) return Prob(800);
    return Prob(700);
}

void Pareja::Orden(Copia& c, const std::string& orden) {
    Paso(c.Nick() + ": " + orden);
    c.Enviar(orden);
    // Settling after every command lets its effects reach the other copy before the next step.
    Asentar();
}

// Returns true once both copies are at rest. A copy is at rest when its queue is "0", it has no
// pending command or holds questions back, and no ranking update is pending. It returns false on a
// crash or after 90 s. The quieta_ copy is neither read nor queried.
bool Pareja::Atender() {
    const auto fin = RelojReal::now() + 90s;
    while (RelojReal::now() < fin) {
        bool actuo = false;
        for (Copia* c : {&a_, &b_}) {
            if (c == quieta_) continue;
            c->Leer(5);
            // Every text request is answered with "texto B", and each answer lowers textos by one.
            for (; c->textos > 0; --c->textos) c->Enviar("texto B");
            // Questions above Retenidas() are answered, newest first. Any answer starts the loop
            // over before the status is read again.
            while (c->preguntas.size() > c->Retenidas()) {
                c->Responder(Respuesta(c->preguntas.back()));
                actuo = true;
            }
        }
        if (actuo) continue;
        bool ocupadas = false, quietas = true;
        for (Copia* c : {&a_, &b_}) {
            if (c == quieta_) continue;
            // The fresh status is stored as that copy's cached state, which Asentar, Barrera and
            // Comprobar later read.
            auto& e = EstadoDe(*c) = c->Estado();
            ocupadas = ocupadas || c->Ocupada();
            quietas = quietas && Valor(e, "Cola") == "0" && (c->SinPendientes() || c->Retenidas() > 0) &&
                      Valor(e, "RankingPendiente") != "1";
        }
        if (ocupadas) continue;
        if (!a_.Viva() || !b_.Viva()) {
            Hallar("crash", "a copy ended in the middle of a run");
            return false;
        }
        if (quietas) return true;
    }
    Hallar("stops answering", "the copies did not come to rest in 90 s");
    return false;
}

bool Pareja::Barrera(Copia& de, Copia& a) {
    auto calma = [this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kCalmaMs));
        return Atender();
    };
    // Its commands wait for the box, the other's box holds what arrives, or the link
    // holds what is sent: what it sends meanwhile is given a while.
    if (de.Retenidas() > 0 || a.retener || !Enlazadas()) return calma();
    // A numbered line, so one barrier's echo can never be mistaken for an earlier one.
    const std::string linea = "sync " + std::to_string(++sincronias_);
    de.Enviar("chat " + linea);
    // A line refused (a game file on the board) is not echoed either.
    if (Valor(de.Estado(), "Chat") != "<" + de.Nick() + ">" + linea) return calma();
    const auto fin = RelojReal::now() + 90s;
    while (RelojReal::now() < fin) {
        if (!Atender()) return false;
        const auto& e = EstadoDe(a);
        // A dropped link counts as passed, since nothing more can arrive across it.
        if (Valor(ea_, "Conectado") != "1" || Valor(eb_, "Conectado") != "1") return true;
        if (Valor(e, "Chat") == "<" + de.Nick() + ">" + linea) return true;
    }
    Hallar("stops answering", de.Nick() + "'s chat line did not reach " + a.Nick() + " in 90 s");
    return false;
}

// Repeats a barrier each way until the moves, game type and turn of both copies stop changing
// between rounds. It stops at once if the link is down, and it returns true after 10 rounds even
// if they are still changing. It returns false only when Atender or a barrier fails.
bool Pareja::Asentar() {
    std::string antes;
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        if (!Atender()) return false;
        const std::string ahora = Valor(ea_, "Jugadas") + Valor(ea_, "TipoPartida") + Valor(ea_, "Turno") + "|" +
                                  Valor(eb_, "Jugadas") + Valor(eb_, "TipoPartida") + Valor(eb_, "Turno");
        const bool enlazadas = Valor(ea_, "Conectado") == "1" && Valor(eb_, "Conectado") == "1";
        // Nothing travels over a cut link or to a stopped copy: once read, nothing comes.
        if (!enlazadas || !Enlazadas() || (vuelta > 0 && ahora == antes)) return true;
        antes = ahora;
        // A chat line each way goes behind everything each copy sent before it.
        if (!Barrera(a_, b_) || !Barrera(b_, a_)) return false;
    }
    return true;
}

bool Pareja::Enlazar() {
    // Enlazar sets servidor_, and Desenlazar needs it set. With red_, the client connects to the
    // server's own network address. Without it, the client connects to loopback.
    servidor_ = &Una();
    Copia& cliente = Otra(*servidor_);
    const std::string ip = red_ ? RedCopias::Direccion(servidor_ == &a_ ? 0 : 1) : "127.0.0.1";
    Paso(servidor_->Nick() + " waits, " + cliente.Nick() + " connects");
    const auto fin = RelojReal::now() + 120s;
    while (RelojReal::now() < fin) {
        for (const char* orden : {"menu mnuEstablecerconexion", "boton Conexion.Option2", "boton Conexion.Command1"})
            Orden(*servidor_, orden);
        for (const std::string& orden :
             {std::string("menu mnuEstablecerconexion"), std::string("boton Conexion.Option1"),
              "poner Conexion.Ip " + ip, std::string("boton Conexion.Command1")})
            Orden(cliente, orden);
        const auto hasta = RelojReal::now() + 10s;
        // Up to 10 s per attempt. A failing Asentar ends the wait early, and the attempt is then
        // given up.
        while (RelojReal::now() < hasta && Asentar()) {
            // A link counts only when both sides report being connected and both know the other's
            // version.
            if (Valor(ea_, "Conectado") == "1" && Valor(eb_, "Conectado") == "1" &&
                !Valor(ea_, "VersionRival").empty() && !Valor(eb_, "VersionRival").empty())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        // The port was not free yet (another program held it): both give up the wait
        // and try again.
        for (Copia* c : {&a_, &b_})
            if (Valor(EstadoDe(*c), "Conectado") == "0") Orden(*c, "boton Conexion.Command2");
        std::this_thread::sleep_for(500ms);
    }
    Hallar("no link", "the two copies did not link in 120 s");
    return false;
}

// The client disconnects. The wait lasts until both copies report Conectado "0", Asentar fails, or
// 30 s pass.
void Pareja::Desenlazar() {
    Copia& cliente = Otra(*servidor_);
    Orden(cliente, "menu mnuDesconectar");
    const auto fin = RelojReal::now() + 30s;
    while (RelojReal::now() < fin && Asentar() && (Valor(ea_, "Conectado") != "0" || Valor(eb_, "Conectado") != "0"))
        std::this_thread::sleep_for(50ms);
}

void Pareja::Proponer(Copia& quien, bool puntuable, int minutos, bool blancas) {
    Orden(quien, "menu mnuNuevaPartida");
    // Goes on only if the copy's cached window list, refreshed by the settling in Orden, shows the
    // "Nuevo" dialog.
    if (Valor(&quien == &a_ ? ea_ : eb_, "Ventanas").find("Nuevo") == std::string::npos) return;
    // Options 1 and 2 pick the colour, and 3 and 4 pick rated or not. The minutes are set only for
    // a rated game. These fields are sent without settling, and only the confirm button settles.
    quien.Enviar(std::string("boton Nuevo.Option") + (blancas ? "1" : "2"));
    quien.Enviar(std::string("boton Nuevo.Option") + (puntuable ? "3" : "4"));
    if (puntuable) quien.Enviar("poner Nuevo.Text1 " + std::to_string(minutos));
    Orden(quien, "boton Nuevo.Command1");
}

bool Pareja::Mover(Copia& quien) {
    const auto e = quien.Estado();
    const std::string color = Valor(e, "MiColor");
    const int lado = color == "Blancas" ? 1 : color == "Negras" ? 2 : 0;
    // Moves only when this copy is in a game, has a colour, has the turn, and the game was not
    // loaded from a file.
    if (Valor(e, "TipoPartida").empty() || lado == 0 || Valor(e, "Turno") != std::to_string(lado) ||
        Valor(e, "PartidaDeFichero") != "0")
        return false;
    // The legal moves come from replaying the copy's own move records. An empty list, from no
    // legal move or records that fail to replay, means no move.
    const auto legales = Legales(Valor(e, "Jugadas"));
    if (legales.empty()) return false;
    const Jugada j = legales[size_t(Entre(0, int(legales.size()) - 1))];
    Orden(quien, "arrastrar " + Casilla(j.x1, j.y1) + " " + Casilla(j.x2, j.y2));
    return true;
}

// b_ moves only if a_ could not.
bool Pareja::MoverCualquiera() { return Mover(a_) || Mover(b_); }

// A jump of a copy's clock source counts at its clocks' next tick.
void Pareja::Contar(Copia& c, long ms) {
    Orden(c, "reloj " + std::to_string(ms));
    // At five ticks a second, a tick comes every 200 ms, so 300 ms covers at least one tick before
    // settling.
    std::this_thread::sleep_for(300ms);
    Asentar();
}

// The side to move moves with a few tenths of a second left on its own clock, or a few
// tenths too late; the other copy's count goes on before or after the move.
Copia* Pareja::Mueve(long& quedan) {
    for (Copia* c : {&a_, &b_}) {
        if (c == quieta_) continue;
        const auto e = c->Estado();
        const std::string color = Valor(e, "MiColor");
        const int lado = color == "Blancas" ? 1 : color == "Negras" ? 2 : 0;
        if (Valor(e, "TipoPartida") != "R" || lado == 0 || Valor(e, "Turno") != std::to_string(lado)) continue;
        quedan = testsupport::SegundosReloj(Valor(e, lado == 1 ? "Blancas" : "Negras"));
        return c;
    }
    return nullptr;
}

void Pareja::MoverAlLimite() {
    long quedan = 0;
    Copia* c = Mueve(quedan);
    if (!c) return;
    Copia& otra = Otra(*c);
    // With 12 s left, the mover's own source jumps by 12100 to 13300 ms and the other copy's by
    // 11500 to 14500 ms.
    const long propio = quedan * 1000 + Entre(100, 1300), ajeno = quedan * 1000 + Entre(-500, 2500);
    // A coin flip decides whether the other copy's jump comes before or after the move.
    const bool antes = Prob(500);
    if (antes) Contar(otra, ajeno);
    Contar(*c, propio);
    Mover(*c);
    if (!antes) Contar(otra, ajeno);
}

// A question of one side (resign, draw offer) stays open while the other side acts and
// its messages arrive; then it is answered.
void Pareja::PreguntaAbierta() {
    Copia& quien = Una();
    Copia& otra = Otra(quien);
    const char* orden = Prob(500) ? "menu mnuRendirse" : "menu mnuOfrecerTablas";
    Paso(quien.Nick() + ": " + orden + " (left open)");
    quien.Enviar(orden);
    const auto fin = RelojReal::now() + 20s;
    while (quien.preguntas.empty() && !quien.SinPendientes() && RelojReal::now() < fin) quien.Leer(20);
    if (quien.preguntas.empty()) {
        Asentar();
        return;
    }
    // diferidas holds the number of open questions while the other side takes one or two actions.
    // It is set back to 0 before the closing Asentar, which then answers them.
    quien.diferidas = int(quien.preguntas.size());
    for (int i = Entre(1, 2); i > 0; --i) {
        switch (Entre(0, 4)) {
            case 0: Proponer(otra, Prob(700), Entre(1, 3), Prob(500)); break;
            case 1: Orden(otra, "menu mnuRendirse"); break;
            case 2: Orden(otra, "menu mnuOfrecerTablas"); break;
            case 3: Mover(otra); break;
            default: Contar(otra, Entre(1000, 200000)); break;
        }
    }
    quien.diferidas = 0;
    Asentar();
}

// What must hold whenever both copies are still.
void Pareja::Comprobar(const char* cuando) {
    // Nothing is checked unless both copies settle.
    if (!Asentar()) return;
    for (Copia* c : {&a_, &b_}) {
        for (const std::string& e : c->errores) Hallar("protocol error", c->Nick() + " " + cuando + ": " + e);
        c->errores.clear();
    }
    // What the copies have not heard from each other yet may differ.
    if (!Enlazadas() || perdido_) return;
    // operator[] inserts empty entries for missing keys into the cached states. Boards are
    // compared only when both copies are linked and play the same type of game, and neither game
    // comes from a file.
    if (ea_["Conectado"] == "1" && eb_["Conectado"] == "1" && !ea_["TipoPartida"].empty() &&
        ea_["TipoPartida"] == eb_["TipoPartida"] && ea_["PartidaDeFichero"] == "0" && eb_["PartidaDeFichero"] == "0" &&
        ea_["Tablero"] != eb_["Tablero"])
        Hallar("boards differ", std::string(cuando) + ": " + ea_["Jugadas"] + " and " + eb_["Jugadas"]);
    // Each copy's view of its rival's ranking must equal that rival's own.
    if (ea_["Conectado"] == "1" && eb_["Conectado"] == "1" &&
        (ea_["Rival"] != eb_["Propio"] || eb_["Rival"] != ea_["Propio"]))
        Hallar("rankings differ", std::string(cuando) + ": " + ea_["Propio"] + " sees " + ea_["Rival"] + ", " +
                                      eb_["Propio"] + " sees " + eb_["Rival"]);
}

// The run's start: a game to play from, as the grammar's states name them. Runs with
// faults start a rated game of one minute more often.
void Pareja::Preparar(bool fallos) {
    // With faults, Prob(600) decides on a one-minute rated start. Otherwise one of four starts is
    // picked.
    if (fallos && Prob(600)) {
        Paso("start: rated, one minute");
        Proponer(Una(), true, 1, Prob(500));
        return;
    }
    switch (Entre(0, 3)) {
        case 0:
            Paso("start: rated");
            Proponer(Una(), true, Entre(1, 3), Prob(500));
            break;
        case 1:
            Paso("start: after a flag fall");
            Proponer(Una(), true, 1, Prob(500));
            // 62000 ms is more than the one-minute game, so both flags fall. The 4000 ms jumps
            // that follow give the clocks time to tick past it.
            Contar(a_, 62000);
            Contar(b_, 62000);
            Contar(a_, 4000);
            Contar(b_, 4000);
            Proponer(Una(), true, Entre(1, 3), Prob(500));
            break;
        case 2: {
            Paso("start: after a mate");
            Copia& blancas = Una();
            Proponer(blancas, true, 5, true);
            Copia& negras = Otra(blancas);
            // These four moves are the well-known fool's mate, so black mates with Qh4.
            Orden(blancas, "arrastrar f2 f3");
            Orden(negras, "arrastrar e7 e5");
            Orden(blancas, "arrastrar g2 g4");
            Orden(negras, "arrastrar d8 h4");
            Proponer(Una(), Prob(700), Entre(1, 3), Prob(500));
            break;
        }
        default:
            Paso("start: without clocks");
            Proponer(Una(), false, 0, Prob(500));
            break;
    }
}

void Pareja::PasoComun(int n) {
    // r below 45 moves, or proposes a game when neither copy can move. The later ranges, in order,
    // run a clock to its limit, leave a question open, jump a clock, propose a game, take back a
    // move, offer a draw and resign. Every r from 93 up sends chat, with the step number making
    // each chat line distinct.
    const int r = Entre(0, 99);
    if (r < 45) {
        if (!MoverCualquiera()) Proponer(Una(), Prob(700), Entre(1, 3), Prob(500));
    } else if (r < 60) {
        MoverAlLimite();
    } else if (r < 70) {
        PreguntaAbierta();
    } else if (r < 76) {
        Contar(Una(), Entre(100, 5000));
    } else if (r < 82) {
        Proponer(Una(), Prob(700), Entre(1, 3), Prob(500));
    } else if (r < 86) {
        Orden(Una(), "menu mnuRetroceder");
    } else if (r < 90) {
        Orden(Una(), "menu mnuOfrecerTablas");
    } else if (r < 93) {
        Orden(Una(), "menu mnuRendirse");
    } else {
        Orden(Una(), "chat hola " + std::to_string(n));
    }
}

std::vector<Hallazgo> Pareja::Ejecutar(bool fallos) {
    // The ranking files are read before linking, so Bien judges only what this run booked.
    antesA_ = Registro(a_);
    antesB_ = Registro(b_);
    if (!Enlazar()) return hallazgos_;
    Preparar(fallos);
    Comprobar("after the start");
    // Between 10 and 25 steps. The run ends after the first step that brings a finding or loses
    // the link for good.
    for (int n = Entre(10, 25); n > 0 && hallazgos_.empty() && !perdido_; --n) {
        if (fallos && Prob(350))
            PasoConFallo();
        else
            PasoComun(n);
        Comprobar("after a step");
    }
    Final();
    return hallazgos_;
}

// The run's end. Every clock runs out: a rated game still on ends on both sides, on
// the clocks' next ticks (five a second). Then the two ranking files must tell one
// story of the run's games.
void Pareja::Final() {
    if (!perdido_) {
        // A 400000 ms jump, then up to 40 jumps of 1000 ms spaced 300 ms apart while either side
        // still shows a rated game.
        for (Copia* c : {&a_, &b_}) Orden(*c, "reloj 400000");
        for (int i = 0; i < 40 && (Valor(ea_, "TipoPartida") == "R" || Valor(eb_, "TipoPartida") == "R"); ++i) {
            std::this_thread::sleep_for(300ms);
            for (Copia* c : {&a_, &b_}) Orden(*c, "reloj 1000");
        }
        Comprobar("at the end");
        if (ea_["TipoPartida"] == "R" || eb_["TipoPartida"] == "R")
            Hallar("game left on", "a rated game still runs after every clock ran out: " + ea_["TipoPartida"] +
                                       " and " + eb_["TipoPartida"]);
    }
    // The ranking files are checked even after a lost link. Only a live link is taken down.
    Cuentas(perdido_ ? "after the link went for good" : "at the end");
    if (!perdido_) Desenlazar();
}

// Each win of one a loss of the other, draws on both, the points moved from one to the
// other. Only when the link went for good may the side whose own flag fell have booked
// that loss alone: its clock is the one that shows 00:00 there.
bool Pareja::Bien(const std::array<std::int32_t, 5>& x, const std::array<std::int32_t, 5>& y, std::string& por) {
    std::array<int, 4> a{}, b{};
    for (int i = 0; i < 4; ++i) {
        // Index 1 counts wins, 2 losses and 3 draws. Index 4 holds points, and only their sum
        // across both files is checked.
        a[size_t(i)] = x[size_t(i)] - antesA_[size_t(i)];
        b[size_t(i)] = y[size_t(i)] - antesB_[size_t(i)];
    }
    // ganaA is A's new wins that B did not book as losses. For example, a[1] = 1 and b[2] = 0 give
    // ganaA = 1, which is "a win against nothing" when the draws match.
    const int ganaA = a[1] - b[2], ganaB = b[1] - a[2], pierdeA = a[2] - b[1], pierdeB = b[2] - a[1];
    const bool tablas = a[3] == b[3];
    if (ganaA == 0 && ganaB == 0 && tablas && x[4] + y[4] == antesA_[4] + antesB_[4]) return true;
    auto banderaPropia = [&](const std::map<std::string, std::string>& e, const std::string& color) {
        return (color == "Blancas" || color == "Negras") && Valor(e, color.c_str()) == "00:00";
    };
    // After a lost link, a single loss booked by one side alone is accepted if that side's own
    // clock shows 00:00 in its cached state.
    if (perdido_ && tablas && ganaA == 0 && pierdeA == 1 && banderaPropia(ea_, colorA_)) return true;
    if (perdido_ && tablas && ganaB == 0 && pierdeB == 1 && banderaPropia(eb_, colorB_)) return true;
    const bool gana = ganaA > 0 || ganaB > 0, pierde = pierdeA > 0 || pierdeB > 0;
    // por is set only when the check fails, and it names the first case that applies.
    por = ganaA > 0 && ganaB > 0 ? "two wins"
          : gana && !tablas      ? "a win against a draw"
          : gana                 ? "a win against nothing"
          : pierde && !tablas    ? "a loss against a draw"
          : pierde               ? "a loss against nothing"
          : !tablas              ? "a draw against nothing"
                                 : "points that do not add up";
    return false;
}

void Pareja::Cuentas(const char* cuando) {
    const auto x = Registro(a_), y = Registro(b_);
    std::string por;
    // Each route to a disagreement is a finding of its own: what was booked, and when.
    if (!Bien(x, y, por))
        Hallar("ranking files disagree " + std::string(cuando) + ": " + por,
               Texto(antesA_) + " to " + Texto(x) + " against " + Texto(antesB_) + " to " + Texto(y) +
                   (perdido_ ? "; colours when the link went: " + Colores() : std::string()));
}

// Each copy's colour when the link went, and its two clocks now.
std::string Pareja::Colores() {
    // Gives, for example, "Ana Blancas (00:00 03:10)". An empty colour is shown as "-".
    auto una = [](const Copia& c, const std::string& color, const std::map<std::string, std::string>& e) {
        return c.Nick() + " " + (color.empty() ? "-" : color) + " (" + Valor(e, "Blancas") + " " + Valor(e, "Negras") +
               ")";
    };
    return una(a_, colorA_, ea_) + ", " + una(b_, colorB_, eb_);
}

namespace {

// Looks for the well-known report lines of AddressSanitizer, UndefinedBehaviorSanitizer ("runtime
// error:") and LeakSanitizer, and returns the first match in linea.
bool Sanitizador(const std::vector<std::string>& errores, std::string& linea) {
    for (const std::string& l : errores)
        if (l.find("ERROR: AddressSanitizer") != std::string::npos || l.find("runtime error:") != std::string::npos ||
            l.find("ERROR: LeakSanitizer") != std::string::npos) {
            linea = l;
            return true;
        }
    return false;
}

}  // namespace

int EjecutarCopias(const OpcionesCopias& o, bool redPropia) {
    const Pareja::DatosCaso* caso = nullptr;
    for (const auto& c : Pareja::Casos())
        if (o.caso == c.nombre) caso = &c;
    // An unknown case name, "list" included, prints the catalogue of cases. It returns 0 only for
    // "list" and 2 for any other name.
    if (!o.caso.empty() && !caso) {
        std::printf("the checks of two copies (--case NAME):\n");
        for (const auto& c : Pareja::Casos()) std::printf("  %s (%d variants): %s\n", c.nombre, c.variantes, c.que);
        return o.caso == "list" ? 0 : 2;
    }
    const bool fallos = o.fallos || caso;
    const std::string sinVeth = RedCopias::Probar();
    // Runs with faults need a link that can be cut. Without it they are skipped with kSinCortes.
    if (fallos && !sinVeth.empty()) {
        std::printf("skipped: the link between two copies cannot be cut here: %s\n", sinVeth.c_str());
        return kSinCortes;
    }
    auto red = sinVeth.empty() ? std::make_unique<RedCopias>() : nullptr;
    std::printf("two copies linked over %s\n", red         ? "a veth pair, each copy in a network of its own"
                                               : redPropia ? "the loopback of a network of their own"
                                                           : "127.0.0.1 of the machine (no network of their own)");
    std::fflush(stdout);
    testsupport::TempDir dir;
    const auto inicio = RelojReal::now();
    auto transcurrido = [&] { return std::chrono::duration<double>(RelojReal::now() - inicio).count(); };
    // vistos keeps the first run of each finding type. veces counts the runs showing that type,
    // once per run.
    std::map<std::string, long> vistos, veces;
    long ejecuciones = 0;
    int tanda = 0;
    std::unique_ptr<Copia> ana, luis;
    // Fresh copies, and their link; what went wrong otherwise.
    auto arrancar = [&]() -> std::string {
        ++tanda;
        const std::string raiz = dir.path() + "/" + std::to_string(tanda);
        const std::vector<std::string> lanzador = RedCopias::Lanzador(red != nullptr);
        ana = std::make_unique<Copia>(o.programa, raiz, "Ana", lanzador);
        luis = std::make_unique<Copia>(o.programaPar.empty() ? o.programa : o.programaPar, raiz, "Luis", lanzador);
        if (!ana->Arrancar() || !luis->Arrancar()) return "a copy did not start";
        std::string error;
        if (red && !red->Unir(ana->Pid(), luis->Pid(), error)) return "set-up: " + error;
        return {};
    };
    auto informar = [&](long n, const std::string& tipo, const std::string& detalle) {
        // Only the first sighting of a type is printed.
        if (vistos.count(tipo)) return;
        vistos[tipo] = n;
        std::printf("finding %zu (%s) in run %ld: %s\n", vistos.size(), tipo.c_str(), n, detalle.c_str());
        std::fflush(stdout);
    };
    bool vivas = false;
    // A case runs at most as many variants as it has. For example, primera 0, ejecuciones 100 and
    // 6 variants give runs 0 to 5. The time limit is checked before each run.
    const long ultima = caso ? std::min<long>(caso->variantes, o.primera + o.ejecuciones) : o.primera + o.ejecuciones;
    for (long n = o.primera; n < ultima && transcurrido() < o.segundos; ++n) {
        if (!vivas) {
            const std::string error = arrancar();
            if (!error.empty()) {
                informar(n, "no start", error);
                break;
            }
            vivas = true;
        }
        // Each run's randomness is built from the seed and the run number.
        auto azar = Azar(o.semilla, std::uint64_t(n));
        if (o.detalle) std::printf("run %ld\n", n);
        Pareja pareja(*ana, *luis, azar, o.detalle, red.get());
        auto hallados = caso ? pareja.Caso(o.caso, int(n)) : pareja.Ejecutar(fallos);
        ++ejecuciones;
        std::string linea;
        for (Copia* c : {ana.get(), luis.get()})
            if (Sanitizador(c->Errores(), linea)) hallados.push_back({"sanitizer report", c->Nick() + ": " + linea});
        std::set<std::string> tipos;
        for (const auto& h : hallados) {
            informar(n, h.tipo, h.detalle);
            if (caso) std::printf("  %s, variant %ld: %s: %s\n", caso->nombre, n, h.tipo.c_str(), h.detalle.c_str());
            if (tipos.insert(h.tipo).second) ++veces[h.tipo];
        }
        if (caso && hallados.empty()) std::printf("  %s, variant %ld: as it should be\n", caso->nombre, n);
        std::fflush(stdout);
        // A run that went wrong, or lost its link for good, leaves the copies as it
        // found them: fresh ones go on. Copies that lost their link cannot part.
        if (pareja.Perdido()) {
            ana->Matar();
            luis->Matar();
        }
        // The copies are kept for the next run only after a run with no findings and a live link,
        // with both still alive.
        if (!hallados.empty() || pareja.Perdido() || !ana->Viva() || !luis->Viva()) {
            ana->Terminar();
            luis->Terminar();
            vivas = false;
        }
    }
    // The sanitizer output is checked once more after the copies exit, where leak reports appear.
    // Any such report is counted as the run after the last one.
    if (ana && luis) {
        ana->Terminar();
        luis->Terminar();
        std::string linea;
        for (Copia* c : {ana.get(), luis.get()})
            if (Sanitizador(c->Errores(), linea)) informar(o.primera + ejecuciones, "sanitizer report", linea);
    }
    std::printf("seed %llu: %ld runs of two copies, %zu findings, %.1f s\n", static_cast<unsigned long long>(o.semilla),
                ejecuciones, vistos.size(), transcurrido());
    for (const auto& [tipo, primera] : vistos)
        std::printf("  %s: first in run %ld, in %ld of the runs\n", tipo.c_str(), primera, veces[tipo]);
    // Returns 1 if any finding was seen, otherwise 0.
    return vistos.empty() ? 0 : 1;
}

}  // namespace peerfuzz
