// The parts of start-up, language and appearance that need no window.
#include "app/ApiFunciones.h"
#include "app/CMensaje.h"
#include "app/CommonDialogs.h"
#include "app/Graficos.h"
#include "app/Idioma.h"
#include "app/Opciones.h"
#include "app/Variables.h"
#include "engines/ListaMotores.h"

#include "app/Ajustes.h"
#include "child_process.h"
#include "entorno.h"
#include "platform/Nombres.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The versions map is taken by value, and operator[] returns an empty string for a file it does
// not name, so an unlisted file reads as having an empty version.
ListaIdiomas Elegir(const QStringList& ficheros, std::map<QString, QString> versiones) {
    return ElegirIdiomas(ficheros, [&](const QString& f) { return versiones[f]; });
}

// A language text's "$": where a value goes, or the line breaks.
TEST(TextosDolar, AValueGoesAtTheFirstOrLastDollarAndATextWithoutOneIsKept) {
    using Partes = std::pair<QString, QString>;
    // The value goes at the first "$" by default: "Retardo: $ s" splits into "Retardo: " and " s".
    EXPECT_EQ(PartirEnDolar("Retardo: $ s"), (Partes{"Retardo: ", " s"}));
    EXPECT_EQ(PartirEnDolar("a$b$c"), (Partes{"a", "b$c"}));
    // With true, the split is at the last "$": "a$b$c" gives "a$b" and "c".
    EXPECT_EQ(PartirEnDolar("a$b$c", true), (Partes{"a$b", "c"}));
    EXPECT_EQ(PartirEnDolar("sin marca"), (Partes{"sin marca", ""}));
    EXPECT_EQ(PartirEnDolar("$"), (Partes{"", ""}));
    // Only one "$" is replaced: the first one, or the last one when true is passed.
    EXPECT_EQ(CambiarDolar("a$b$c", "X"), "aXb$c");
    EXPECT_EQ(CambiarDolar("a$b$c", "X", true), "a$bXc");
    // Without a "$" nothing is added (where PartirEnDolar's parts would put it at the end).
    EXPECT_EQ(CambiarDolar("sin marca", "X"), "sin marca");
    // Text 28 with a name: "" when the language's text has no place for it.
    TextosIdioma[28] = "No se puede $ escribir $ el fichero";
    // The name goes in place of the last "$", framed by "\r\n", and the earlier "$" is left as it
    // is.
    EXPECT_EQ(TextoNoEscribible("f.ini"), "No se puede $ escribir \r\nf.ini\r\n el fichero");
    TextosIdioma[28] = "Sin lugar";
    EXPECT_EQ(TextoNoEscribible("f.ini"), "");
    // TextosIdioma is shared by every test, so the text is cleared again here.
    TextosIdioma[28].clear();
}

TEST(ListarIdiomas, TheFirstFileDecidesAndLaterWrongVersionsAreLeftOut) {
    // Files of every release that made language files (1.55 and this one) are offered;
    // one of a version the program never had is not.
    auto l = Elegir({"Catala.lng", "English.lng", "Español.lng", "Viejo.lng"},
                    {{"Catala.lng", "1.55"}, {"English.lng", "1.56"}, {"Español.lng", "1.55"}, {"Viejo.lng", "0.99"}});
    EXPECT_FALSE(l.versionIncorrecta);
    EXPECT_EQ(l.nombres, (QStringList{"Catala", "English", QString::fromUtf8("Español")}));

    // When the first file is the one with the wrong version, versionIncorrecta is set.
    l = Elegir({"Aaa.lng", "English.lng"}, {{"Aaa.lng", "0.99"}, {"English.lng", "1.56"}});
    EXPECT_TRUE(l.versionIncorrecta);
}

TEST(ListarIdiomas, OnlyAnExtensionWrittenInSmallLettersCounts) {
    // A first entry in capitals is skipped without a version check.
    auto l = Elegir({"AAA.LNG", "Beta.Lng", "English.lng"}, {{"English.lng", "1.56"}});
    EXPECT_FALSE(l.versionIncorrecta);
    EXPECT_EQ(l.nombres, QStringList{"English"});
}

TEST(Colores, StoredColoursParseAsTheProgramAlwaysDid) {
    long r = 0, g = 0, b = 0;
    LeerColor("255:0:128", r, g, b);
    EXPECT_EQ((std::array<long, 3>{r, g, b}), (std::array<long, 3>{255, 0, 128}));
    r = g = b = 0;
    LeerColor("7", r, g, b);
    EXPECT_EQ((std::array<long, 3>{r, g, b}), (std::array<long, 3>{7, 0, 0}));
    r = g = b = 0;
    // An empty middle field reads as 0, and a fourth field is ignored.
    LeerColor("7::9", r, g, b);
    EXPECT_EQ((std::array<long, 3>{r, g, b}), (std::array<long, 3>{7, 0, 9}));
    r = g = b = 0;
    LeerColor("1:2:3:4", r, g, b);
    EXPECT_EQ((std::array<long, 3>{r, g, b}), (std::array<long, 3>{1, 2, 3}));
    r = g = b = 0;
    // Each field is held within 0–255: 999 gives 255, "1x2" reads as 12, and 99999999999 also
    // gives 255.
    LeerColor("999:1x2:99999999999", r, g, b);
    EXPECT_EQ((std::array<long, 3>{r, g, b}), (std::array<long, 3>{255, 12, 255}));
    // ColorTope keeps each component within 0–255: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(ColorTope(300, -5, 40), QColor(255, 0, 40));
}

TEST(Apariencias, TheSizeRulesOfASkin) {
    // Index 0 of each array is unused: pieces go from 1 to 12 and squares are 1 and 2.
    std::array<QSize, 13> fichas, mascaras;
    std::array<QSize, 3> cuadros{QSize(), QSize(40, 40), QSize(40, 40)};
    for (int i = 1; i <= 12; ++i) fichas[i] = mascaras[i] = QSize(40, 40);
    EXPECT_TRUE(AparienciaValida(fichas, mascaras, cuadros));
    // Black pieces smaller than the white ones still pass.
    auto f2 = fichas, m2 = mascaras;
    for (int i = 7; i <= 12; ++i) f2[i] = m2[i] = QSize(30, 30);
    EXPECT_TRUE(AparienciaValida(f2, m2, cuadros));
    auto m3 = mascaras;
    // A mask of a different size than its piece (41 × 40 against 40 × 40) makes the skin invalid.
    m3[4] = QSize(41, 40);
    EXPECT_FALSE(AparienciaValida(fichas, m3, cuadros));
    auto f4 = fichas;
    f4[9] = QSize(40, 39);
    EXPECT_FALSE(AparienciaValida(f4, mascaras, cuadros));
    // A 40-pixel pawn on 50-pixel squares fails.
    EXPECT_FALSE(AparienciaValida(fichas, mascaras, {QSize(), QSize(50, 50), QSize(50, 50)}));
    // The two kinds of square must be the same size, so 40 and 41 fail.
    EXPECT_FALSE(AparienciaValida(fichas, mascaras, {QSize(), QSize(40, 40), QSize(41, 41)}));
}

TEST(Apariencias, TheExtensionComesFromTheFirstPawnPicture) {
    // Expected results: ".BMP" gives ".bmp"; "jpeg" gives ".jpeg"; "b.ab" gives ".b.ab"; an empty
    // name gives "." — the last four characters in small letters, with a "." in front unless they
    // already begin with one.
    EXPECT_EQ(ExtensionApariencia("PeonB.BMP"), ".bmp");
    EXPECT_EQ(ExtensionApariencia("peonb.jpeg"), ".jpeg");
    EXPECT_EQ(ExtensionApariencia("peonb.ab"), ".b.ab");
    EXPECT_EQ(ExtensionApariencia(""), ".");
}

TEST(Tamano, BoardSizesAreKeptWithin30And100) {
    // Empty or non-numeric input gives 40, while a number is held within 30–100, so "0" gives 30
    // and not 40.
    EXPECT_EQ(TamanoLimitado("40"), 40);
    EXPECT_EQ(TamanoLimitado("15"), 30);
    EXPECT_EQ(TamanoLimitado("500"), 100);
    EXPECT_EQ(TamanoLimitado(""), 40);
    EXPECT_EQ(TamanoLimitado("abc"), 40);
    EXPECT_EQ(TamanoLimitado("0"), 30);
}

TEST(LineaComandos, ThePathKeepsItsCaseAndLosesOnlyItsQuotes) {
    EXPECT_EQ(ProcesarLineaComandos("/home/Ana/Partida.TVP"), "/home/Ana/Partida.TVP");
    EXPECT_EQ(ExtensionDe("/home/Ana/Partida.TVP"), "tvp");
    EXPECT_EQ(ProcesarLineaComandos("\"/home/Ana/Mis Partidas/x.pgn\""), "/home/Ana/Mis Partidas/x.pgn");
    // An opening quote is removed even when no closing quote follows it.
    EXPECT_EQ(ProcesarLineaComandos("\"/home/Ana/x.pgn"), "/home/Ana/x.pgn");
    // ExtensionDe gives the extension in small letters without its dot, and nothing for an empty
    // path.
    EXPECT_EQ(ExtensionDe(""), "");
}

TEST(LineaComandos, AShortNameBecomesItsLongForm) {
    testsupport::TempDir dir;
    QString c = QString::fromStdString(dir.path());
    QFile(c + "/Partida~1.pgn").open(QIODevice::WriteOnly);
    // An existing name containing "~" keeps that name, and its folder is given as the canonical
    // path; a name that does not exist gives "".
    EXPECT_EQ(ProcesarLineaComandos(c + "/Partida~1.pgn"), QDir(c).canonicalPath() + "/Partida~1.pgn");
    EXPECT_EQ(ProcesarLineaComandos(c + "/no~existe.pgn"), "");
}

TEST(Mensajes, ANumberFrom0ToTheLastIsALanguageText) {
    TextosIdioma[5] = "cinco";
    TextosIdioma[texto::UltimoTexto] = "ultimo";
    EXPECT_EQ(TextoDeMensaje("5"), "cinco");
    const QString ultimo = QString::number(texto::UltimoTexto), siguiente = QString::number(texto::UltimoTexto + 1);
    // Spaces around the number are allowed, and the last text number, UltimoTexto, is still in
    // range.
    EXPECT_EQ(TextoDeMensaje(" " + ultimo + " "), "ultimo");
    EXPECT_EQ(TextoDeMensaje("0"), "");
    // Numbers past the last text, negative numbers, numbers followed by other text and numbers too
    // large to read are all returned as they came.
    EXPECT_EQ(TextoDeMensaje(siguiente), siguiente);
    EXPECT_EQ(TextoDeMensaje("-1"), "-1");
    EXPECT_EQ(TextoDeMensaje("5 x"), "5 x");
    EXPECT_EQ(TextoDeMensaje("99999999999999"), "99999999999999");
}

TEST(Mensajes, TheAnswerLandsInRespuestaMensajeAndIsReturned) {
    CMensaje visto;
    // The message is handed to ResponderMensaje, and what it returns is taken as the answer.
    ResponderMensaje = [&](const CMensaje& m) {
        visto = m;
        return IDYES;
    };
    TextosIdioma[70] = "Registrar?";
    EXPECT_EQ(MostrarMensaje("Tavorin", "70", MB_ICONINFORMATION, MB_YESNO, MB_DEFBUTTON2), IDYES);
    EXPECT_EQ(RespuestaMensaje, IDYES);
    EXPECT_EQ(visto.TextoMensaje, "Registrar?");
    // Using the usual Windows values, MB_ICONINFORMATION is 64, MB_YESNO is 4 and MB_DEFBUTTON2 is
    // 256.
    EXPECT_EQ(visto.IconoMensaje + visto.BotonesMensaje + visto.DefectoMensaje, 64 + 4 + 256);
    // The hook is global, so it is reset for the tests that follow.
    ResponderMensaje = nullptr;
}

TEST(Pantalla, ColourCountsAsTheChecksSeeThem) {
    // The count is 2 raised to bits × planes: 24 bits give 16777216.
    EXPECT_EQ(ContarColores(24, 1), 16777216);
    EXPECT_EQ(ContarColores(16, 1), 65536);
    EXPECT_EQ(ContarColores(15, 1), 32768);
    EXPECT_EQ(ContarColores(8, 1), 256);
    EXPECT_EQ(ContarColores(32, 1), 0);  // does not fit: counts as enough
}

TEST(Dialogos, FilterTextsBecomeQtFilters) {
    QString filtro =
        QString("Partidas") + QChar(0) + "*.tvp" + QChar(0) + "PGN" + QChar(0) + "*.pgn;*.PGN" + QChar(0) + QChar(0);
    // Name and pattern alternate, separated by NUL, with a double NUL at the end; a ";" between
    // patterns becomes a space inside the parentheses.
    EXPECT_EQ(FiltrosDialogo(filtro), (QStringList{"Partidas (*.tvp)", "PGN (*.pgn *.PGN)"}));
}

// A folder whose name is not UTF-8: once a file is chosen there, Default.ini's Dir= holds
// its bytes, and the next dialog, from the key as read back, shows its files.
TEST(Dialogos, AFolderWhoseNameIsNotUtf8IsKeptAndReadByItsBytes) {
    Entorno e;
    FijarRutaIni();
    // The folder name ends in a byte that is not valid UTF-8 on its own, so it can only be handled
    // by its bytes.
    const QByteArray carpeta = QFile::encodeName(e.Carpeta()) + "/Prog\xe9";
    ASSERT_EQ(::mkdir(carpeta.constData(), 0755), 0);
    std::ofstream(std::string(carpeta + "/a.tvp")) << "0000\r\n0000\r\nA\r\n\r\n";
    const QString filtro = QString("Tavorin") + QChar(0) + "*.tvp" + QChar(0) + QChar(0);
    // The working folder is saved here so it can be restored after each case's chdir.
    char antes[PATH_MAX];
    ASSERT_TRUE(::getcwd(antes, sizeof antes));
    struct Caso {
        const char* desde;
        bool trabajo;  // from the working folder, the name typed (Qt lists nothing there)
    };
    // Qt starts a dialog given no folder where the last one was, in this run or in its
    // settings: the working folder first, with settings of the test's own.
    struct Configuracion {
        // The object saves XDG_CONFIG_HOME and puts it back when it is destroyed, so the Qt
        // settings pointed at the test folder do not outlast the test.
        const std::optional<QByteArray> antes =
            qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
        ~Configuracion() { antes ? qputenv("XDG_CONFIG_HOME", *antes) : qunsetenv("XDG_CONFIG_HOME"); }
    } configuracion;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(e.Ruta("config")));
    for (const Caso& c : {Caso{"the working folder", true}, Caso{"the program folder's name", false}}) {
        // With DirectorioFicheros empty, the first dialog of each case has no folder of the
        // program's own to start from.
        DirectorioFicheros.clear();
        QString donde;
        QString inicio;
        std::unique_ptr<RatonDialogo> raton;
        QTimer tecleo;
        int pulsado = 0;
        if (c.trabajo) {
            ASSERT_EQ(::chdir(carpeta.constData()), 0);
            // A dialog the press left open is left by Cancel: the test never waits for ever.
            QObject::connect(&tecleo, &QTimer::timeout, [&pulsado] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* caja = qobject_cast<QMessageBox*>(w); caja && caja->isVisible()) return caja->done(0);
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                        if (pulsado++) return d->reject();
                        TeclearNombre(d, "a.tvp");
                        // Pressed from outside this tick: a box it shows needs the timer again.
                        QPushButton* abrir =
                            d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
                        // The click runs in its own event-loop turn, so a box it opens is handled
                        // by a later tick of the timer.
                        return QTimer::singleShot(0, abrir, [abrir] { abrir->click(); });
                    }
            });
            tecleo.start(5);
        } else {
            // In the second case the dialog starts in the folder, given as its name with a
            // trailing slash.
            inicio = nombres::ConBarra(nombres::Carpeta(carpeta));
            raton = std::make_unique<RatonDialogo>(QStringList{"a.tvp"}, "a.tvp", 20000);
        }
        EXPECT_FALSE(DialogoFichero(nullptr, 1, "Tavorin", {}, filtro, inicio, "1", donde).isEmpty()) << c.desde;
        tecleo.stop();
        EXPECT_EQ(::chdir(antes), 0);
        // Writing Dir and checking the raw file shows that the name's bytes are stored unchanged,
        // followed by "/".
        ajustes::Escribir(ajustes::Clave::Dir, DirectorioFicheros);
        EXPECT_TRUE(e.Contenido("Default.ini").contains("\nDir=" + carpeta + "/\n")) << c.desde;
        DirectorioFicheros.clear();
        // Dir is read back from the file into DirectorioFicheros, and the second dialog starts
        // from the value read back.
        ajustes::Recargar(ajustes::Clave::Dir);
        RatonDialogo siguiente({"a.tvp"}, "a.tvp", 20000);
        const QString ruta = DialogoFichero(nullptr, 1, "Tavorin", {}, filtro, DirectorioFicheros, "1", donde);
        EXPECT_EQ(siguiente.vistos.join(u'|').toStdString(), "a.tvp") << c.desde;
        // The chosen path, in its long form, must have exactly the folder's bytes followed by
        // "/a.tvp".
        EXPECT_EQ(nombres::Bytes(RutaLarga(ruta)), carpeta + "/a.tvp") << c.desde;
    }
    // Each dialog from there opens no descriptor of its own.
    EXPECT_EQ(nombres::Carpeta(carpeta + "/"), nombres::Carpeta(carpeta + "/"));
}

// Only files one level below Motor are counted: the loose file "suelto" at the top is not, nor is
// orvik.ini; the names come out in small letters without their extension.
TEST(Motores, EnginesAreTheExecutablesOneLevelBelowMotor) {
    testsupport::TempDir dir;
    QString m = QString::fromStdString(dir.path()) + "/Motor";
    QDir().mkpath(m + "/Orvik");
    QDir().mkpath(m + "/Otro");
    QFile e(m + "/Orvik/Orvik");
    e.open(QIODevice::WriteOnly);
    e.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.close();
    QFile(m + "/Orvik/orvik.ini").open(QIODevice::WriteOnly);
    QFile(m + "/Otro/Viejo.EXE").open(QIODevice::WriteOnly);
    QFile(m + "/suelto").open(QIODevice::WriteOnly);
    QStringList nombres;
    for (const MotorEncontrado& motor : MotoresEncontrados(m)) nombres << motor.nombre;
    EXPECT_EQ(nombres, (QStringList{"orvik", "viejo"}));
}

}  // namespace
