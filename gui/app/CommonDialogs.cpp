#include "app/CommonDialogs.h"

#include "app/Variables.h"
#include "platform/Nombres.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Whether the name matches one of the patterns (none: every name). A byte that is no
// UTF-8 matches as a character of its own.
bool Pasa(QString nombre, const QStringList& patrones) {
    for (QChar& c : nombre)
        if (c.isSurrogate()) c = QChar::ReplacementCharacter;
    return patrones.isEmpty() || std::any_of(patrones.begin(), patrones.end(), [&nombre](const QString& p) {
               return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                         QRegularExpression::CaseInsensitiveOption)
                   .match(nombre)
                   .hasMatch();
           });
}

// The patterns of a filter as the dialog shows it ("Partidas (*.tvp *.pgn)").
QStringList Patrones(const QString& filtro) {
    const qsizetype abre = filtro.lastIndexOf(u'('), cierra = filtro.lastIndexOf(u')');
    if (abre < 0 || cierra < abre) return {};
    QStringList p = filtro.mid(abre + 1, cierra - abre - 1).split(u' ', Qt::SkipEmptyParts);
    p.removeAll(QStringLiteral("*"));
    p.removeAll(QStringLiteral("*.*"));
    return p;
}

// The dialog's list and detail views show the files of its folder through this model:
// Qt's own model of the file system, and after its entries the regular files whose
// names are not UTF-8 (which Qt leaves out), named as nombres::DeBytes names them and
// kept to the name filter chosen.
class NombresCrudos : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The files of `carpeta` that match `patrones` ("*.tvp"; none: every file).
    void Mostrar(const QString& carpeta, const QStringList& patrones) {
        auto* fuente = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fuente) return;
        // A folder Qt's model has let go of shows none of them any more.
        if (!extras_.isEmpty() && carpeta_.isValid()) {
            const QModelIndex padre = mapFromSource(carpeta_);
            const int n = QIdentityProxyModel::rowCount(padre);
            beginRemoveRows(padre, n, n + int(extras_.size()) - 1);
            extras_.clear();
            endRemoveRows();
        }
        extras_.clear();
        carpeta_ = fuente->index(carpeta);
        ruta_ = nombres::ConBarra(carpeta);
        QStringList nuevos;
        for (const QString& f : nombres::FicherosNoUtf8(carpeta))
            if (Pasa(f, patrones)) nuevos << f;
        if (nuevos.isEmpty() || !carpeta_.isValid()) return;
        const QModelIndex padre = mapFromSource(carpeta_);
        const int n = QIdentityProxyModel::rowCount(padre);
        beginInsertRows(padre, n, n + int(nuevos.size()) - 1);
        extras_ = nuevos;
        endInsertRows();
    }

    // The whole path of an entry of this model's own, "" for any other.
    QString Ruta(const QModelIndex& i) const {
        return Propio(i) ? ruta_ + extras_.value(i.row() - Filas(i)) : QString();
    }

    int rowCount(const QModelIndex& padre) const override {
        if (Propio(padre)) return 0;
        return QIdentityProxyModel::rowCount(padre) + (EsCarpeta(padre) ? int(extras_.size()) : 0);
    }
    bool hasChildren(const QModelIndex& padre) const override {
        return !Propio(padre) && (QIdentityProxyModel::hasChildren(padre) || (EsCarpeta(padre) && !extras_.isEmpty()));
    }
    bool canFetchMore(const QModelIndex& padre) const override {
        return !Propio(padre) && QIdentityProxyModel::canFetchMore(padre);
    }
    void fetchMore(const QModelIndex& padre) override {
        if (!Propio(padre)) QIdentityProxyModel::fetchMore(padre);
    }
    QModelIndex index(int fila, int columna, const QModelIndex& padre) const override {
        if (EsCarpeta(padre) && fila >= QIdentityProxyModel::rowCount(padre) && fila < rowCount(padre) &&
            columna >= 0 && columna < columnCount(padre))
            return createIndex(fila, columna, const_cast<int*>(&marca_));
        return QIdentityProxyModel::index(fila, columna, padre);
    }
    QModelIndex parent(const QModelIndex& hijo) const override {
        return Propio(hijo) ? mapFromSource(carpeta_) : QIdentityProxyModel::parent(hijo);
    }
    QModelIndex sibling(int fila, int columna, const QModelIndex& i) const override {
        return index(fila, columna, parent(i));
    }
    QModelIndex mapToSource(const QModelIndex& i) const override {
        return Propio(i) ? QModelIndex() : QIdentityProxyModel::mapToSource(i);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        if (!Propio(i)) return QIdentityProxyModel::flags(i);
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!Propio(i)) return QIdentityProxyModel::data(i, rol);
        const QString nombre = extras_.value(i.row() - Filas(i));
        if (rol == QFileSystemModel::FilePathRole) return ruta_ + nombre;
        if (rol == QFileSystemModel::FileNameRole) return nombre;
        if (i.column() == 0 && (rol == Qt::DisplayRole || rol == Qt::EditRole)) return nombre;
        if (i.column() == 0 && rol == Qt::DecorationRole) return QFileIconProvider().icon(QFileIconProvider::File);
        return {};
    }

private:
    bool Propio(const QModelIndex& i) const { return i.isValid() && i.internalPointer() == &marca_; }
    bool EsCarpeta(const QModelIndex& padre) const {
        return carpeta_.isValid() && !Propio(padre) && QIdentityProxyModel::mapToSource(padre) == carpeta_;
    }
    // Qt's entries before this model's own, beside `i`.
    int Filas(const QModelIndex& i) const { return QIdentityProxyModel::rowCount(parent(i)); }

    QPersistentModelIndex carpeta_;
    QString ruta_;
    QStringList extras_;
    int marca_ = 0;
};

// The open and save dialog: a name with a quote in it is one name; the files whose
// names are not UTF-8 are listed and chosen as the others, by their own bytes; a save
// whose caller completes the name (an extension after the filter) asks about
// replacing the file that will be written.
class DialogoGuardar : public QFileDialog {
public:
    DialogoGuardar(QWidget* dueno, const QString& titulo, const QString& carpeta, const CompletarNombre& completar)
        : QFileDialog(dueno, titulo, carpeta), completar_(completar) {
        // Qt's own dialog, whose views this one extends, whatever the desktop offers.
        setOption(QFileDialog::DontUseNativeDialog);
        crudos_ = new NombresCrudos(this);
        setProxyModel(crudos_);
        for (auto* vista : {findChild<QAbstractItemView*>("listView"), findChild<QAbstractItemView*>("treeView")}) {
            if (!vista) continue;
            vista->installEventFilter(this);
            vista->viewport()->installEventFilter(this);
        }
        if (auto* lista = findChild<QAbstractItemView*>("listView"))
            connect(lista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, lista] { Elegir(lista->selectionModel()->selectedRows()); });
        connect(this, &QFileDialog::directoryEntered, this, [this] { Listar(); });
        connect(this, &QFileDialog::filterSelected, this, [this] { Listar(); });
        if (auto* fuente = qobject_cast<QFileSystemModel*>(crudos_->sourceModel()))
            connect(fuente, &QFileSystemModel::directoryLoaded, this, [this](const QString& carpetaCargada) {
                if (carpetaCargada == directory().absolutePath()) Listar();
            });
    }

    // The files whose names are not UTF-8 of the folder shown.
    void Listar() { crudos_->Mostrar(directory().absolutePath(), Patrones(selectedNameFilter())); }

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
        // Qt checks a name as it reads it; a name with a quote, or one that is not UTF-8
        // (a file Qt does not see), is checked here.
        const bool deQt = escrito == selectedFiles().value(0) && nombres::Bytes(escrito) == escrito.toUtf8();
        if (escrito.isEmpty() || QFileInfo(escrito).isDir()) {
            QFileDialog::accept();
            return;
        }
        if (acceptMode() != AcceptSave) {
            if (nombres::Existe(escrito))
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
        if (deQt && final == escrito) {
            QFileDialog::accept();
            return;
        }
        if (!nombres::Existe(final) || testOption(DontConfirmOverwrite)) {
            deQt ? QFileDialog::accept() : QDialog::accept();
            return;
        }
        const auto respuesta = QMessageBox::warning(
            this, windowTitle(),
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(final).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // The name as typed is no file of its own: it needs no second question.
        if (respuesta == QMessageBox::Yes) QDialog::accept();
    }

protected:
    // A file of this dialog's own chosen by a double click or Enter is taken at once
    // (Qt would take it for a folder it cannot enter).
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* vista = qobject_cast<QAbstractItemView*>(objeto);
        if (!vista) vista = qobject_cast<QAbstractItemView*>(objeto->parent());
        QModelIndex elegido;
        if (vista && evento->type() == QEvent::MouseButtonDblClick && objeto == vista->viewport())
            elegido = vista->indexAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
        if (vista && objeto == vista && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) elegido = vista->currentIndex();
        }
        if (crudos_->Ruta(elegido).isEmpty()) return QFileDialog::eventFilter(objeto, evento);
        Elegir({elegido});
        accept();
        return true;
    }

private:
    // A file of this dialog's own selected goes into the name box, as Qt puts the others.
    void Elegir(const QModelIndexList& filas) {
        auto* linea = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!linea || filas.size() != 1 || crudos_->Ruta(filas.front()).isEmpty()) return;
        linea->setText(filas.front().data().toString());
    }

    CompletarNombre completar_;
    NombresCrudos* crudos_ = nullptr;
};

// The folder of the chosen file, by its bytes, with a trailing "/". Qt's name for it
// stands where it is the folder's own: a relative choice is made whole with the working
// folder as Qt decoded its bytes, and a folder reached through a descriptor
// (nombres::Carpeta) is so named only while the program runs. Those are named by the
// folder itself.
QString CarpetaDe(const QString& ruta) {
    const QFileInfo elegido(ruta);
    const QString deQt = nombres::ConBarra(elegido.absolutePath());
    if (!elegido.isRelative() && !deQt.startsWith(QLatin1String("/proc/"))) return deQt;
    const QString real = RutaLarga(elegido.path());
    return real.isEmpty() ? deQt : nombres::ConBarra(real);
}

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
    // Qt finds a folder only by a name that is UTF-8: one whose name is not is given by a
    // descriptor.
    const QString inicio = carpetaInicial.isEmpty() ? carpetaInicial : nombres::Carpeta(nombres::Bytes(carpetaInicial));
    DialogoGuardar dialogo(dueno, titulo, inicio, completar);
    dialogo.setNameFilters(filtros);
    if (!elegido.isEmpty()) dialogo.selectNameFilter(elegido);
    if (modo == 1) {
        // Whether the file is there is asked by its bytes (the dialog's accept): Qt's own
        // check sees no file whose name is not UTF-8.
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::AnyFile);
    } else {
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
    }
    if (!nombre.isEmpty()) dialogo.selectFile(nombre);
    dialogo.Listar();
    if (dialogo.exec() != QDialog::Accepted) return {};
    const QString ruta = dialogo.Elegido();
    if (ruta.isEmpty()) return {};
    carpeta = CarpetaDe(ruta);
    DirectorioFicheros = carpeta;
    int usado = filtros.indexOf(dialogo.selectedNameFilter());
    if (usado >= 0) TipoFichero = QString::number(usado + 1);
    return ruta;
}
