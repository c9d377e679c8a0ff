/*
 * Lets end-to-end tests drive the running window program through lines on standard input, and
 * report back through pipe-separated lines on standard output. A socket notifier on descriptor 0
 * calls Leer, which splits the input into lines and hands each one to Llega. Commands that answer
 * boxes, read the state, move the fake clock or queue a file-dialog answer run at once. The rest
 * queue in pendientes and run in Procesar only while no box waits. IniciarOrdenesPrueba routes
 * message and input boxes into Esperar, and a 20 ms timer feeds queued paths to file dialogs. All
 * of this shares the one Estado returned by E().
 */
#include "shell/OrdenesPrueba.h"

#include "app/CMensaje.h"
#include "app/Variables.h"
#include "board/Geometria.h"
#include "board/Tavorin.h"
#include "network/Chat.h"
#include "network/Enlace.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "network/Reloj.h"
#include "platform/FuenteReloj.h"
#include "platform/PictureBox.h"
#include "platform/Sonido.h"
#include "rules/textos.h"
#include "shell/Mdi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unistd.h>
#include <vector>

namespace {

// Steady-clock milliseconds, so the times in printed lines compare with each other but not with
// the wall clock.
std::int64_t MsSistema() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Linea(const QString& texto) {
    std::fprintf(stdout, "%s\n", texto.toUtf8().constData());
    // Flushed after every line so a test reading the pipe gets each reply at once rather than when
    // a buffer fills.
    std::fflush(stdout);
}

QString Escapar(QString t) {
    // Keeps a value on one line and inside one field: "Sí|No\r\nfin" becomes Sí/No, then a
    // backslash and an n as two characters, then fin.
    t.replace("\r\n", "\\n").replace(u'\n', "\\n").replace(u'|', u'/');
    return t;
}

// A box waiting for its answer.
struct Espera {
    // Points at a loop on Esperar's stack; valid only while that call runs, which is exactly while
    // this Espera sits in esperas.
    QEventLoop* bucle = nullptr;
    // Stays 0 when the box was ended by "texto" rather than "responder".
    long respuesta = 0;
    QString texto;
    // Set by the first command that answers, so a second one goes to the next box out instead of
    // this one, whose loop may not have returned yet.
    bool contestada = false;
};

struct Estado {
    QSocketNotifier* lector = nullptr;
    // Bytes read but not yet ended by a newline; a line split across two reads waits here.
    QByteArray entrada;
    std::deque<QString> pendientes;
    // Stops a nested event loop, started by a command that Procesar is still running, from calling
    // Procesar again and starting another queued command in the middle of it.
    bool ocupado = false;
    std::vector<Espera*> esperas;  // innermost last
    // Answers given while no box was open, taken front first by the next boxes that ask.
    std::deque<long> respuestas;
    // Answers for input boxes, taken in arrival order.
    QStringList textos;
    bool avisosSolos = false;
    bool todasSolas = false;
    // Milliseconds handed out as the clock source; starts at the real steady time and then moves
    // only by "reloj".
    std::int64_t relojFalso = 0;
    // Answers for file dialogs still to open (an empty one cancels).
    std::deque<QString> dialogos;
    // Whether the DIALOGO line for the front answer has been printed; cleared when that answer is
    // used up.
    bool dialogoVisto = false;
    std::int64_t dialogoDesde = 0;    // when the dialog was first seen
    int miradas = 0;                  // looks at it since
    QPointer<QFileDialog> aceptando;  // the dialog whose accept runs (and may ask)
    // Polls only while answers wait in dialogos; ResponderDialogos stops it when they run out.
    QTimer* vigiaDialogos = nullptr;
};

Estado& E() {
    // Built on first use; all handlers below share this one object.
    static Estado e;
    return e;
}

// ---- Finding controls --------------------------------------------------------------

QWidget* Ventana(const QString& nombre) {
    // Only Forma widgets count; when several have the name, the first in allWidgets order wins.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == nombre && qobject_cast<Forma*>(w)) return w;
    return nullptr;
}

QWidget* Control(const QString& ruta) {
    // "Nuevo.Command1" splits into the form "Nuevo" and the child "Command1"; everything after the
    // first dot stays as one child name. Null when either is missing.
    const QString forma = ruta.section(u'.', 0, 0), control = ruta.section(u'.', 1);
    QWidget* v = Ventana(forma);
    return v ? v->findChild<QWidget*>(control) : nullptr;
}

// A menu item or toolbar button: "Form.Name" of that window, a plain name of the main
// window itself (not of the windows inside it, whose toolbars reuse the names).
QAction* Accion(const QString& ruta) {
    if (ruta.contains(u'.')) {
        QWidget* v = Ventana(ruta.section(u'.', 0, 0));
        return v ? v->findChild<QAction*>(ruta.section(u'.', 1)) : nullptr;
    }
    // Walks up each candidate's parents to the main window; a Forma on the way means the action
    // belongs to an inner window, so it is skipped.
    for (QAction* a : ::Mdi().findChildren<QAction*>(ruta)) {
        bool deOtraVentana = false;
        for (QObject* o = a->parent(); o && o != &::Mdi(); o = o->parent())
            deOtraVentana |= qobject_cast<Forma*>(o) != nullptr;
        if (!deOtraVentana) return a;
    }
    return nullptr;
}

// ---- The board ---------------------------------------------------------------------------

bool LeerCasillaAlgebraica(const QString& c, int& x, int& y) {
    if (c.size() != 2) return false;
    // "e4" gives x 5 and y 4, and "E4" does too; x and y may be written even when the square is
    // rejected.
    x = c[0].toLower().unicode() - u'a' + 1;
    y = c[1].unicode() - u'0';
    return x >= 1 && x <= 8 && y >= 1 && y <= 8;
}

QPointF Centro(int x, int y) {
    // Mirrors column and row when the board is flipped, then adds half a square to the square's
    // corner pixel to land in its middle.
    const bool inv = ::Mdi().TableroInvertido();
    const long s = AnchoCasilla;
    const int col = geometria::Espejo(x, inv), fila = geometria::Espejo(y, inv);
    return {double(geometria::PixelX(col, s) + s / 2), double(geometria::PixelY(fila, s) + s / 2)};
}

void Raton(QEvent::Type tipo, QPointF p, Qt::MouseButton boton, Qt::MouseButtons botones) {
    QWidget* w = Control("Tavorin.PicBuffer");
    // The point is passed in both the picture's own and global coordinates, and the event goes
    // straight to the board picture.
    QMouseEvent ev(tipo, p, w->mapToGlobal(p), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

bool Arrastrar(const QString& de, const QString& a) {
    int x1, y1, x2, y2;
    if (!LeerCasillaAlgebraica(de, x1, y1) || !LeerCasillaAlgebraica(a, x2, y2)) return false;
    const QPointF o = Centro(x1, y1), d = Centro(x2, y2);
    Raton(QEvent::MouseButtonPress, o, Qt::LeftButton, Qt::LeftButton);
    // Three moves at a quarter, a half and three quarters of the way, then one on the target, all
    // with the left button held.
    for (int i = 1; i <= 3; ++i) Raton(QEvent::MouseMove, o + (d - o) * i / 4, Qt::NoButton, Qt::LeftButton);
    Raton(QEvent::MouseMove, d, Qt::NoButton, Qt::LeftButton);
    // Printed just before the release so a test can time from the drop to the peer's move trace.
    Linea(QString("SOLTADA|%1").arg(MsSistema()));
    Raton(QEvent::MouseButtonRelease, d, Qt::LeftButton, Qt::NoButton);
    return true;
}

bool Clic(const QString& casilla) {
    int x, y;
    if (!LeerCasillaAlgebraica(casilla, x, y)) return false;
    const QPointF p = Centro(x, y);
    Raton(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Raton(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    return true;
}

// "Enter" sends Return with a carriage-return text, "a" sends key A with the text "a", and a name
// such as "PgUp" goes through QKeySequence with no text. Multi-key sequences and unknown names
// fail.
bool Tecla(QWidget* w, const QString& tecla) {
    if (!w) return false;
    int clave = 0;
    QString texto;
    if (tecla == "Enter") {
        clave = Qt::Key_Return;
        texto = "\r";
    } else if (tecla.size() == 1) {
        clave = tecla[0].toUpper().unicode();
        texto = tecla;
    } else if (const QKeySequence nombre(tecla); nombre.count() == 1 && nombre[0].key() != Qt::Key_unknown) {
        clave = nombre[0].key();
    } else {
        return false;
    }
    QKeyEvent pulsa(QEvent::KeyPress, clave, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &pulsa);
    QKeyEvent suelta(QEvent::KeyRelease, clave, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &suelta);
    return true;
}

// ---- File dialogs and dropped files ------------------------------------------------------

// A file dialog runs its own nested loop: the answer waiting for it is given as soon
// as it shows, and again at the next look while the dialog has not taken it yet (it
// reads its folder in the background). It is accepted from outside the look, so that a
// question it asks in a loop of its own (a file to replace, a file not found) meets the
// next look, which answers it as the person who typed the name would: Yes, or its one
// button. A dialog that has not taken the path a while after it showed is left by
// Cancel, and a line says so: a path it cannot take never holds the program.
constexpr std::int64_t kEsperaDialogoMs = 5000;
// A dialog is given up only when both limits are past: more than 20 looks and more than 5000 ms,
// so a slow timer still gives it the full time.
constexpr int kMiradasDialogo = 20;

// Uses up the front answer, so the next dialog prints its own DIALOGO line.
void DialogoTerminado() {
    auto& e = E();
    e.dialogoVisto = false;
    e.dialogos.pop_front();
}

// Looks only at a visible box whose parent is this dialog. It clicks Yes when there is one, else
// the first button, and returns true even when it found no button, so that look leaves the dialog
// alone.
bool ResponderPregunta(QFileDialog* d) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        if (!caja || !caja->isVisible() || caja->parentWidget() != d) continue;
        QAbstractButton* si = caja->button(QMessageBox::Yes);
        if (!si && !caja->buttons().isEmpty()) si = caja->buttons().first();
        if (si) si->click();
        return true;
    }
    return false;
}

// accept runs from a zero-delay timer owned by the dialog, outside the polling callback. While it
// runs, aceptando is set, so looks made inside a question's nested loop only answer the question.
// If the dialog is still shown after accept, the answer stays queued for the next look.
void AceptarDialogo(QFileDialog* d) {
    E().aceptando = d;
    QTimer::singleShot(0, d, [d] {
        static_cast<QDialog*>(d)->accept();
        E().aceptando.clear();
        if (!d->isVisible()) DialogoTerminado();
    });
}

void ResponderDialogos() {
    auto& e = E();
    // No answers left: polling ends until the next "dialogo".
    if (e.dialogos.empty()) {
        e.vigiaDialogos->stop();
        return;
    }
    QFileDialog* d = nullptr;
    // When several file dialogs are visible, the last one in the list is answered.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) d = f;
    // Waits while no dialog is open, while a question of the dialog was just answered, or while an
    // accept is still running.
    if (!d || ResponderPregunta(d) || e.aceptando) return;
    const QString ruta = e.dialogos.front();
    if (!e.dialogoVisto) {
        e.dialogoVisto = true;
        e.dialogoDesde = MsSistema();
        e.miradas = 0;
        Linea(QString("DIALOGO|%1|%2").arg(d->windowTitle(), d->selectedNameFilter()));
    }
    // Counts this look toward the give-up limits before checking whether the path was taken.
    const bool agotado = ++e.miradas > kMiradasDialogo && MsSistema() - e.dialogoDesde > kEsperaDialogoMs;
    // The dialog names a file of its list by the path cleaned of "." and "..".
    const QStringList elegidos = d->selectedFiles();
    // Taken only when exactly one file is selected and it matches the answer; "/t/./a.pgn" and
    // "/t/a.pgn" both clean to the same path.
    const bool tomada = elegidos.size() == 1 && QDir::cleanPath(elegidos.front()) == QDir::cleanPath(ruta);
    // An empty answer cancels the dialog at once.
    if (ruta.isEmpty()) {
        d->reject();
    } else if (agotado) {
        Linea(QString("DIALOGO_DEJADO|%1|%2|%3").arg(d->windowTitle(), Escapar(ruta), Escapar(elegidos.join(u' '))));
        d->reject();
    } else if (!tomada) {
        // Typed in its name box, as a person would: a name the filter hides is taken too.
        if (auto* nombre = d->findChild<QLineEdit*>("fileNameEdit"))
            nombre->setText(ruta);
        else
            d->selectFile(ruta);
        return;
    } else {
        AceptarDialogo(d);
        return;
    }
    // The answer is used up only once the dialog has really closed.
    if (!d->isVisible()) DialogoTerminado();
}

bool Soltar(const QString& donde, const QString& ruta) {
    // Any place other than "tablero" or "ventana" has no target and fails.
    QWidget* destino = donde == "tablero"   ? Control("Tavorin.PicBuffer")
                       : donde == "ventana" ? static_cast<QWidget*>(&::Mdi())
                                            : nullptr;
    // As a real drop: the first window up from the spot that takes drops gets it.
    while (destino && !destino->acceptDrops()) destino = destino->parentWidget();
    if (!destino || ruta.isEmpty()) return false;
    QMimeData datos;
    datos.setUrls({QUrl::fromLocalFile(ruta)});
    // The drop lands at the middle of the widget that takes it.
    const QPoint p(destino->width() / 2, destino->height() / 2);
    QDragEnterEvent entra(p, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(destino, &entra);
    // A refused drag-enter fails without sending the drop.
    if (!entra.isAccepted()) return false;
    QDropEvent suelta(QPointF(p), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(destino, &suelta);
    return true;
}

// ---- Commands ------------------------------------------------------------------------------

bool Inmediata(const QString& orden) {
    // These run even while a box waits, because they are the means of answering it.
    static const QStringList inmediatas = {"responder", "texto", "estado", "reloj", "dialogo"};
    return inmediatas.contains(orden.section(u' ', 0, 0));
}

bool Ejecutar(const QString& linea) {
    auto& e = E();
    const QString orden = linea.section(u' ', 0, 0);
    const QString resto = linea.section(u' ', 1);
    if (orden == "responder") {
        // A non-number reads as 0. The innermost unanswered box takes the value, and with no box
        // open it waits in respuestas for the next one.
        const long r = resto.toLong();
        for (auto i = e.esperas.rbegin(); i != e.esperas.rend(); ++i) {
            if ((*i)->contestada) continue;
            (*i)->respuesta = r;
            (*i)->contestada = true;
            (*i)->bucle->quit();
            return true;
        }
        e.respuestas.push_back(r);
        return true;
    }
    if (orden == "texto") {
        // The text is always queued. It also ends the innermost unanswered box, whose
        // ResponderTexto then takes it.
        e.textos << resto;
        for (auto i = e.esperas.rbegin(); i != e.esperas.rend(); ++i) {
            if ((*i)->contestada) continue;
            (*i)->contestada = true;
            (*i)->bucle->quit();
            break;
        }
        return true;
    }
    if (orden == "estado") {
        Linea(EstadoPrueba());
        return true;
    }
    if (orden == "reloj") {
        // Adds to the fake time; the clock reads it only when the clock variable installed it as
        // the source.
        e.relojFalso += resto.toLongLong();
        return true;
    }
    if (orden == "dialogo") {
        e.dialogos.push_back(resto);
        e.vigiaDialogos->start();
        return true;
    }
    if (orden == "menu") {
        QAction* a = Accion(resto);
        // A disabled item is an error, as a person could not choose it.
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    if (orden == "boton") {
        auto* b = qobject_cast<QAbstractButton*>(Control(resto));
        if (!b) return false;
        b->click();
        return true;
    }
    if (orden == "poner") {
        QWidget* w = Control(resto.section(u' ', 0, 0));
        const QString valor = resto.section(u' ', 1);
        if (auto* t = qobject_cast<QLineEdit*>(w)) {
            t->setText(valor);
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentText(valor);
            return true;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Toggled by a click so the button's own handlers run; values other than "1" and "0"
            // change nothing but still answer OK.
            if (valor == "1" && !b->isChecked()) b->click();
            if (valor == "0" && b->isChecked()) b->click();
            return true;
        }
        return false;
    }
    if (orden == "elegir") {
        // An item of a list picked as the user picks it.
        auto* c = qobject_cast<QComboBox*>(Control(resto.section(u' ', 0, 0)));
        // The text matches regardless of case; a missing control or text fails.
        const int i = c ? c->findText(resto.section(u' ', 1), Qt::MatchFixedString) : -1;
        if (i < 0) return false;
        c->setCurrentIndex(i);
        // Emitted by hand because setCurrentIndex alone does not send the signal that a user's
        // pick sends.
        emit c->activated(i);
        return true;
    }
    if (orden == "tecla") return Tecla(Control(resto.section(u' ', 0, 0)), resto.section(u' ', 1));
    if (orden == "chat") {
        auto* texto = qobject_cast<QLineEdit*>(Control("Chat.Texto"));
        if (!texto) return false;
        texto->setText(resto);
        // Sent by pressing Enter in the box, as when a person sends a chat line.
        return Tecla(texto, "Enter");
    }
    // Only the second word is taken as the target square; later words are ignored.
    if (orden == "arrastrar") return Arrastrar(resto.section(u' ', 0, 0), resto.section(u' ', 1, 1));
    if (orden == "clic") return Clic(resto);
    if (orden == "soltar") return Soltar(resto.section(u' ', 0, 0), resto.section(u' ', 1));
    if (orden == "cerrar") {
        auto* f = qobject_cast<Forma*>(Ventana(resto));
        // A form that is not shown cannot be closed or brought forward; closing goes through its
        // frame, as the close box does.
        if (!f || !f->Visible()) return false;
        f->Marco()->close();
        return true;
    }
    if (orden == "activar") {
        auto* f = qobject_cast<Forma*>(Ventana(resto));
        if (!f || !f->Visible()) return false;
        f->SetFocus();
        return true;
    }
    if (orden == "salir") {
        ::Mdi().close();
        return true;
    }
    // Unknown commands answer ERROR.
    return false;
}

// Declared ahead because Llega runs the queue it fills.
void Procesar();

void Llega(const QString& linea) {
    // Blank lines get no reply.
    if (linea.trimmed().isEmpty()) return;
    if (Inmediata(linea)) {
        Linea((Ejecutar(linea) ? "OK " : "ERROR ") + linea);
        return;
    }
    E().pendientes.push_back(linea);
    Procesar();
}

// The other commands run one after the other, never while a box is open: a person
// cannot reach a menu behind a box either.
void Procesar() {
    auto& e = E();
    // Returns while a box waits; Esperar schedules a later call once its box closes.
    if (e.ocupado || !e.esperas.empty()) return;
    e.ocupado = true;
    // Runs queued lines in order. A command that opens a box holds this loop inside Ejecutar until
    // the box is answered.
    while (!e.pendientes.empty() && e.esperas.empty()) {
        const QString linea = e.pendientes.front();
        e.pendientes.pop_front();
        Linea((Ejecutar(linea) ? "OK " : "ERROR ") + linea);
    }
    e.ocupado = false;
}

void Leer() {
    auto& e = E();
    char bloque[4096];
    const ssize_t n = ::read(0, bloque, sizeof bloque);
    // At end of input or on an error the notifier is turned off, so no further commands are read;
    // lines already queued still run.
    if (n <= 0) {
        e.lector->setEnabled(false);
        return;
    }
    e.entrada.append(bloque, n);
    // Each complete line is taken off the buffer, trimmed (so "\r\n" endings work) and handled; a
    // partial tail stays for the next read.
    for (qsizetype fin = e.entrada.indexOf('\n'); fin >= 0; fin = e.entrada.indexOf('\n')) {
        const QString linea = QString::fromUtf8(e.entrada.left(fin)).trimmed();
        e.entrada.remove(0, fin + 1);
        Llega(linea);
    }
}

// A box waits in a nested loop until it is answered.
long Esperar(const QString& texto) {
    // The box's code blocks here while the loop keeps the program and the command reader running.
    QEventLoop bucle;
    Espera espera;
    espera.bucle = &bucle;
    espera.texto = texto;
    E().esperas.push_back(&espera);
    bucle.exec();
    E().esperas.pop_back();
    // Queued commands resume from a later turn of the outer loop, not from within this call.
    QTimer::singleShot(0, [] { Procesar(); });
    // 0 when the box was ended by "texto".
    return espera.respuesta;
}

}  // namespace

QString EstadoPrueba() {
    auto& g = Reglas();
    QStringList c;
    // Every value is escaped, so no field can break the line or add a separator.
    auto poner = [&c](const QString& clave, const QString& valor) { c << clave + "=" + Escapar(valor); };
    poner("Conectado", g.Conectado ? "1" : "0");
    poner("Estado", TextosIdioma[texto::Estado] + " " +
                        (g.Conectado ? TextosIdioma[texto::Conectado] : TextosIdioma[texto::Desconectado]));
    poner("Turno", QString::number(g.Turno));
    poner("MiColor", QString::fromStdString(g.MiColor));
    poner("TipoPartida", QString::fromStdString(tipo_partida::Letra(g.TipoPartida)));
    poner("Blancas", ::Reloj().Tiempo(true));
    poner("Negras", ::Reloj().Tiempo(false));
    poner("RelojBlancas", ::Reloj().Corriendo(true) ? "1" : "0");
    poner("RelojNegras", ::Reloj().Corriendo(false) ? "1" : "0");
    const auto& p = ::Ranking().RegPuntuacion;
    // Scores 0 to 4 are the player's and 5 to 9 the rival's, joined by dashes.
    poner("Propio", QString("%1-%2-%3-%4-%5").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]).arg(p[4]));
    poner("Rival", QString("%1-%2-%3-%4-%5").arg(p[5]).arg(p[6]).arg(p[7]).arg(p[8]).arg(p[9]));
    poner("Puntos", ::Ranking().Linea(4));
    QString tablero;
    for (int y = 8; y >= 1; --y)
        for (int x = 1; x <= 8; ++x) tablero += QString::number(g.Casillas[x][y], 16);
    poner("Tablero", tablero);
    poner("Jugadas", QString::fromStdString(g.Jugadas.List[4]).replace("\r\n", ","));
    const QStringList chat = ::Chat().Conversacion().split(u'\n', Qt::SkipEmptyParts);
    // Only the last non-empty line of the chat.
    poner("Chat", chat.isEmpty() ? QString() : chat.last());
    poner("Titulo", ::Tavorin().Caption());
    poner("Invertido", ::Mdi().TableroInvertido() ? "1" : "0");
    poner("Preparar", ModoPreparar ? "1" : "0");
    poner("VersionRival", VersionRival);
    poner("NuevoPendiente", NuevoPendiente ? "1" : "0");
    poner("RetrocesoPendiente", RetrocesoPendiente ? "1" : "0");
    poner("FicheroPendiente", FicheroPendiente);
    poner("PartidaDeFichero", PartidaDeFichero ? "1" : "0");
    poner("Cola", QString::number(NumColaEnvio));
    poner("RankingPendiente", ::Enlace().RankingPendiente() ? "1" : "0");
    poner("SalirPendiente", SalirPendiente ? "1" : "0");
    QStringList ventanas;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<Forma*>(w); f && f->Visible()) ventanas << f->objectName();
    ventanas.sort();
    poner("Ventanas", ventanas.join(u','));
    // Where the windows shown stand, in pixels of the main window's area, with the
    // height of a title bar and the area's scroll bars.
    QStringList lugares;
    // Converts twips to whole pixels with rounding: with 15 twips a pixel, 1500 twips become 100.
    auto px = [](double twips) { return QString::number(std::lround(twips / TwipsPorPixel)); };
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<Forma*>(w); f && f->Visible() && f->objectName() != "Splash")
            lugares << f->objectName() + ":" + px(f->Left()) + "," + px(f->Top()) + "," + px(f->Width()) + "," +
                           px(f->Height());
    lugares.sort();
    poner("Lugares", lugares.join(u';'));
    if (QMdiArea* area = Forma::AreaMdi()) {
        poner("AltoTitulo", QString::number(area->style()->pixelMetric(QStyle::PM_TitleBarHeight)));
        poner("Barras", QString("%1%2")
                            .arg(area->horizontalScrollBar()->isVisible() ? "H" : "")
                            .arg(area->verticalScrollBar()->isVisible() ? "V" : ""));
        // What the area shows, the screen's free rectangle in the area's pixels, and
        // the control that has the keyboard.
        const QSize vista = area->viewport()->size();
        poner("Vista", QString("%1,%2").arg(vista.width()).arg(vista.height()));
        if (const QScreen* pantalla = area->screen()) {
            // The screen's free area moved so the area's top-left corner is 0,0: with the area at
            // 10,60 on a free screen of 1920 by 1040, the value is -10,-60,1920,1040.
            const QRect libre = pantalla->availableGeometry().translated(-area->mapToGlobal(QPoint(0, 0)));
            poner("Pantalla",
                  QString("%1,%2,%3,%4").arg(libre.x()).arg(libre.y()).arg(libre.width()).arg(libre.height()));
        }
    }
    const QWidget* foco = QApplication::focusWidget();
    const QWidget* forma = foco;
    while (forma && !qobject_cast<const Forma*>(forma)) forma = forma->parentWidget();
    poner("Foco", foco && forma ? forma->objectName() + "." + foco->objectName() : QString());
    return "ESTADO|" + c.join(u'|');
}

void IniciarOrdenesPrueba() {
    // Without the orders variable nothing is hooked and the program runs as usual.
    if (!qEnvironmentVariableIsSet("TAVORIN_PRUEBA_ORDENES")) return;
    auto& e = E();
    e.avisosSolos = qEnvironmentVariableIsSet("TAVORIN_PRUEBA_AVISOS");
    e.todasSolas = qEnvironmentVariable("TAVORIN_PRUEBA_AVISOS") == "todo";
    // "6,7" preloads two answers that the first two boxes take without waiting.
    for (const QString& r : qEnvironmentVariable("TAVORIN_PRUEBA_RESPUESTAS").split(u',', Qt::SkipEmptyParts))
        e.respuestas.push_back(r.toLong());
    if (qEnvironmentVariableIsSet("TAVORIN_PRUEBA_RELOJ")) {
        // The fake clock starts at the real steady time, so its first reading matches the real
        // one.
        e.relojFalso = MsSistema();
        reloj::FijarFuente([] { return E().relojFalso; });
    }
    ResponderMensaje = [](const CMensaje& m) -> long {
        auto& o = E();
        // The style is the sum of the icon, button-set and default-button values.
        const long estilo = m.IconoMensaje + m.BotonesMensaje + m.DefectoMensaje;
        const QString linea = QString("MENSAJE|%1|%2|%3").arg(estilo).arg(m.TituloMensaje, Escapar(m.TextoMensaje));
        Linea(linea);
        std::fprintf(stderr, "%s\n", linea.toUtf8().constData());
        std::fflush(stderr);
        if (!o.respuestas.empty()) {
            const long r = o.respuestas.front();
            o.respuestas.pop_front();
            return r;
        }
        if (o.avisosSolos && m.BotonesMensaje != MB_YESNO) return IDOK;
        if (o.todasSolas) return m.DefectoMensaje == MB_DEFBUTTON2 ? IDNO : IDYES;
        return Esperar(m.TextoMensaje);
    };
    ResponderTexto = [](const QString& pregunta, const QString& titulo) {
        auto& o = E();
        Linea(QString("PREGUNTA|%1|%2").arg(titulo, Escapar(pregunta)));
        // Waits only when no text is queued, and still returns an empty string if the wait was
        // ended by "responder".
        if (o.textos.isEmpty()) Esperar(pregunta);
        return o.textos.isEmpty() ? QString() : o.textos.takeFirst();
    };
    // Sounds print their file name instead of going to the usual player.
    sonido::Reproductor = [](const QString& ruta) { Linea("SONIDO|" + QFileInfo(ruta).fileName()); };
    red::Traza = [](const QString& texto) { Linea(QString("TRAZA|%1|%2").arg(MsSistema()).arg(texto)); };
    e.vigiaDialogos = new QTimer(qApp);
    e.vigiaDialogos->setInterval(20);
    QObject::connect(e.vigiaDialogos, &QTimer::timeout, qApp, [] { ResponderDialogos(); });
    // Fires whenever descriptor 0 has data to read or reaches its end.
    e.lector = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
    QObject::connect(e.lector, &QSocketNotifier::activated, qApp, [] { Leer(); });
}
