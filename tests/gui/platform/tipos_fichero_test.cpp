// File-type registration under the user's XDG data folder.
#include "platform/IniFile.h"
#include "platform/TiposFichero.h"

#include "platform/Nombres.h"

#include "child_process.h"
#include "lanzador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// Fixture that redirects XDG_DATA_HOME and XDG_CONFIG_HOME into a fresh temporary folder, so
// registration writes only there; datos holds the data folder's path for the checks.
class Registro : public ::testing::Test {
protected:
    // Nothing here creates the data folder itself, so a test can put a plain file in its place
    // before registering.
    void SetUp() override {
        datos = QString::fromStdString(dir.path()) + "/datos";
        qputenv("XDG_DATA_HOME", datos.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (QString::fromStdString(dir.path()) + "/config").toLocal8Bit());
    }
    // Returns the file's text read as UTF-8, or an empty string when it cannot be opened, so a
    // missing file compares as empty.
    QString Texto(const QString& ruta) const {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    testsupport::TempDir dir;
    QString datos;
};

// Two types registered for the same program share one desktop entry: MimeType lists them in the
// order they were registered, tvp then pgn, and each type gets its own default. Only the tvp type
// has an icon, so only its picture is checked.
TEST_F(Registro, WritesThePackageTheEntryAndTheDefaultForEachType) {
    QImage icono(16, 16, QImage::Format_ARGB32);
    icono.fill(Qt::red);
    const QString programa = "/opt/tavorin/tavorin";
    ASSERT_TRUE(tiposfichero::Registrar({".tvp", tiposfichero::MimeDe(".tvp"), "Tavorin", icono}, programa));
    ASSERT_TRUE(tiposfichero::Registrar({".pgn", tiposfichero::MimeDe(".pgn"), "Tavorin", QImage()}, programa));

    QString paquete = Texto(datos + "/mime/packages/tavorin-tvp.xml");
    EXPECT_TRUE(paquete.contains("type=\"application/x-tavorin-tvp\""));
    EXPECT_TRUE(paquete.contains("<glob pattern=\"*.tvp\"/>"));
    EXPECT_TRUE(QFileInfo::exists(datos + "/icons/hicolor/48x48/mimetypes/application-x-tavorin-tvp.png"));

    const QString entrada = datos + "/applications/tavorin.desktop";
    // A path without spaces or special characters stays unquoted, followed by " %f".
    EXPECT_EQ(ini::Leer(entrada, "Desktop Entry", "Exec"), "/opt/tavorin/tavorin %f");
    EXPECT_EQ(ini::Leer(entrada, "Desktop Entry", "MimeType"), "application/x-tavorin-tvp;application/x-chess-pgn;");
    const QString lista = datos + "/applications/mimeapps.list";
    EXPECT_EQ(ini::Leer(lista, "Default Applications", "application/x-chess-pgn"), "tavorin.desktop;");
    EXPECT_EQ(ini::Leer(lista, "Default Applications", "application/x-tavorin-tvp"), "tavorin.desktop;");
}

// An existing [Added Associations] line for another program is kept: tavorin.desktop goes in front
// and otro.desktop stays after it.
TEST_F(Registro, KeepsOtherApplicationsAssociations) {
    QDir().mkpath(datos + "/applications");
    QFile f(datos + "/applications/mimeapps.list");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Added Associations]\napplication/x-chess-epd=otro.desktop;\n");
    f.close();
    ASSERT_TRUE(tiposfichero::Registrar({".epd", tiposfichero::MimeDe(".epd"), "Tavorin", QImage()}, "/t/tavorin"));
    EXPECT_EQ(ini::Leer(datos + "/applications/mimeapps.list", "Added Associations", "application/x-chess-epd"),
              "tavorin.desktop;otro.desktop;");
}

// With a plain file where the data folder should be, creating folders under it fails, and fallo
// names the first folder that could not be made.
TEST_F(Registro, FailsWhenTheDataFolderCannotBeWritten) {
    // A plain file where the data folder should be.
    QFile f(datos);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString fallo;
    EXPECT_FALSE(
        tiposfichero::Registrar({".tvp", tiposfichero::MimeDe(".tvp"), "Tavorin", QImage()}, "/t/tavorin", &fallo));
    // What could not be written is named.
    EXPECT_EQ(fallo, datos + "/mime/packages");
}

// In the quoted case the C++ literal holds two backslashes, so the real expected line is
// "/a\\$b/t" %f. A "%", a control character (LF, CR, tab, DEL), U+FFFD or a lone surrogate gives
// nullopt. Non-ASCII that is valid UTF-8 passes unquoted.
TEST(LineaExec, QuotesAProgramPathOnlyWhenItMustAndRefusesWhatItCannotCarry) {
    struct Caso {
        QString programa;
        std::optional<QString> exec;
    };
    const Caso casos[] = {
        {"/opt/tavorin/tavorin", "/opt/tavorin/tavorin %f"},
        {"/home/ana/mis juegos/tavorin", "\"/home/ana/mis juegos/tavorin\" %f"},
        {"/a$b/t", "\"/a\\\\$b/t\" %f"},
        {"/a b/100%/t", std::nullopt},  // the desktop's launcher takes "%%" for part of the name
        {QString::fromUtf8("/juegos/\xF0\x9F\x8E\xB2/t"), QString::fromUtf8("/juegos/\xF0\x9F\x8E\xB2/t %f")},
        {"/p/Prog\nExec=touch /tmp/PWNED #/t", std::nullopt},
        {"/p/Prog\rExec=x/t", std::nullopt},
        {"/p/a\tb/t", std::nullopt},
        {"/p/a\x7f/t", std::nullopt},
        {QString::fromUtf8("/p/x\xEF\xBF\xBD/t"), std::nullopt},  // a byte that was no UTF-8
        {"/p/x" + QString(QChar(0xDCFF)) + "/t", std::nullopt},   // the same, kept
    };
    // The path is streamed into the failure output so a failed row can be identified.
    for (const Caso& c : casos) EXPECT_EQ(tiposfichero::LineaExec(c.programa), c.exec) << c.programa.toStdString();
}

// A refused program path must leave the earlier entry unchanged byte for byte and write no package
// for the new type. fallo names the desktop entry.
TEST_F(Registro, AProgramPathTheDesktopEntryCannotCarryRegistersNothing) {
    const tiposfichero::Tipo pgn{".pgn", tiposfichero::MimeDe(".pgn"), "Tavorin", QImage()};
    ASSERT_TRUE(tiposfichero::Registrar({".tvp", tiposfichero::MimeDe(".tvp"), "Tavorin", QImage()}, "/t/tavorin"));
    const QString entrada = datos + "/applications/tavorin.desktop";
    const QString antes = Texto(entrada);
    // Both line breaks are covered: LF and CR alone.
    for (const char* carpeta : {"/p/Prog\nExec=touch /tmp/PWNED #", "/p/Prog\rExec=touch /tmp/PWNED"}) {
        QString fallo;
        EXPECT_FALSE(tiposfichero::Registrar(pgn, QString(carpeta) + "/tavorin", &fallo));
        EXPECT_EQ(fallo, entrada);
        EXPECT_EQ(Texto(entrada), antes);
    }
    EXPECT_FALSE(QFileInfo::exists(datos + "/mime/packages/tavorin-pgn.xml"));
}

// What the desktop's launcher opens a file with: the program in a folder of each odd
// name, registered, is started with the file's name as its argument, byte for byte;
// a name the entry cannot carry registers nothing.
TEST_F(Registro, EveryEntryWrittenLaunchesTheProgramFromTheDesktop) {
    // The test fails here rather than skipping, because without gio the launch cannot be checked.
    ASSERT_FALSE(testsupport::Gio().empty()) << "gio is needed (package libglib2.0-bin, scripts/packages.txt)";
    struct Caso {
        const char* carpeta;
        bool registrada;
    };
    // Quotes, backslashes, shell characters and valid UTF-8 must register; "%" sequences, CR, tab
    // and invalid bytes must not.
    const Caso casos[] = {
        {"plain", true}, {"sp ace", true}, {"c$o`m'l\\la", true}, {"\"q\"", true},      {"Espa\xc3\xb1ol", true},
        {"%f%u", false}, {"100%", false},  {"a\rb", false},       {"tab\there", false}, {"x\xff\xfe", false},
    };
    const tiposfichero::Tipo pgn{".pgn", tiposfichero::MimeDe(".pgn"), "Tavorin", QImage()};
    const std::string entrada = datos.toStdString() + "/applications/tavorin.desktop";
    const std::string partida = dir.path() + "/partida d'Ana.pgn";
    for (const Caso& c : casos) {
        const std::string carpeta = dir.path() + "/" + c.carpeta;
        // Each case needs a name of its own, since mkdir returns nonzero when the folder already
        // exists.
        ASSERT_EQ(::mkdir(carpeta.c_str(), 0755), 0) << c.carpeta;
        const std::string programa = carpeta + "/tavorin";
        ASSERT_TRUE(testsupport::PonerSuplente(programa));
        // The entry is removed first, so a refused registration shows as an absent entry rather
        // than the previous case's file.
        QFile::remove(QString::fromStdString(entrada));
        // The path is built with nombres::DeBytes from the path's raw bytes, so folders whose
        // names are not UTF-8 are passed in too.
        const bool hecho = tiposfichero::Registrar(pgn, nombres::DeBytes(QByteArray::fromStdString(programa)));
        EXPECT_EQ(hecho, c.registrada) << c.carpeta;
        if (hecho) {
            // The expected result is the game file's own name, which holds a space and an
            // apostrophe.
            EXPECT_EQ(testsupport::Lanzar(entrada, programa, partida), partida) << c.carpeta;
        } else {
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(entrada))) << c.carpeta;
        }
    }
}

// The program is the path of the "true" executable, so any program the query reports is never
// really started.
TEST_F(Registro, TheDesktopNamesTavorinAsDefault) {
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty()) GTEST_SKIP() << "xdg-mime is not installed";
    const QString programa = QStandardPaths::findExecutable("true");
    ASSERT_TRUE(tiposfichero::Registrar({".pgn", tiposfichero::MimeDe(".pgn"), "Tavorin", QImage()}, programa));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The session desktop variables are removed so that xdg-mime's answer does not depend on the
    // desktop of the machine running the test.
    env.remove("XDG_CURRENT_DESKTOP");
    env.remove("KDE_FULL_SESSION");
    env.remove("DESKTOP_SESSION");
    p.setProcessEnvironment(env);
    p.start(xdgMime, {"query", "default", "application/x-chess-pgn"});
    // Waits at most 10000 ms for xdg-mime to finish.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "tavorin.desktop");
}

}  // namespace
