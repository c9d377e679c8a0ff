#include "entorno.h"

#include "app/Variables.h"
#include "shell/Arranque.h"
#include "board/Geometria.h"
#include "board/Tavorin.h"
#include "platform/IniFile.h"
#include "platform/PictureBox.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes allocated and not yet freed (its header does not
// come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

void CopiarArbol(const QString& origen, const QString& destino) {
    QDir().mkpath(destino);
    QDir d(origen);
    for (const QFileInfo& e : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (e.isDir())
            CopiarArbol(e.filePath(), destino + "/" + e.fileName());
        else
            QFile::copy(e.filePath(), destino + "/" + e.fileName());
    }
}

}  // namespace

std::size_t MemoriaViva() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Big blocks are mapped apart and not counted in uordblks.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

void ArrastrarPieza(const std::string& uci) {
    const bool inv = ::Mdi().mnuInvertirTablero->isChecked();
    auto centro = [inv](const std::string& c) {
        const int col = geometria::Espejo(c[0] - 'a' + 1, inv), fila = geometria::Espejo(c[1] - '0', inv);
        const long s = AnchoCasilla;
        return QPoint(int(geometria::PixelX(col, s) + s / 2), int(geometria::PixelY(fila, s) + s / 2));
    };
    PictureBox* p = ::Tavorin().PicBuffer;
    const QPoint o = centro(uci.substr(0, 2)), d = centro(uci.substr(2, 2));
    QTest::mousePress(p, Qt::LeftButton, {}, o);
    QTest::mouseMove(p, (o + d) / 2);
    QTest::mouseMove(p, d);
    QTest::mouseRelease(p, Qt::LeftButton, {}, d);
}

void TeclearNombre(QFileDialog* dialogo, const QString& ruta) {
    // The name chosen alone: the entry the dialog proposed is no longer chosen.
    dialogo->selectFile(ruta);
    if (auto* nombre = dialogo->findChild<QLineEdit*>("fileNameEdit")) nombre->setText(ruta);
}

RatonDialogo::RatonDialogo(const QStringList& esperados, const QString& elegido, int esperaMs, bool doble) {
    desde_.start();
    reloj_.setInterval(5);
    QObject::connect(&reloj_, &QTimer::timeout, [=, this] { Mirar(esperados, elegido, esperaMs, doble); });
    reloj_.start();
}

void RatonDialogo::Mirar(const QStringList& esperados, const QString& elegido, int esperaMs, bool doble) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* caja = qobject_cast<QMessageBox*>(w); caja && caja->isVisible()) {
            preguntas << caja->text();
            // Yes where the box asks, else its one button (Qt's own "file not found" has OK only).
            QAbstractButton* si = caja->button(QMessageBox::Yes);
            if (!si && !caja->buttons().isEmpty()) si = caja->buttons().first();
            if (si) si->click();
            return;
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d || !d->isVisible()) continue;
        if (pulsado_.isValid()) {
            // The dialog pressed stands still open: the press is made again a while after,
            // in the folder of the first (a press beside the row may have entered another
            // folder), and at last the dialog is left. A later dialog is not this one's.
            if (d != dialogo_ || pulsado_.elapsed() < 1000) continue;
            if (desde_.elapsed() >= 2 * std::int64_t(esperaMs)) {
                d->reject();
                continue;
            }
            pulsado_.invalidate();
            if (d->directory().absolutePath() != carpeta_) {
                d->setDirectory(carpeta_);
                return;
            }
        } else if (dejado_) {
            continue;
        }
        auto* lista = d->findChild<QListView*>("listView");
        QStringList ahora;
        for (int i = 0; lista && i < lista->model()->rowCount(lista->rootIndex()); ++i)
            ahora << lista->model()->index(i, 0, lista->rootIndex()).data().toString();
        const bool todos =
            std::all_of(esperados.begin(), esperados.end(), [&](const QString& n) { return ahora.contains(n); });
        const QModelIndex fila =
            todos ? lista->model()->index(int(ahora.indexOf(elegido)), 0, lista->rootIndex()) : QModelIndex();
        if (fila.isValid()) {
            // Rows the model has just given are placed by the view only later: a press
            // before that lands beside the row.
            lista->doItemsLayout();
            lista->scrollTo(fila);
        }
        const bool colocada = fila.isValid() && lista->visualRect(fila).isValid();
        // The folder is still being read, or the row is not placed yet (after a press, for
        // as long as a pressed dialog is waited for).
        if (!colocada && desde_.elapsed() < (dialogo_ ? 2 : 1) * std::int64_t(esperaMs)) return;
        if (!colocada) {
            vistos = ahora;
            dejado_ = true;
            d->reject();
            return;
        }
        const QPoint punto = lista->visualRect(fila).center();
        vistos = ahora;
        dialogo_ = d;
        carpeta_ = d->directory().absolutePath();
        pulsado_.start();
        if (doble) {
            // Pressed from outside this tick, as the button below.
            QWidget* vista = lista->viewport();
            QTimer::singleShot(0, vista, [vista, punto] {
                QTest::mouseClick(vista, Qt::LeftButton, {}, punto);
                QTest::mouseDClick(vista, Qt::LeftButton, {}, punto);
            });
            return;
        }
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
        auto* botones = d->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* boton = botones->button(d->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                        : QDialogButtonBox::Save);
        // Pressed from outside this tick: a question's own loop needs the timer again.
        QTimer::singleShot(0, boton, [boton] { boton->click(); });
        return;
    }
}

QString Entorno::Recursos() { return QStringLiteral(TAVORIN_RECURSOS); }

Entorno::Entorno(bool marcas) : carpeta_(QString::fromStdString(dir_.path())) {
    const QString r = Recursos();
    for (const QFileInfo& f : QDir(r + "/lang").entryInfoList({"*.lng"}, QDir::Files))
        QFile::copy(f.filePath(), carpeta_ + "/" + f.fileName());
    QFile::copy(r + "/Default.ini", carpeta_ + "/Default.ini");
    QFile(carpeta_ + "/Default.ini").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    CopiarArbol(r + "/apariencias", carpeta_ + "/apariencias");
    CopiarArbol(r + "/Sonidos", carpeta_ + "/Sonidos");
    if (marcas) {
        Poner("Configuracion", "Nick", "Ana");
        Poner("Configuracion", "RegitTvp", "1");
        Poner("Configuracion", "RegitPgn", "1");
        Poner("Configuracion", "RegitEpd", "1");
    }
    FijarCarpetaPrograma(carpeta_);
    ResponderMensaje = [this](const CMensaje& m) -> long {
        mensajes.push_back({m.TituloMensaje, m.TextoMensaje, m.IconoMensaje, m.BotonesMensaje, m.DefectoMensaje});
        if (!respuestas.empty()) {
            long r = respuestas.front();
            respuestas.pop_front();
            return r;
        }
        if (m.BotonesMensaje == MB_YESNO) return m.DefectoMensaje == MB_DEFBUTTON2 ? IDNO : IDYES;
        return IDOK;
    };
    ResponderTexto = [this](const QString&, const QString&) {
        return textos.isEmpty() ? QString("Prueba") : textos.takeFirst();
    };
    AlTerminar = [](int estado) { throw FinDelPrograma(estado); };
}

Entorno::~Entorno() {
    ResponderMensaje = nullptr;
    ResponderTexto = nullptr;
    AlTerminar = nullptr;
}

void Entorno::Poner(const QString& seccion, const QString& clave, const QString& valor, const QString& fichero) {
    ini::Escribir(Ruta(fichero), seccion, clave, valor);
}

QString Entorno::Leer(const QString& seccion, const QString& clave, const QString& fichero) const {
    return ini::Leer(Ruta(fichero), seccion, clave, {}, 1024);
}

void Entorno::Escribir(const QString& nombre, const QByteArray& contenido) const {
    QFile f(Ruta(nombre));
    if (f.open(QIODevice::WriteOnly)) f.write(contenido);
}

QByteArray Entorno::Contenido(const QString& nombre) const {
    QFile f(Ruta(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Entorno::Arrancar() { Main(); }

int Entorno::Contar(const QString& parte) const {
    int n = 0;
    for (const auto& m : mensajes)
        if (m.texto.contains(parte)) ++n;
    return n;
}
