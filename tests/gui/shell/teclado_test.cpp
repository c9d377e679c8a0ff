// The dialogs and forms with an OK and a Cancel from the keyboard: each opens with its
// first field in focus, Esc is Cancel, Enter is OK, none keeps the keyboard once closed,
// and Tab and Shift+Tab go round its controls.
#include "entorno.h"

#include "app/ColorRgb.h"
#include "app/Opciones.h"
#include "app/Variables.h"
#include "board/Tavorin.h"
#include "engines/FormLevel2.h"
#include "files/ListaPgn.h"
#include "files/SetTableroF.h"
#include "network/Conexion.h"
#include "network/Nuevo.h"
#include "rules/variables.h"
#include "shell/Mdi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Foco() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : std::string();
}

struct Caso {
    const char* nombre;
    std::function<Forma*()> abrir;  // marks the state, then opens the form
    const char* campo;
    std::function<bool()> aceptado;  // OK ran, not Cancel (nothing when both only close)
};

// Every dialog and form with an OK and a Cancel.
std::vector<Caso> Dialogos(Entorno& e) {
    const QString pgn = e.Ruta("guardada.pgn");
    auto clave = [&e](const char* k) { return e.Leer("Configuracion", k); };
    // clang-format off
    return {
        {"options", [&e] { e.Poner("Configuracion", "Check1", "7"); Mdi().mnuOpciones_Click(); return &Opciones(); },
         "Combo1", [clave] { return clave("Check1") == "1"; }},
        {"level", [] { ComandoNivel.clear(); FormLevel2().Show(); return &FormLevel2(); },
         "Option1_0", [] { return !ComandoNivel.isEmpty(); }},
        {"colours", [&e] { e.Poner("Configuracion", "Fondo", "7"); Mdi().mnuRgb_Click(); return &ColorRgb(); },
         "Txt_RGB_0", [clave] { return clave("Fondo") == "1"; }},
        {"new game", [] { NuevoPendiente = true; Nuevo().Show(); return &Nuevo(); },
         "Option1", [] { return NuevoPendiente; }},
        {"connect", [] { Conexion().Show(); return &Conexion(); }, "Ip", nullptr},
        {"set-up", [] { Mdi().mnuSetTablero_Click(); return &SetTableroF(); },
         "Option1", [] { return Reglas().Turno == turno::Blancas; }},
        {"PGN save", [pgn] { QFile::remove(pgn); FicheroPendiente = pgn; GuardandoPgn = true; ListaPgn().Show();
                             return &ListaPgn(); },
         "Text1_0", [pgn] { return QFile::exists(pgn); }},
    };
    // clang-format on
}

std::string Nombres(const std::set<QWidget*>& controles) {
    std::set<std::string> nombres;
    for (const QWidget* w : controles) nombres.insert(w ? w->objectName().toStdString() : "(none)");
    std::string t;
    for (const std::string& n : nombres) t += n + " ";
    return t;
}

// The controls of the form that take the keyboard; of a group of option buttons, the
// one chosen (the arrow keys choose within the group).
std::set<QWidget*> Alcanzables(const Forma& f) {
    std::set<QWidget*> controles;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&f) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        const auto* b = qobject_cast<QAbstractButton*>(w);
        const bool otraDelGrupo = b && b->autoExclusive() && !b->isChecked() && [b] {
            for (const auto* o : b->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                if (o->autoExclusive() && o->isChecked()) return true;
            return false;
        }();
        if (!otraDelGrupo) controles.insert(w);
    }
    return controles;
}

// Opens the dialog as the user does, the window system giving it the keyboard.
Forma& Abrir(const Caso& c) {
    Forma& f = *c.abrir();
    QApplication::setActiveWindow(f.Marco()->window());
    return f;
}

TEST(Teclado, EachDialogOpensOnItsFirstFieldEscCancelsAndEnterAccepts) {
    Entorno e;
    e.Arrancar();
    const std::vector<Caso> casos = Dialogos(e);
    for (const Caso& c : casos) {
        for (const Qt::Key tecla : {Qt::Key_Escape, Qt::Key_Return}) {
            if (tecla == Qt::Key_Return && !c.aceptado) continue;
            Forma& f = Abrir(c);
            ASSERT_TRUE(f.Visible()) << c.nombre;
            EXPECT_EQ(Foco(), c.campo) << c.nombre;
            QTest::keyClick(QApplication::focusWidget(), tecla);
            EXPECT_FALSE(f.Visible()) << c.nombre << " " << tecla;
            // No key reaches the hidden form: one inside the main window hands the keyboard to the board.
            const QWidget* foco = QApplication::focusWidget();
            EXPECT_FALSE(foco && f.Marco()->isAncestorOf(foco)) << c.nombre << " " << tecla << ": " << Foco();
            if (f.clase() == Forma::Hija) {
                EXPECT_EQ(foco, &Tavorin()) << c.nombre << " " << tecla << ": " << Foco();
            }
            if (c.aceptado) {
                EXPECT_EQ(c.aceptado(), tecla == Qt::Key_Return) << c.nombre << " " << tecla;
            }
        }
    }
}

// Tab goes through every control of each dialog that takes the keyboard, OK and Cancel
// included, and comes back to the first; Shift+Tab goes the same round backwards. The
// keys go where the window system sends them: to the control that has the focus.
TEST(Teclado, TabAndShiftTabGoRoundEveryControlOfEachDialog) {
    Entorno e;
    e.Arrancar();
    for (const Caso& c : Dialogos(e)) {
        Forma& f = Abrir(c);
        ASSERT_TRUE(f.Visible()) << c.nombre;
        const std::set<QWidget*> controles = Alcanzables(f);
        for (const bool adelante : {true, false}) {
            QWidget* inicio = QApplication::focusWidget();
            ASSERT_TRUE(inicio && f.isAncestorOf(inicio)) << c.nombre;
            std::vector<QWidget*> ronda;
            for (size_t i = 0; i < controles.size() && QApplication::focusWidget(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), adelante ? Qt::Key_Tab : Qt::Key_Backtab,
                                adelante ? Qt::NoModifier : Qt::ShiftModifier);
                ronda.push_back(QApplication::focusWidget());
            }
            const std::set<QWidget*> vistos(ronda.begin(), ronda.end());
            EXPECT_EQ(Nombres(vistos), Nombres(controles)) << c.nombre << (adelante ? " Tab" : " Shift+Tab");
            EXPECT_EQ(QApplication::focusWidget(), inicio) << c.nombre << (adelante ? " Tab" : " Shift+Tab");
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(f.Visible()) << c.nombre;
    }
}

}  // namespace
