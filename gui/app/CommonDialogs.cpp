#include "app/CommonDialogs.h"

#include "app/Variables.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The open and save dialog: a name with a quote in it is one name, and a save whose
// caller completes the name (an extension after the filter) asks about replacing the
// file that will be written.
class DialogoGuardar : public QFileDialog {
public:
    DialogoGuardar(QWidget* dueno, const QString& titulo, const QString& carpeta, const CompletarNombre& completar)
        : QFileDialog(dueno, titulo, carpeta), completar_(completar) {}

    // The file chosen. Qt reads the text typed as several names between quotes ("a" "b")
    // even where one file is chosen: a name with a quote in it is taken whole.
    QString Elegido() const {
        const auto* linea = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString texto = linea ? linea->text() : QString();
        if (!texto.contains(u'"')) return selectedFiles().value(0);
        return QDir::isAbsolutePath(texto) ? texto : directory().absoluteFilePath(texto);
    }

    void accept() override {
        const QString escrito = Elegido();
        // Qt checks the name as it reads it; a name with a quote is checked here.
        const bool entero = escrito != selectedFiles().value(0);
        const bool guardar = acceptMode() == AcceptSave;
        if (escrito.isEmpty() || QFileInfo(escrito).isDir() || (!entero && (!completar_ || !guardar))) {
            QFileDialog::accept();
            return;
        }
        if (!guardar) {
            if (QFileInfo::exists(escrito))
                QDialog::accept();
            else
                QMessageBox::warning(
                    this, windowTitle(),
                    QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                        .arg(QFileInfo(escrito).fileName()));
            return;
        }
        const QString final =
            completar_ ? completar_(escrito, QString::number(nameFilters().indexOf(selectedNameFilter()) + 1))
                       : escrito;
        if (!entero && final == escrito) {
            QFileDialog::accept();
            return;
        }
        if (!QFileInfo::exists(final) || testOption(DontConfirmOverwrite)) {
            entero ? QDialog::accept() : QFileDialog::accept();
            return;
        }
        const auto respuesta = QMessageBox::warning(
            this, windowTitle(),
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(final).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // The name as typed is no file of its own: it needs no second question.
        if (respuesta == QMessageBox::Yes) QDialog::accept();
    }

private:
    CompletarNombre completar_;
};

}  // namespace

QStringList FiltrosDialogo(const QString& filtro) {
    QStringList partes = filtro.split(QChar(u'\0'));
    QStringList filtros;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        if (partes[i].isEmpty() && partes[i + 1].isEmpty()) break;
        QString patrones = partes[i + 1];
        patrones.replace(u';', u' ');
        filtros << partes[i] + " (" + patrones + ")";
    }
    return filtros;
}

QString DialogoFichero(QWidget* dueno, int modo, const QString& titulo, const QString& nombre, const QString& filtro,
                       const QString& carpetaInicial, const QString& indiceFiltro, QString& carpeta,
                       const CompletarNombre& completar) {
    QStringList filtros = FiltrosDialogo(filtro);
    int indice = indiceFiltro.toInt();
    QString elegido = (indice >= 1 && indice <= filtros.size()) ? filtros[indice - 1] : QString();
    DialogoGuardar dialogo(dueno, titulo, carpetaInicial, completar);
    dialogo.setNameFilters(filtros);
    if (!elegido.isEmpty()) dialogo.selectNameFilter(elegido);
    if (modo == 1) {
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
    }
    if (!nombre.isEmpty()) dialogo.selectFile(nombre);
    if (dialogo.exec() != QDialog::Accepted) return {};
    const QString ruta = dialogo.Elegido();
    if (ruta.isEmpty()) return {};
    carpeta = QFileInfo(ruta).absolutePath();
    if (!carpeta.endsWith(u'/')) carpeta += u'/';
    DirectorioFicheros = carpeta;
    int usado = filtros.indexOf(dialogo.selectedNameFilter());
    if (usado >= 0) TipoFichero = QString::number(usado + 1);
    return ruta;
}
