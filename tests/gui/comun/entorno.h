// A temporary program folder for the tests of Tavorin's windows: the delivered
// language files, Default.ini (with a nick and the registration marks set, so
// start-up asks nothing), skins and sounds, with message boxes answered by the test and the
// program's end turned into an exception.
#pragma once

#include "app/CMensaje.h"
#include "child_process.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <stdexcept>
#include <vector>

struct FinDelPrograma : std::runtime_error {
    explicit FinDelPrograma(int e) : std::runtime_error("end of program"), estado(e) {}
    int estado;
};

// The exit status with which `accion` ends the program, or -1 when it returns.
inline int Estado(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const FinDelPrograma& f) {
        return f.estado;
    }
    return -1;
}

struct MensajeVisto {
    QString titulo;
    QString texto;
    long icono = 0;
    long botones = 0;
    long defecto = 0;
};

// Bytes the program holds on its heap now (the sanitizer's own count in its build).
std::size_t MemoriaViva();

// Drags a piece on the board with the mouse as a person does ("e2e4"), whichever way
// the board is turned.
void ArrastrarPieza(const std::string& uci);

class QFileDialog;

// Chooses `ruta` in a file dialog as a person does, typing it into the name box: Qt's
// selectFile alone leaves the box as it is while the box has the keyboard, which the
// window system may have given it.
void TeclearNombre(QFileDialog* dialogo, const QString& ruta);

// Answers the next file dialog as a person does with the mouse: once its list shows
// every name of `esperados`, a click on `elegido` and one on its Open or Save button
// (with `doble`, a double click on `elegido` alone); a question that follows is
// answered Yes. A list still short, or with no row of `elegido` placed to be pressed,
// after `esperaMs` is left by Cancel. A press that left the dialog open (the list was
// laid out again under it, and the press may have entered a folder) is made again in
// the folder of the first, and a dialog still open `esperaMs` after the first press is
// left by Cancel: it never waits for ever. `vistos`: what the list showed.
class RatonDialogo {
public:
    RatonDialogo(const QStringList& esperados, const QString& elegido, int esperaMs = 60000, bool doble = false);
    QStringList vistos;
    QStringList preguntas;

private:
    void Mirar(const QStringList& esperados, const QString& elegido, int esperaMs, bool doble);
    QTimer reloj_;
    QElapsedTimer desde_;
    QElapsedTimer pulsado_;
    QObject* dialogo_ = nullptr;  // the dialog pressed, compared only, never reached
    QString carpeta_;             // the folder it was pressed in
    bool dejado_ = false;         // left by Cancel: a later dialog is not this one's
};

class Entorno {
public:
    // `marcas`: Default.ini with the nick and the three registration marks set.
    explicit Entorno(bool marcas = true);
    ~Entorno();

    QString Carpeta() const { return carpeta_; }
    QString Ruta(const QString& nombre) const { return carpeta_ + "/" + nombre; }
    void Poner(const QString& seccion, const QString& clave, const QString& valor,
               const QString& fichero = "Default.ini");
    QString Leer(const QString& seccion, const QString& clave, const QString& fichero = "Default.ini") const;
    void Escribir(const QString& nombre, const QByteArray& contenido) const;
    QByteArray Contenido(const QString& nombre) const;

    // Runs the program's start-up routine.
    void Arrancar();

    std::vector<MensajeVisto> mensajes;
    std::deque<long> respuestas;  // answers to the next boxes; then the default button
    QStringList textos;           // answers to input boxes

    // Messages whose text contains `parte`.
    int Contar(const QString& parte) const;

    static QString Recursos();

private:
    testsupport::TempDir dir_;
    QString carpeta_;
};
