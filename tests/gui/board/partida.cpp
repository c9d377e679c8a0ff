/*
 * Drives the board widget with synthetic Qt mouse events and reads back both the game state and
 * the drawn image. SetUp builds a fresh environment, sends every played sound into the sonidos
 * list and leaves a two-person game with White to move. TearDown puts back the shared globals that
 * tests change. Square names such as "e2" become board indices through Col and Fil, and become
 * pixel centres through geometria::Espejo, PixelX and PixelY, mirrored while the flip menu item is
 * checked. DibujoDistinto redraws each square from the background and Reglas().Casillas and
 * reports every square whose on-screen pixels differ.
 */
#include "partida.h"

#include "app/Opciones.h"
#include "app/Variables.h"
#include "board/Geometria.h"
#include "board/Jugadas.h"
#include "board/Tavorin.h"
#include "engines/Cpu.h"
#include "platform/PictureBox.h"
#include "platform/Sonido.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <sstream>

namespace {

// Maps file letters 'a'..'h' to 1..8 without any range check, so callers must pass a real square
// name.
int Col(const std::string& c) { return c[0] - 'a' + 1; }
int Fil(const std::string& c) { return c[1] - '0'; }
bool Invertido() { return Mdi().mnuInvertirTablero->isChecked(); }

}  // namespace

void Partida::SetUp() {
    e = std::make_unique<Entorno>();
    // Only the file name is recorded (for example "Mueve.wav"), so tests can compare sounds
    // without depending on the environment's path.
    sonido::Reproductor = [this](const QString& ruta) { sonidos << QFileInfo(ruta).fileName(); };
    Preparar();
    e->Arrancar();
    // Unloading a panel left open gives the new-game trigger below the closed-panel state it acts
    // on; the toolbar action after it then starts the two-person game.
    if (Cpu().Visible()) Cpu().Unload();
    Mdi().mnuNuevaPartida->trigger();
    Cpu().Toolbar1[1]->trigger();
    // Turno 1 means White to move; the fixture stops here if the setup did not reach it.
    ASSERT_EQ(Reglas().Turno, 1);
}

void Partida::TearDown() {
    // The player lambda captures this, so it is cleared before the fixture state it writes to goes
    // away.
    sonido::Reproductor = nullptr;
    auto& g = Reglas();
    g.Conectado = false;
    g.TipoPartida = tipo_partida::Tipo::Ninguna;
    g.MiColor.clear();
    ModoPreparar = false;
    PartidaDeFichero = false;
    NumColaEnvio = 0;
    e.reset();
}

// Adds half a square to the square's top-left pixel, so every press lands in the square's middle
// whatever AnchoCasilla is.
QPoint Partida::Centro(const std::string& casilla) {
    const long s = AnchoCasilla;
    const int col = geometria::Espejo(Col(casilla), Invertido());
    const int fila = geometria::Espejo(Fil(casilla), Invertido());
    return {int(geometria::PixelX(col, s) + s / 2), int(geometria::PixelY(fila, s) + s / 2)};
}

void Partida::Arrastrar(const std::string& de, const std::string& a) {
    PictureBox* p = Tavorin().PicBuffer;
    const QPoint o = Centro(de), d = Centro(a);
    QTest::mousePress(p, Qt::LeftButton, {}, o);
    // Moves in four quarter steps from o to d, and the last step lands exactly on d, so the drag
    // passes through intermediate squares the way a real pointer would.
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(p, o + (d - o) * i / 4);
    QTest::mouseRelease(p, Qt::LeftButton, {}, d);
}

void Partida::Clic(QPoint punto, Qt::MouseButton boton) { QTest::mouseClick(Tavorin().PicBuffer, boton, {}, punto); }

void Partida::Clic(const std::string& casilla, Qt::MouseButton boton) { Clic(Centro(casilla), boton); }

void Partida::Jugar(const std::string& jugadas, bool porClic) {
    std::istringstream in(jugadas);
    std::string j;
    while (in >> j) {
        if (porClic) {
            Clic(j.substr(0, 2));
            Clic(j.substr(2, 2));
        } else {
            Arrastrar(j.substr(0, 2), j.substr(2, 2));
        }
    }
}

// Sends a move event with no button held, straight to the widget, to test hover handling without
// any press.
void Partida::Sobre(QPointF punto) {
    QWidget* p = Tavorin().PicBuffer;
    QMouseEvent ev(QEvent::MouseMove, punto, p->mapToGlobal(punto), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p, &ev);
}

int Partida::Pieza(const std::string& casilla) { return Reglas().Casillas[Col(casilla)][Fil(casilla)]; }

QImage Partida::Dibujo() {
    // Crops the buffer to the 8×8 squares so that anything drawn outside the board does not affect
    // image comparisons.
    const int lado = int(8 * AnchoCasilla);
    return Tavorin().PicBuffer->Imagen().copy(0, 0, lado, lado);
}

std::string Partida::DibujoDistinto() {
    auto& t = Tavorin();
    const long s = AnchoCasilla;
    std::string distintas;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            const int col = geometria::Espejo(x, Invertido()), fila = geometria::Espejo(y, Invertido());
            const QRect r(int(geometria::PixelX(col, s)), int(geometria::PixelY(fila, s)), int(s), int(s));
            // The expected square is the background's square with the piece code from Casillas
            // drawn at its corner, laid out exactly as the board should show it.
            QImage esperada = t.Fondo->Imagen().copy(r);
            t.DibujarPieza(esperada, 0, 0, Reglas().Casillas[x][y]);
            if (t.PicBuffer->Imagen().copy(r) != esperada)
                distintas += std::string(1, char('a' + x - 1)) + char('0' + y) + " ";
        }
    }
    // Each differing square is added as "e4 " with a trailing space, so an empty string means the
    // picture matches the position.
    return distintas;
}

QString Partida::Caja(int n) { return Jugadas().List[n]->toPlainText(); }

QPoint Partida::Marco(int n) {
    QFrame* f = Tavorin().Shape1[n];
    if (f->isHidden()) return {0, 0};
    const long s = AnchoCasilla;
    // Turns the frame's top-left pixel into a screen column counted from the left and a row
    // counted from the bottom, not mirrored; for example x = 2s and y = 5s give (3, 3). A hidden
    // frame gives (0, 0).
    return {int(f->x() / s + 1), int(8 - f->y() / s)};
}

void Partida::ReiniciarTablero(bool porClic) {
    Cpu().Toolbar1[1]->trigger();
    ClicAClic(porClic);
}

void Partida::ClicAClic(bool activo) {
    // Triggering a checkable action toggles it, so it is triggered only when its state differs
    // from the one wanted.
    if (Mdi().mnuPointClick->isChecked() != activo) Mdi().mnuPointClick->trigger();
}

void Partida::Posicion(const std::string& fen) {
    auto& g = Reglas();
    // All four rooks are marked as moved before the FEN is read.
    g.TorreA1Movida = g.TorreH1Movida = g.TorreA8Movida = g.TorreH8Movida = true;
    ASSERT_TRUE(g.LeerFen(fen));
    // The side to move comes from the FEN that was just read, so the next mouse move is accepted
    // for that side.
    g.Turno = g.TurnoFichero;
    auto& t = Tavorin();
    // Repaints the squares and pieces so that the picture matches the new Casillas before tests
    // compare images.
    t.PaintTablero();
    t.PaintFichasResice();
}
