// Saving a game as PGN: the browser in save mode, the writer's two buttons, the file.
#include "pgn_comun.h"

#include "app/Variables.h"
#include "board/FinPartida.h"
#include "board/Jugadas.h"
#include "board/Tavorin.h"
#include "files/Guardar.h"
#include "files/ListaPgn.h"
#include "files/PgnMovimientos.h"
#include "juego.h"
#include "network/Enlace.h"
#include "network/Nuevo.h"
#include "network/Red.h"
#include "platform/Controles.h"
#include "platform/PictureBox.h"
#include "shell/Mdi.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pgn_prueba;

namespace {

// Each test gets its own started environment and a fresh game. TearDown closes the program before
// it resets the environment.
class Guardar : public ::testing::Test {
protected:
    void SetUp() override {
        e = std::make_unique<Entorno>();
        e->Arrancar();
        NuevaPartida();
    }
    // Cerrar runs while the environment still exists; e.reset() comes second.
    void TearDown() override {
        Cerrar();
        e.reset();
    }
    // An empty FEN keeps the position that NuevoAceptado set up. Turno then follows TurnoFichero
    // when that is 2, and is 1 in every other case. A failed ASSERT here only leaves this helper,
    // not the calling test.
    static void NuevaPartida(const std::string& fen = {}) {
        Nuevo().NuevoAceptado();
        if (!fen.empty()) {
            ASSERT_TRUE(rules_test::Preparar(Reglas(), fen));
        }
        Reglas().Turno = Reglas().TurnoFichero == 2 ? 2 : 1;
    }
    static void Jugar(const std::vector<std::string>& jugadas) {
        // JugarVarias returns how many moves it played, so a move that fails to play stops the
        // helper at that point.
        ASSERT_EQ(rules_test::JugarVarias(Reglas(), jugadas), jugadas.size());
    }
    // Save mode for a file of the program folder.
    QString Preparar(const QString& nombre) {
        // The path is set before GuardarPartidaPgn runs, and FicheroPendiente is read again after
        // the call. A test can therefore compare the returned value with what save mode left
        // pending.
        FicheroPendiente = e->Ruta(nombre);
        GuardarPartidaPgn();
        return FicheroPendiente;
    }
    std::unique_ptr<Entorno> e;
};

// The stored TopInformacion and LeftInformacion values are checked again after saving, so the
// browser must return to 1500/3000 once it leaves save mode.
TEST_F(Guardar, SaveModeTheFileAndTheWindowsPlaceAfterwards) {
    Jugar({"e2e4", "e7e5", "g1f3"});
    e->Poner("Pgn", "TopInformacion", "1500");
    e->Poner("Pgn", "LeftInformacion", "3000");
    const QString ruta = Preparar("s.pgn");
    auto& l = ListaPgn();
    ASSERT_TRUE(l.Visible());
    EXPECT_TRUE(GuardandoPgn);
    EXPECT_TRUE(controles::Visible(l.Command2[1]));
    EXPECT_TRUE(controles::Visible(l.Command2[2]));
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(controles::Visible(l.Command1[size_t(i)])) << i;
    EXPECT_TRUE(controles::Visible(l.picContainer[2]));
    EXPECT_FALSE(l.Text1[0]->isReadOnly());
    EXPECT_FALSE(l.Caption().contains(u'-'));
    const QString hoy = QDate::currentDate().toString("yyyy.MM.dd");
    QStringList campos;
    for (QLineEdit* t : l.Text1) campos << t->text();
    // The six fields start as Event, Site, Date, Round, White and Black, with "?" wherever there
    // is nothing to put.
    EXPECT_EQ(campos, (QStringList{"Tavorin", "Internet", hoy, "?", "?", "?"}));
    EXPECT_EQ(l.Combo1->currentText(), "*");
    EXPECT_EQ(TextoJugadasPgn, "1. e4 e5 2. Nf3 ");
    l.Text1[4]->setText("Ana \"la\" \\");
    l.Text1[5]->setText(QString::fromUtf8("L\xC3\xBCis"));
    l.Combo1->setCurrentIndex(l.Combo1->findText("1-0"));
    // Button 1 of Command2 writes the file and button 2 cancels, as the later tests use them.
    l.Command2_Click(1);
    EXPECT_EQ(e->Contenido("s.pgn"),
              QString("[Event \"Tavorin\"]\r\n[Site \"Internet\"]\r\n[Date \"" + hoy +
                      "\"]\r\n[Round \"?\"]\r\n[White \"Ana \\\"la\\\" \\\\\"]\r\n[Black \"L\xC3\xBCis\"]\r\n"
                      "[Result \"1-0\"]\r\n\r\n1. e4 e5 2. Nf3 1-0\r\n")
                  .toUtf8());
    ASSERT_EQ(e->mensajes.size(), 1u) << e->mensajes[0].texto.toStdString();
    EXPECT_EQ(e->mensajes[0].texto, TextosIdioma[34]);
    // A successful save leaves save mode completely. The browser and the moves window hide, the
    // flag clears and no file is left pending.
    EXPECT_FALSE(l.Visible());
    EXPECT_FALSE(PgnMovimientos().Visible());
    EXPECT_FALSE(GuardandoPgn);
    EXPECT_TRUE(FicheroPendiente.isEmpty());
    EXPECT_EQ(l.Top(), 1500);
    EXPECT_EQ(l.Left(), 3000);
    // The open command works again.
    EXPECT_FALSE(controles::Visible(l.Command2[1]));
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(controles::Visible(l.Command1[size_t(i)])) << i;
    (void)ruta;
}

// With an empty movetext, the line after the tags holds only the result token.
TEST_F(Guardar, NoMovesGivesTheResultAlone) {
    Preparar("v.pgn");
    ListaPgn().Command2_Click(1);
    EXPECT_TRUE(e->Contenido("v.pgn").endsWith("[Result \"*\"]\r\n\r\n*\r\n"));
}

TEST_F(Guardar, CancelAndTheCloseBoxWriteNothing) {
    Jugar({"e2e4"});
    Preparar("c.pgn");
    // The browser's buttons step no game in save mode: the game is the board's.
    for (int boton = 1; boton <= 5; ++boton) ListaPgn().Command1_Click(boton);
    EXPECT_EQ(rules_test::En(Reglas(), "e4"), rules::PeonBlanco);
    // Cancel and closing the window through Unload must both leave no file, clear the pending name
    // and turn the save flag off.
    ListaPgn().Command2_Click(2);
    EXPECT_FALSE(QFile::exists(e->Ruta("c.pgn")));
    EXPECT_TRUE(FicheroPendiente.isEmpty());
    EXPECT_FALSE(GuardandoPgn);
    EXPECT_FALSE(ListaPgn().Visible());
    Preparar("c.pgn");
    ListaPgn().Unload();
    EXPECT_FALSE(QFile::exists(e->Ruta("c.pgn")));
    EXPECT_TRUE(FicheroPendiente.isEmpty());
    EXPECT_FALSE(GuardandoPgn);
    EXPECT_FALSE(controles::Visible(ListaPgn().Command2[1]));
    EXPECT_TRUE(e->mensajes.empty()) << e->mensajes[0].texto.toStdString();
    // The board and the side windows are left as they were, and the hidden browser's
    // buttons step no game either.
    for (int boton = 1; boton <= 5; ++boton) ListaPgn().Command1_Click(boton);
    EXPECT_EQ(rules_test::En(Reglas(), "e4"), rules::PeonBlanco);
    EXPECT_FALSE(ListaPgn().AutoPlayActivo());
}

// The folders do not exist, so the write fails. The message splits text 28 at its '$' and puts the
// path between CRLFs: "A$B" would become "A\r\n<path>\r\nB".
TEST_F(Guardar, AFailedWriteKeepsTheSaveModeAndTheOldFile) {
    Jugar({"e2e4"});
    const QString malo = Preparar("no/such/folder/s.pgn");
    ListaPgn().Command2_Click(1);
    ASSERT_EQ(e->mensajes.size(), 1u);
    const QString t28 = TextosIdioma[28];
    EXPECT_EQ(e->mensajes[0].texto,
              t28.left(t28.indexOf(u'$')) + "\r\n" + malo + "\r\n" + t28.mid(t28.indexOf(u'$') + 1));
    // After a failure the browser, the flag and the pending path all stay, so the user can try
    // again or cancel.
    EXPECT_TRUE(ListaPgn().Visible());
    EXPECT_TRUE(GuardandoPgn);
    EXPECT_EQ(FicheroPendiente, malo);
    ListaPgn().Command2_Click(2);
    // An existing read-only file is replaced whole.
    e->Escribir("ro.pgn", "old text that is longer than the new one will be, longer and longer and longer\n");
    QFile::setPermissions(e->Ruta("ro.pgn"), QFile::ReadOwner);
    Preparar("ro.pgn");
    ListaPgn().Command2_Click(1);
    EXPECT_TRUE(e->Contenido("ro.pgn").startsWith("[Event \"Tavorin\"]"));
    EXPECT_TRUE(e->Contenido("ro.pgn").endsWith("1. e4 *\r\n"));
}

TEST_F(Guardar, TheResultStartsAtTheEndOfTheGameOnTheBoard) {
    // The cases are fool's mate (0-1), scholar's mate (1-0), a stalemate after Ka1-b1 with the
    // black king on a8 (1/2-1/2), and an unfinished game (*).
    struct Caso {
        const char* fen;
        std::vector<std::string> jugadas;
        const char* resultado;
    };
    for (const Caso& c : {
             Caso{"", {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1"},
             Caso{"", {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"}, "1-0"},
             Caso{"k7/8/1Q6/8/8/8/8/K7 w - - 0 1", {"a1b1"}, "1/2-1/2"},
             Caso{"", {"e2e4", "e7e5"}, "*"},
         }) {
        NuevaPartida(c.fen);
        Jugar(c.jugadas);
        Preparar("r.pgn");
        // The number of moves is streamed only to tell the cases apart when one fails.
        EXPECT_EQ(ListaPgn().Combo1->currentText(), c.resultado) << c.jugadas.size();
        // The user may still choose another.
        ListaPgn().Combo1->setCurrentIndex(ListaPgn().Combo1->findText("*"));
        EXPECT_EQ(ListaPgn().Combo1->currentText(), "*");
        // Each case cancels, so the next case enters save mode from a clean state.
        ListaPgn().Command2_Click(2);
    }
    Jugar({});
    NuevaPartida();
    Jugar({"f2f3", "e7e5", "g2g4", "d8h4"});
    Preparar("m.pgn");
    ListaPgn().Command2_Click(1);
    // The mating move keeps its '#' in the SAN, and the combo's result follows the moves.
    EXPECT_TRUE(e->Contenido("m.pgn").endsWith("1. f3 e5 2. g4 Qh4# 0-1\r\n"));
}

// A game with the peer: this side's nick on its colour, the peer's as its greeting,
// its chat lines and its changes of nick give it.
TEST_F(Guardar, TheTagsOfAGameWithThePeerCarryBothNicks) {
    // Feeds a line to the link as though the peer had sent it.
    auto llega = [](const QString& mensaje) {
        red::Red().DatosRecibidos = mensaje;
        Enlace().ProcesarDatos();
    };
    auto& g = Reglas();
    g.Conectado = true;
    VersionRival.clear();
    NickRival.clear();
    // Enters save mode with the given colour, reads the White and Black fields, then cancels so
    // that nothing is written.
    auto nombres = [&](const char* color) {
        g.MiColor = color;
        Preparar("red.pgn");
        const QStringList n{ListaPgn().Text1[4]->text(), ListaPgn().Text1[5]->text()};
        ListaPgn().Command2_Click(2);
        return n;
    };
    // Before the peer has said anything, its side is "?".
    EXPECT_EQ(nombres("Blancas"), (QStringList{"Ana", "?"}));
    llega("Mensaje Luis se ha conectado con Tavorin versi\u00f3n 1.55");
    EXPECT_EQ(nombres("Negras"), (QStringList{"Luis", "Ana"}));
    // Later lines that are no chat line or change of nick name nobody.
    llega("Mensaje Pepe says nothing here");
    llega("Mensaje <Luis M>hola");
    // A chat line "<nick>text" gives the nick, spaces included. A line of any other shape is
    // ignored.
    EXPECT_EQ(nombres("Blancas"), (QStringList{"Ana", "Luis M"}));
    llega("Mensaje *** Luis M is now known as Pepe");
    llega("Mensaje <far too long a nick>hola");
    llega("Mensaje <unclosed");
    // The nick change is taken. The over-long nick and the chat line with no closing '>' leave
    // "Pepe" as it is.
    EXPECT_EQ(nombres("Negras"), (QStringList{"Pepe", "Ana"}));
    // Connected, with no game yet, nobody has a colour.
    ColorUltimaPartidaRed.clear();
    EXPECT_EQ(nombres(""), (QStringList{"?", "?"}));
    // A game that has ended keeps its players while it stays on the board, after the
    // link has gone too; another game or position on the board names nobody.
    g.MiColor = "Negras";
    // SinPartida ends the game. The last colour is still used for naming while that game's moves
    // stay on the board, even after disconnecting.
    SinPartida();
    EXPECT_EQ(nombres(""), (QStringList{"Pepe", "Ana"}));
    g.Conectado = false;
    EXPECT_EQ(nombres(""), (QStringList{"Pepe", "Ana"}));
    Jugadas().BorrarContenedor();
    EXPECT_EQ(nombres(""), (QStringList{"?", "?"}));
}

}  // namespace
