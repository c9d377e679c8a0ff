// What the windows offer the rest of the program in place of their controls: each
// operation acts on the right control and leaves the others as they were.
#include "red_pruebas.h"

#include "app/Opciones.h"
#include "app/Variables.h"
#include "board/Tavorin.h"
#include "engines/FormLevel2.h"
#include "files/ListaPgn.h"
#include "files/PgnMovimientos.h"
#include "files/SetTableroF.h"
#include "network/Chat.h"
#include "network/Reloj.h"
#include "platform/PictureBox.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using Operaciones = Red;

QColor ColorTexto(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

TEST_F(Operaciones, TheClocksAreReadByColourGreyedAndCleared) {
    auto& r = Reloj();
    // The clock is read from its printed faces, so both PrintTimer calls must follow the globals:
    // 4 min 7 s shows as "04:07" and 9 min 30 s as "09:30".
    MinutosBlancas = 4, SegundosBlancas = 7;
    MinutosNegras = 9, SegundosNegras = 30;
    r.PrintTimerB();
    r.PrintTimerN();
    EXPECT_EQ(r.Tiempo(true), "04:07");
    EXPECT_EQ(r.Tiempo(false), "09:30");
    // Starting one side's clock must stop the other's; this is checked in both directions.
    r.CorrenNegras();
    EXPECT_TRUE(r.Corriendo(false));
    EXPECT_FALSE(r.Corriendo(true));
    r.CorrenBlancas();
    EXPECT_TRUE(r.Corriendo(true));
    EXPECT_FALSE(r.Corriendo(false));
    r.Parar();

    // Greying changes only the colour of both faces and keeps the time shown. BorrarTiempos then
    // empties both faces.
    r.Atenuar();
    EXPECT_EQ(ColorTexto(r.Label3), QColor(153, 153, 153));
    EXPECT_EQ(ColorTexto(r.Label4), QColor(153, 153, 153));
    EXPECT_EQ(r.Tiempo(true), "04:07");
    r.BorrarTiempos();
    EXPECT_TRUE(r.Tiempo(true).isEmpty());
    EXPECT_TRUE(r.Tiempo(false).isEmpty());
}

TEST_F(Operaciones, TheConversationIsReadCopiedAndCleared) {
    auto& c = Chat();
    // The chat window is reached through a shared accessor and may hold lines from earlier tests.
    // Clearing it first makes the expected text exactly the two lines added here.
    c.Borrar();
    c.Anadir("<Ana>hola");
    c.Anadir("<Luis>buenas");
    // Each line is stored with a newline after it, the last one included.
    EXPECT_EQ(c.Conversacion(), "<Ana>hola\n<Luis>buenas\n");
    // The clipboard is emptied first so that the check proves Copiar wrote the text, not a
    // leftover.
    QApplication::clipboard()->clear();
    c.Copiar();
    EXPECT_EQ(QApplication::clipboard()->text(), "<Ana>hola\n<Luis>buenas\n");
    c.Borrar();
    EXPECT_TRUE(c.Conversacion().isEmpty());
}

TEST_F(Operaciones, ThePgnMoveListIsFilledHighlightedAndCleared) {
    auto& p = PgnMovimientos();
    p.Llenar({"1. e4", "1... e5", "2. Nf3"});
    EXPECT_EQ(p.Lineas(), (QStringList{"1. e4", "1... e5", "2. Nf3"}));
    // Filling highlights the last line: with three lines, the current row is 2.
    EXPECT_EQ(p.List1->currentRow(), 2);
    p.Seleccionar(0);
    EXPECT_EQ(p.List1->currentRow(), 0);
    // A line outside the list leaves no highlight at all.
    for (int fuera : {-1, 3}) {
        // The first line is highlighted before each out-of-range call, so the check shows the
        // highlight being removed rather than never set.
        p.Seleccionar(0);
        p.Seleccionar(fuera);
        EXPECT_EQ(p.List1->currentRow(), -1) << fuera;
        EXPECT_TRUE(p.List1->selectedItems().isEmpty()) << fuera;
    }
    // Filling again replaces the lines.
    p.Llenar({"1. d4"});
    EXPECT_EQ(p.Lineas(), QStringList{"1. d4"});
    p.Borrar();
    EXPECT_TRUE(p.Lineas().isEmpty());
}

TEST_F(Operaciones, TheGameListSelectsItsFirstGameOnlyWhenNoneIsSelected) {
    auto& l = ListaPgn();
    l.BorrarLista();
    // EventosTag is preset to -1 so that the empty pass can be seen leaving both the choice and
    // the tag untouched. The first non-empty pass sets both to 0.
    l.EventosTag = -1;
    l.AnadirPartidas({});
    EXPECT_EQ(l.PartidaElegida(), -1);
    EXPECT_EQ(l.EventosTag, -1);
    l.AnadirPartidas({"Linares", "Wijk"});
    EXPECT_EQ(l.PartidaElegida(), 0);
    EXPECT_EQ(l.EventosTag, 0);
    // A later pass adds to the list and keeps the game chosen meanwhile.
    l.Eventos->setCurrentRow(1);
    l.AnadirPartidas({"Dortmund"});
    EXPECT_EQ(l.PartidaElegida(), 1);
    ASSERT_EQ(l.Eventos->count(), 3);
    // Each item carries its own index in UserRole. The game from the later pass gets 2, continuing
    // after the first two.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l.Eventos->item(k)->data(Qt::UserRole).toInt(), k);

    // Fields written through PrintText at indices 0 and 6 are cleared by BorrarEtiquetas, along
    // with every Text1 field and the combo's text.
    l.PrintText(0, "Linares");
    l.PrintText(6, "1-0");
    l.BorrarEtiquetas();
    for (const QLineEdit* e : l.Text1) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(l.Combo1->currentText().isEmpty());

    // The autoplay value goes in as text and reads back both as that text and as the number 750.
    l.FijarAutoPlay("750");
    EXPECT_EQ(l.TextoAutoPlay(), "750");
    EXPECT_EQ(l.IntervaloAutoPlay(), 750);
}

TEST_F(Operaciones, ThePgnHeaderPictureReachesTheTagFieldsAfterStartUp) {
    // The board window loads once in a process, at the first start-up: a test before
    // this one may have shown the PGN window since, which lays the header out anew.
    // The board's load runs here as that start-up ran it.
    ::Tavorin().Form_Load();
    auto& l = ListaPgn();
    // Positions are compared in the form's coordinates. The picture's right edge must meet the
    // first tag field's left edge, and its bottom must lie at least 20 px below the combo's
    // bottom.
    const QPoint cabecera = l.Picture1->mapTo(&l, QPoint(0, 0));
    EXPECT_EQ(cabecera.x() + l.Picture1->width(), l.Text1[0]->mapTo(&l, QPoint(0, 0)).x());
    EXPECT_GE(cabecera.y() + l.Picture1->height(), l.Combo1->mapTo(&l, QPoint(0, 0)).y() + l.Combo1->height() + 20);
}

TEST_F(Operaciones, TheOptionsAnswerForTheirBoxes) {
    auto& o = Opciones();
    const QString idioma = o.IdiomaElegido();
    ASSERT_FALSE(idioma.isEmpty());
    // An unknown name leaves the chosen language as it was. The upper-cased current name also
    // reads back as the original.
    o.ElegirIdioma("no existe");
    EXPECT_EQ(o.IdiomaElegido(), idioma);
    o.ElegirIdioma(idioma.toUpper());
    EXPECT_EQ(o.IdiomaElegido(), idioma);

    // Box 1 answers MarcarJugada, 2 Coordenadas and 3 Borde; a value of 1 means checked. Each box
    // is left checked after its pass.
    for (int n = 1; n <= 3; ++n) {
        for (int valor : {0, 1}) {
            o.FijarCheck(n, valor);
            EXPECT_EQ(n == 1 ? o.MarcarJugada() : n == 2 ? o.Coordenadas() : o.Borde(), valor == 1) << n << valor;
        }
        o.FijarCheck(n, 1);
    }

    // The size reaches the global TamanoTablero as well. A value above the range, such as 250,
    // reads back as 100.
    o.FijarTamano(55);
    EXPECT_EQ(o.Tamano(), 55);
    EXPECT_EQ(TamanoTablero(), 55);
    o.FijarTamano(250);
    EXPECT_EQ(o.Tamano(), 100);

    // Refreshing the skins keeps the selected appearance. MarcarApariencia returns false both for
    // the current name and for an unknown one, and neither call moves the selection.
    const QString apariencia = o.AparienciaElegida();
    o.RefrescarSkins();
    EXPECT_EQ(o.AparienciaElegida(), apariencia);
    EXPECT_FALSE(o.MarcarApariencia(apariencia));
    EXPECT_FALSE(o.MarcarApariencia("no existe"));
    EXPECT_EQ(o.AparienciaElegida(), apariencia);
}

TEST_F(Operaciones, TheLevelDialogsFieldsAreEachTheirOwn) {
    using Campo = forms::FormLevel2::Campo;
    auto& n = FormLevel2();
    // Each field gets a distinct value, so a setter writing into another field would show up in
    // the reads.
    n.FijarValor(Campo::Segundos, "7");
    n.FijarValor(Campo::Profundidad, "9");
    n.FijarValor(Campo::Minutos, "12");
    n.FijarValor(Campo::Jugadas, "40");
    EXPECT_EQ(n.Valor(Campo::Segundos), "7");
    EXPECT_EQ(n.Valor(Campo::Profundidad), "9");
    EXPECT_EQ(n.Valor(Campo::Minutos), "12");
    EXPECT_EQ(n.Valor(Campo::Jugadas), "40");
    // Option 2 builds the command from the moves and minutes fields, 40 and 12, giving "level 40
    // 12 0".
    n.FijarOpcion(2);
    n.CargarLevel();
    EXPECT_EQ(ComandoNivel, "level 40 12 0");
}

TEST_F(Operaciones, TheBoardWindowLabelsHidesAndCopiesItsPicture) {
    auto& t = Tavorin();
    // With true the labels run reversed, so Letras[0] is H and Numeros[0] is 8. With false, Letras
    // runs from A to H and Numeros[7] is 8.
    t.RotularBordes(true);
    EXPECT_EQ(t.Letras[0]->text(), "H");
    EXPECT_EQ(t.Numeros[0]->text(), "8");
    t.RotularBordes(false);
    EXPECT_EQ(t.Letras[0]->text(), "A");
    EXPECT_EQ(t.Letras[7]->text(), "H");
    EXPECT_EQ(t.Numeros[7]->text(), "8");

    // The last-move frames hide where they are (a take-back's frames come back there).
    Opciones().FijarCheck(1, 1);
    Partida("R", 1);
    Mover("e2e4");
    ASSERT_FALSE(t.Shape1[0]->isHidden());
    // The positions are taken before hiding to prove OcultarMarcos only hides the frames and does
    // not move them.
    const QPoint antes[2] = {t.Shape1[0]->pos(), t.Shape1[1]->pos()};
    t.OcultarMarcos();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(t.Shape1[i]->isHidden()) << i;
        EXPECT_EQ(t.Shape1[i]->pos(), antes[i]) << i;
    }

    const QImage tablero = t.ImagenTablero();
    EXPECT_EQ(tablero.size(), t.PicBuffer->size());
    // Instantanea copies only the 8 by 8 square area of the buffer, sized from AnchoCasilla and
    // AltoCasilla, into BoardTemp[0]. MostrarTableroVacio then makes the buffer equal to the
    // background.
    t.Instantanea(0);
    const QRect casillas(0, 0, int(8 * AnchoCasilla), int(8 * AltoCasilla));
    EXPECT_EQ(t.BoardTemp[0]->Imagen(), t.PicBuffer->Imagen().copy(casillas));
    t.MostrarTableroVacio();
    EXPECT_EQ(t.PicBuffer->Imagen(), t.Fondo->Imagen());
}

TEST_F(Operaciones, TheSetUpWindowStartsAfresh) {
    auto& s = SetTableroF();
    // Every control is moved away from its starting state first. Clicking palette box 3 picks a
    // piece, so FichaPaleta must be nonzero before the reset.
    s.Option2->setChecked(true);
    s.Check2->setChecked(false);
    s.Check5->setChecked(true);
    s.Text1->setEnabled(true);
    s.Text1->setText("e3");
    s.Picture1_Click(3);
    ASSERT_NE(FichaPaleta, 0);
    // Reiniciar restores Option1, checks boxes 1 to 4, clears Check5, empties and disables Text1,
    // and clears the palette choice.
    s.Reiniciar();
    EXPECT_EQ(FichaPaleta, 0);
    EXPECT_TRUE(s.Option1->isChecked());
    EXPECT_FALSE(s.Option2->isChecked());
    for (const QCheckBox* c : {s.Check1, s.Check2, s.Check3, s.Check4}) EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(s.Check5->isChecked());
    EXPECT_TRUE(s.Text1->text().isEmpty());
    EXPECT_FALSE(s.Text1->isEnabled());

    s.Picture1_Click(3);
    // LimpiarPaleta on its own clears the choice and paints every palette box in (0, 128, 0).
    s.LimpiarPaleta();
    EXPECT_EQ(FichaPaleta, 0);
    for (const PictureBox* p : s.Picture1) EXPECT_EQ(p->BackColor(), QColor(0, 128, 0));
}

TEST_F(Operaciones, TheViewMenusChecksAreReadForWhatTheyHold) {
    auto& m = Mdi();
    using Lateral = forms::Mdi::Lateral;
    const std::pair<Lateral, QAction*> ventanas[] = {{Lateral::Jugadas, m.mnuMovimientos},
                                                     {Lateral::Chat, m.mnuVentanaChat},
                                                     {Lateral::Reloj, m.mnuReloj},
                                                     {Lateral::Ranking, m.mnuMostrarRanking}};
    for (bool muestra : {true, false}) {
        // All four windows are set before any is read, so a setter that touched the wrong menu
        // item would show in the reads.
        for (const auto& [ventana, item] : ventanas) m.FijarMuestra(ventana, muestra);
        for (const auto& [ventana, item] : ventanas) {
            EXPECT_EQ(item->isChecked(), muestra) << item->objectName().toStdString();
            EXPECT_EQ(m.Muestra(ventana), muestra) << item->objectName().toStdString();
        }
    }
    // One window's check leaves the others'.
    m.FijarMuestra(Lateral::Reloj, true);
    EXPECT_TRUE(m.mnuReloj->isChecked());
    EXPECT_FALSE(m.mnuVentanaChat->isChecked() || m.mnuMovimientos->isChecked() || m.mnuMostrarRanking->isChecked());

    for (bool v : {true, false}) {
        m.FijarTableroInvertido(v);
        EXPECT_EQ(m.mnuInvertirTablero->isChecked(), v);
        EXPECT_EQ(m.TableroInvertido(), v);
        m.FijarSonido(v);
        EXPECT_EQ(m.mnuSonido->isChecked(), v);
        EXPECT_EQ(m.ConSonido(), v);
    }
    // PointClick is read from its menu item, whatever that item's state is.
    EXPECT_EQ(m.PointClick(), m.mnuPointClick->isChecked());

    const std::pair<int, QAction*> notaciones[] = {
        {1, m.mnuCordenadas}, {2, m.mnuAlgebraicoEsp}, {3, m.mnuAlgebraicoIng}, {5, m.mnuAlgebraicoUsuario[0]}};
    for (const auto& [caja, item] : notaciones) {
        item->trigger();
        // Box 4 has no item in the list and must read unchecked after every trigger; triggering an
        // item marks only its own box.
        for (int otra : {1, 2, 3, 4, 5}) EXPECT_EQ(m.NotacionMarcada(otra), otra == caja) << caja << " " << otra;
    }
}

}  // namespace
