// The viewer the desktop's opener leaves behind, in a process that reaps its
// descendants' orphans: once the user has closed it, nothing of it waits to be reaped.
#include "platform/Escritorio.h"

#include "platform/Huerfanos.h"

#include "child_process.h"
#include "procesos.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The desktop's opener: a script in front of PATH, run by `shell`.
void PonerAbridor(const testsupport::TempDir& dir, const std::string& guion, const std::string& shell = "/bin/sh") {
    dir.write("xdg-open", "#!" + shell + "\n" + guion);
    QFile::setPermissions(QString::fromStdString(dir.file("xdg-open")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!qgetenv("PATH").startsWith(QByteArray::fromStdString(dir.path()) + ":"))
        qputenv("PATH", QByteArray::fromStdString(dir.path()) + ":" + qgetenv("PATH"));
}

bool SinAbridores() { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }

TEST(Escritorio, AViewerTheOpenerLeftIsReapedOnceTheUserClosesIt) {
    ASSERT_TRUE(huerfanos::Adoptar());
    struct Fila {
        const char* como;   // how the viewer leaves the opener
        const char* guion;  // the opener, which writes the viewer's pid to "$1"
    };
    const Fila filas[] = {
        // up and running when the opener returns, as a viewer the user then closes
        {"in a session of its own",
         "setsid sleep 600 & v=$!\n"
         "until grep -q '^sleep$' /proc/$v/comm && grep -qa PATH= /proc/$v/environ\n"
         "do :; done; echo $v > \"$1\"\n"},
        {"in the opener's group, after the opener", "(sleep 1; sleep 600 & echo $! > \"$1\") &\n"},
    };
    testsupport::TempDir dir;
    for (const Fila& f : filas) {
        PonerAbridor(dir, f.guion);
        escritorio::Abrir(QString::fromStdString(dir.file(f.como)), nullptr);
        pid_t visor = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                visor = pid_t(std::atoi(dir.read(f.como).c_str()));
                const auto hijos = testsupport::HijosVivos(::getpid());
                return visor > 0 && std::find(hijos.begin(), hijos.end(), visor) != hijos.end() && SinAbridores();
            },
            20000))
            << f.como;
        ::kill(visor, SIGTERM);
        // Only this process can reap its child: the pid is gone once it has.
        const bool recogido = QTest::qWaitFor(
            [&] { return ::kill(visor, 0) != 0 && testsupport::HijosZombis(::getpid()).empty(); }, 20000);
        EXPECT_TRUE(recogido) << f.como;
        if (!recogido) ::kill(visor, SIGKILL);
    }
}

// A viewer in a session of its own that ended before its opener, never seen running.
TEST(Escritorio, AViewerThatEndedBeforeItsOpenerIsReaped) {
    ASSERT_TRUE(huerfanos::Adoptar());
    testsupport::TempDir dir;
    // Its parent leaves at once; the opener returns once it has ended.
    PonerAbridor(dir,
                 "setsid -f sh -c 'echo $$ > \"$1.v\"' sh \"$1\"\n"
                 "until [ -s \"$1.v\" ]; do :; done; v=$(cat \"$1.v\")\n"
                 "while grep -qs '^State:.[^Z]' /proc/$v/status; do :; done; echo $v > \"$1\"\n");
    escritorio::Abrir(QString::fromStdString(dir.file("pagina")), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(SinAbridores, 20000));
    const pid_t visor = pid_t(std::atoi(dir.read("pagina").c_str()));
    ASSERT_GT(visor, 0);
    const bool recogido =
        QTest::qWaitFor([&] { return ::kill(visor, 0) != 0 && testsupport::HijosZombis(::getpid()).empty(); }, 20000);
    EXPECT_TRUE(recogido) << "zombies left: " << testsupport::HijosZombis(::getpid()).size();
}

// A failure to open is told, but not one the opener gave after the user closed the viewer
// that showed the page.
TEST(Escritorio, AFailureIsToldUnlessTheViewerWasClosedAfterShowingThePage) {
    ASSERT_TRUE(huerfanos::Adoptar());
    struct Fila {
        const char* como;
        const char* visor;  // run by the opener, which tries no other way when it opens the page
        int senal;          // sent to the viewer once it runs (0: none)
        bool contado;
        const char* shell = "/bin/sh";  // runs the opener: dash says the bare word, bash its line and pid too
    };
    // Up until it is closed: its pid is in "$1" once it runs.
    const char* const arriba = "sh -c 'echo $$ > \"$1.t\" && mv \"$1.t\" \"$1\" && exec sleep 600' sh \"$1\"";
    const Fila filas[] = {
        {"viewer terminated", arriba, SIGTERM, false},
        {"viewer killed", arriba, SIGKILL, false},
        {"viewer killed, the opener run by bash", arriba, SIGKILL, false, "/bin/bash"},
        {"viewer failed", "sh -c 'exit 1'", 0, true},
        {"viewer failed, its words like the shell's", "sh -c 'echo Killed by its own check >&2; exit 1'", 0, true},
    };
    testsupport::TempDir dir;
    for (const Fila& f : filas) {
        PonerAbridor(
            dir,
            std::string(f.visor) + " && exit 0\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
            f.shell);
        QStringList contados;
        escritorio::Abrir(QString::fromStdString(dir.file(f.como)),
                          [&contados](const escritorio::Fallo& fallo) { contados << fallo.motivo; });
        if (f.senal) {
            pid_t visor = 0;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (visor = pid_t(std::atoi(dir.read(f.como).c_str()))) > 0; }, 20000))
                << f.como;
            ::kill(visor, f.senal);
        }
        ASSERT_TRUE(QTest::qWaitFor(SinAbridores, 20000)) << f.como;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(contados.join('|').toStdString(),
                  f.contado ? "xdg-open: no method available for opening '" + dir.file(f.como) + "'" : "")
            << f.como;
    }
}

}  // namespace
