// Tavorin started for real (offscreen) from a temporary copy of its program folder:
// the start-up failure cases, the exit sequence and the file-type questions.
#include "programa.h"

#include "platform/IniFile.h"

#include <sys/stat.h>

namespace {

TEST_F(Tavorin, StartsAndClosingTheMainWindowSavesTheSettings) {
    // A window place that is no number, so the check below shows that the exit wrote a real place
    // back over it.
    Poner("Tablero", "Top", "no es un numero");
    Poner("Mdi", "Windows", "7");  // a maximised start
    auto estado = Ejecutar(1500);
    ASSERT_TRUE(estado);
    EXPECT_EQ(*estado, 0);
    // The streamed text is built only when the expectation fails, that is when mensajes has an
    // element, so front() is never taken on an empty vector.
    EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    bool numero = false;
    Leer("Tablero", "Top").toDouble(&numero);
    EXPECT_TRUE(numero) << Leer("Tablero", "Top").toStdString();
    EXPECT_EQ(Leer("Mdi", "Windows"), "2");
    EXPECT_EQ(Leer("Configuracion", "Nick"), "Ana");
}

TEST_F(Tavorin, WithoutDefaultIniTheProgramSaysSoAndEnds) {
    fs::remove(Ruta("Default.ini"));
    auto estado = Ejecutar(0);
    ASSERT_TRUE(estado);
    // A missing Default.ini ends with a non-zero status, unlike the failed screen check below,
    // which ends with 0.
    EXPECT_NE(*estado, 0);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "MENSAJE|64|Tavorin|El fichero Default.ini no se ha encontrado.");
    // The failed start does not create Default.ini again.
    EXPECT_FALSE(fs::exists(Ruta("Default.ini")));
}

// A screen narrower than 800 pixels ends the start-up before the windows were
// placed: the message, and Default.ini as it was (its places are the user's).
TEST_F(Tavorin, AScreenCheckThatFailsEndsWithoutStoringAnything) {
    // A stored place the start-up could overwrite, so the byte-for-byte comparison shows that
    // nothing was stored.
    Poner("Chat", "Top", "1234");
    Escribir("pantalla.json", R"({"screens":[{"name":"estrecha","x":0,"y":0,"width":640,"height":480,"logicalDpi":96,)"
                              R"("logicalBaseDpi":96,"dpr":1}]})");
    const std::string antes = Contenido("Default.ini");
    // The extra environment entry hands Qt's offscreen platform this JSON as its screen list, so
    // the only screen is 640 pixels wide.
    auto estado = Ejecutar(0, {}, {"QT_QPA_PLATFORM=offscreen:configfile=" + Ruta("pantalla.json")});
    ASSERT_TRUE(estado);
    EXPECT_EQ(*estado, 0);
    ASSERT_EQ(mensajes.size(), 1u);
    // rfind at position 0 is a starts-with test: only the prefix of the message is checked, not
    // its wording.
    EXPECT_EQ(mensajes[0].rfind("MENSAJE|16|Tavorin|", 0), 0u) << mensajes[0];
    EXPECT_EQ(Contenido("Default.ini"), antes);
}

TEST_F(Tavorin, AFirstLanguageFileOfAnotherVersionEndsTheProgram) {
    std::string viejo = Ingles();
    // 12 is the length of "Version=1.56", so only the version value changes, to 1.50.
    viejo.replace(viejo.find("Version=1.56"), 12, "Version=1.50");
    Escribir("Aaa.lng", viejo);
    auto estado = Ejecutar(0);
    ASSERT_TRUE(estado);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "MENSAJE|64|Tavorin|Versión del idioma incorrecto.");
}

TEST_F(Tavorin, ALanguageFileWithEmptyKeysReportsOnceAndSpanishTakesOver) {
    std::string roto = Ingles();
    // Each key is searched with its leading line break so that it matches only at the start of a
    // line; for "\nTitulo=X\n" the value X is erased up to the next '\n', which leaves "Titulo="
    // empty.
    for (const char* clave : {"\nMenu5=", "\nJugador2=", "\nTitulo="}) {
        auto i = roto.find(clave);
        ASSERT_NE(i, std::string::npos);
        i += std::string(clave).size();
        roto.erase(i, roto.find('\n', i) - i);
    }
    Escribir("Roto.lng", roto);
    Poner("Configuracion", "Idioma", "Roto");
    auto estado = Ejecutar(1500);
    ASSERT_TRUE(estado);
    EXPECT_EQ(*estado, 0);
    EXPECT_EQ(mensajes.size(), 1u);
    // The expected text holds the two characters backslash and n between its sentences, the way
    // the message lines carry that box's line break.
    EXPECT_EQ(Contar("Fichero de idioma incorrecto.\\nCambie el fíchero."), 1);
    EXPECT_EQ(Leer("Configuracion", "Idioma"), QString::fromUtf8("Español"));
}

TEST_F(Tavorin, AReadOnlyDefaultIniIsNeverWritten) {
    Poner("Tablero", "Top", "no es un numero");
    const std::string antes = Contenido("Default.ini");
    // Read-only for everyone, so any write at exit would fail; the mode is compared again after
    // the run.
    fs::permissions(Ruta("Default.ini"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto estado = Ejecutar(1500);
    ASSERT_TRUE(estado);
    EXPECT_EQ(*estado, 0);
    EXPECT_EQ(Contenido("Default.ini"), antes);
    // Masking with perms::all drops the set-id and sticky bits, so only the nine read, write and
    // execute bits are compared.
    EXPECT_EQ(fs::status(Ruta("Default.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_NE(mensajes[0].find("\\nDefault.ini\\n"), std::string::npos) << mensajes[0];
}

TEST_F(Tavorin, AFirstStartAsksTheTwoQuestionsAndRegistersTheThreeTypes) {
    // Zeroed marks make the start-up treat all three types as never asked about.
    Poner("Configuracion", "RegitTvp", "0");
    Poner("Configuracion", "RegitPgn", "0");
    Poner("Configuracion", "RegitEpd", "0");
    auto estado = Ejecutar(1500, "6,6");
    ASSERT_TRUE(estado);
    EXPECT_EQ(*estado, 0);
    // Three types are registered, but only two boxes are shown, and both are expected with the
    // same prefix.
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[0].rfind("MENSAJE|36|Tavorin|", 0), 0u);
    EXPECT_EQ(mensajes[1].rfind("MENSAJE|36|Tavorin|", 0), 0u);
    EXPECT_EQ(Leer("Configuracion", "RegitTvp"), "1");
    EXPECT_EQ(Leer("Configuracion", "RegitPgn"), "1");
    EXPECT_EQ(Leer("Configuracion", "RegitEpd"), "1");
    const std::string datos = dir.path() + "/datos";
    EXPECT_TRUE(fs::exists(datos + "/applications/tavorin.desktop"));
    for (const char* tipo : {"tvp", "pgn", "epd"})
        EXPECT_TRUE(fs::exists(datos + "/mime/packages/tavorin-" + std::string(tipo) + ".xml")) << tipo;
    const QString exec =
        ini::Leer(QString::fromStdString(datos + "/applications/tavorin.desktop"), "Desktop Entry", "Exec", {}, 1024);
    // %f is the desktop entry field code for a single file path, so the entry runs the copied
    // program on the file being opened.
    EXPECT_EQ(exec.toStdString(), Ruta("tavorin") + " %f");

    // What the desktop says, when its tool is installed.
    if (std::system("command -v xdg-mime >/dev/null 2>&1") != 0) return;
    // XDG_DATA_HOME points xdg-mime at the registration the program wrote, and the desktop
    // variables are blanked so that xdg-mime uses its generic lookup.
    for (const char* mime : {"application/x-tavorin-tvp", "application/x-chess-pgn", "application/x-chess-epd"}) {
        testsupport::ChildProcess q;
        ASSERT_TRUE(q.start("/bin/sh", {"-c", std::string("xdg-mime query default ") + mime}, {},
                            {"XDG_DATA_HOME=" + datos, "XDG_CONFIG_HOME=" + dir.path() + "/config",
                             "XDG_CURRENT_DESKTOP=", "DESKTOP_SESSION=", "KDE_FULL_SESSION="}));
        // Waits up to ten seconds for the first output line; if no line comes, this type fails.
        auto linea = q.readLine(std::chrono::seconds(10));
        ASSERT_TRUE(linea) << mime;
        EXPECT_EQ(*linea, "tavorin.desktop") << mime;
        q.waitExit();
    }
}

TEST_F(Tavorin, AnsweringNoRemembersTheRefusal) {
    Poner("Configuracion", "RegitPgn", "0");
    Poner("Configuracion", "RegitEpd", "0");
    auto estado = Ejecutar(1500, "7,7");
    ASSERT_TRUE(estado);
    EXPECT_EQ(mensajes.size(), 2u);
    // The marks go to 1 even though no type file is written: they record that the question was
    // answered.
    EXPECT_EQ(Leer("Configuracion", "RegitPgn"), "1");
    EXPECT_EQ(Leer("Configuracion", "RegitEpd"), "1");
    EXPECT_FALSE(fs::exists(dir.path() + "/datos/mime/packages/tavorin-pgn.xml"));
    // A second run with no answers given; no box at all shows that the refusal was kept.
    Ejecutar(1500);
    EXPECT_TRUE(mensajes.empty());
}

// A registration that could not be written (a plain file where the data folder should
// be) leaves the three marks at 0, and the next start asks again and registers.
TEST_F(Tavorin, AFailedRegistrationIsAskedAgainAtTheNextStart) {
    for (const char* clave : {"RegitTvp", "RegitPgn", "RegitEpd"}) Poner("Configuracion", clave, "0");
    const std::string datos = dir.path() + "/datos";
    fs::remove_all(datos);
    // An empty plain file at the data folder's path, so the registration cannot create folders
    // under it.
    std::ofstream(datos) << "";
    ASSERT_TRUE(Ejecutar(1500, "6,6"));
    EXPECT_EQ(Contar("MENSAJE|36|"), 2);
    // The failed registration leaves the marks at 0, and that is what makes the next start ask
    // again.
    for (const char* clave : {"RegitTvp", "RegitPgn", "RegitEpd"}) EXPECT_EQ(Leer("Configuracion", clave), "0");
    // Replacing the file with a real folder lets the second start succeed.
    fs::remove(datos);
    fs::create_directories(datos);
    ASSERT_TRUE(Ejecutar(1500, "6,6"));
    EXPECT_EQ(Contar("MENSAJE|36|"), 2);
    for (const char* clave : {"RegitTvp", "RegitPgn", "RegitEpd"}) EXPECT_EQ(Leer("Configuracion", clave), "1");
    EXPECT_TRUE(fs::exists(datos + "/mime/packages/tavorin-epd.xml"));
}

// Tavorin in a program folder whose name a desktop entry cannot carry (a line break
// that would start a key of its own, bytes that are no UTF-8): it starts, writes no
// desktop entry and says so (text 28), and keeps its settings at exit.
TEST_F(Tavorin, AProgramFolderOfAnyNameStartsAndRegistersNothingItCannotWrite) {
    Poner("Configuracion", "RegitTvp", "0");
    // comun keeps the folder's usual path; each name is tried from it, and the folder is moved
    // back at the end of each round.
    const std::string comun = carpeta;
    for (const char* nombre : {"Prog\nExec=touch PWNED #", "T\xff\xfe"}) {
        SCOPED_TRACE(nombre);
        carpeta = dir.path() + "/" + nombre;
        fs::rename(comun, carpeta);
        ASSERT_TRUE(Ejecutar(1500));
        EXPECT_EQ(Contar("El fichero Default.ini no se ha encontrado"), 0);
        EXPECT_EQ(Contar("MENSAJE|64|Tavorin|No se puede escribir el fichero"), 1);
        EXPECT_FALSE(fs::exists(dir.path() + "/datos/applications/tavorin.desktop"));
        // RegitTvp stays 0 because no entry was written, while the Nick check below shows
        // Default.ini was still saved at exit.
        EXPECT_NE(Contenido("Default.ini").find("RegitTvp=0"), std::string::npos);
        EXPECT_NE(Contenido("Default.ini").find("Nick=Ana"), std::string::npos);
        fs::rename(carpeta, comun);
    }
}

}  // namespace
