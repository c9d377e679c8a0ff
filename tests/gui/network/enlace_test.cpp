// The board window's link with a raw socket for a peer, over 127.0.0.1 on a free
// port: the greeting, version and ranking, joined and cut arrivals, the ends of a
// link from either side, a peer that floods or goes silent, and peers of the
// earliest form.
#include "red_pruebas.h"

#include "app/Variables.h"
#include "board/Tavorin.h"
#include "network/Chat.h"
#include "network/Enlace.h"
#include "network/Ranking.h"
#include "network/Red.h"
#include "network/Reloj.h"
#include "network/Troceador.h"
#include "platform/ConectorTcp.h"
#include "platform/Sonido.h"
#include "shell/Mdi.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

bool Esperar(const std::function<bool()>& c, int ms = 5000) { return QTest::qWaitFor(c, ms); }

class Enlace : public ::testing::Test {
protected:
    void SetUp() override {
        e = std::make_unique<Entorno>();
        sonido::Reproductor = [](const QString&) {};
        red::EnPrimerPlano = [] { return true; };
        e->Arrancar();
        FicheroIdioma = e->Ruta("Español.lng");
    }
    void TearDown() override {
        if (Reglas().Conectado) ::Enlace().Desconectar();
        ::Enlace().WSer->Close();
        ::Enlace().WCli->Close();
        Reglas().Conectado = false;
        red::Olvidar();
        red::Red().ConexionServidor = red::Red().ConexionCliente = false;
        for (QTimer* t : {::Enlace().Timer2, ::Enlace().Ping, ::Enlace().TimerR}) t->stop();
        ::Reloj().Parar();
        red::EnPrimerPlano = nullptr;
        sonido::Reproductor = nullptr;
        e.reset();
    }

    // Tavorin waits on a free port; the raw peer connects to it.
    void ConectarAlServidor() {
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        const quint16 puerto = libre.serverPort();
        libre.close();
        ASSERT_TRUE(::Enlace().WSer->Bind(puerto));
        ASSERT_TRUE(::Enlace().WSer->Listen());
        par.connectToHost("127.0.0.1", puerto);
        ASSERT_TRUE(Esperar([] { return Reglas().Conectado; }));
    }

    // The peer's arrivals, split as Tavorin splits them.
    std::vector<QByteArray> Leidos() {
        troceador.Anadir(par.readAll());
        auto m = troceador.Extraer(true);
        leidos.insert(leidos.end(), m.begin(), m.end());
        return leidos;
    }
    bool Llego(const QByteArray& m, int ms = 5000) {
        return Esperar(
            [&] {
                for (const QByteArray& l : Leidos())
                    if (l == m) return true;
                return false;
            },
            ms);
    }
    void Enviar(const QByteArray& datos) {
        par.write(datos);
        par.flush();
    }
    std::string Chat() {
        const QStringList l = ::Chat().Conversacion().split(u'\n', Qt::SkipEmptyParts);
        return l.isEmpty() ? std::string() : l.last().toStdString();
    }

    std::unique_ptr<Entorno> e;
    QTcpSocket par;
    tvp::Troceador troceador;
    std::vector<QByteArray> leidos;
};

TEST_F(Enlace, ThePeerIsGreetedToldTheVersionAndLaterTheRanking) {
    QElapsedTimer reloj;
    reloj.start();
    ConectarAlServidor();
    ASSERT_TRUE(Llego("VersionTV 1.56"));
    auto l = Leidos();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(l[0]), "Mensaje Ana se ha conectado con Tavorin versión 1.56");
    EXPECT_EQ(l[1], "VersionTV 1.56");
    EXPECT_EQ(Chat(), "Tavorin versión 1.56");
    const qint64 version = reloj.elapsed();
    ASSERT_TRUE(Llego("Ranking 0-0-0-0-1200", 8000));
    EXPECT_GE(reloj.elapsed() - version, 1500);
    EXPECT_EQ(::Enlace().Ping->interval(), 60000);

    // Chat lines of the old form, without a line ending: each runs to the end of what
    // came, whatever its text holds.
    Enviar("Mensaje <Luis>uno");
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>uno"; }));
    Enviar("VersionTV 1.55Mensaje <Luis>dos Ping");
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>dos Ping"; }));
    Enviar("Mensaje <Luis>hola P");
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>hola P"; }));
    EXPECT_FALSE(red::Red().troceador.Esperando());
    // "Close" from the client: the server closes the link at once.
    Enviar("Close");
    ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
    EXPECT_EQ(Chat(), "*** Desconectado");
    EXPECT_TRUE(Esperar([this] { return par.state() == QAbstractSocket::UnconnectedState; }));

    // A peer whose first line ends in CR LF: lines joined in one write, and cut in
    // pieces that Tavorin reads one at a time, each is read once, in order, and its
    // text stays text.
    ConectarAlServidor();
    auto& corte = *::Enlace().TimerCorte;
    corte.setInterval(60000);
    Enviar("Mensaje <Luis>hola Close\r\nMensaje Luis se ha conectado con Tavorin versi\xC3\xB3n 1.55\r\n");
    Enviar("PingPing");
    ASSERT_TRUE(Esperar([this] { return Chat() == "Luis se ha conectado con Tavorin versión 1.55"; }));
    EXPECT_TRUE(::Chat().Conversacion().contains("<Luis>hola Close\n"));
    ASSERT_TRUE(Llego("Pong"));
    QObject ambito;
    int llegadas = 0;
    QObject::connect(::Enlace().WSer, &ConectorTcp::EventoDataArrival, &ambito, [&](long) { ++llegadas; });
    Enviar("Mens");
    ASSERT_TRUE(Esperar([&] { return llegadas >= 1; }));
    Enviar("aje <Luis>tres Rendirse");
    ASSERT_TRUE(Esperar([&] { return llegadas >= 2; }));
    Enviar("\r\nPing");
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>tres Rendirse"; }));
    EXPECT_EQ(::Chat().Conversacion().count("<Luis>tres"), 1);
    // A line that ends in a keyword's first letter shows at once.
    Enviar("Mensaje <Luis>hola P\r\n");
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>hola P"; }));

    // Once the peer ends its lines, a line without its ending waits for it, and is
    // given up on after a while: then it is taken as it is, and the rest is dropped.
    Enviar("Mensaje <Luis>cuatro Close");
    ASSERT_TRUE(Esperar([] { return red::Red().troceador.Esperando(); }));
    EXPECT_EQ(Chat(), "<Luis>hola P");
    corte.setInterval(10);
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>cuatro Close"; }));
    Enviar(" Rendirse\r\nMensaje <Luis>cinco\r\n");
    ASSERT_TRUE(Esperar([this] { return Chat() == "<Luis>cinco"; }));
    corte.setInterval(2000);
    EXPECT_TRUE(Reglas().Conectado);
    EXPECT_TRUE(e->mensajes.empty());
}

// A peer of the earliest form ends no line and sends each message alone: its
// greeting, its version and its ranking, each one send at its own time, are each
// read, however they fall against the wait for a first line's rest.
TEST_F(Enlace, AnEarliestFormPeersFirstMessagesAreReadOneByOne) {
    const QByteArray saludo = "Mensaje Old ha entrado. Tavorin versi\xC3\xB3n 1.55";
    const struct {
        int version, ranking;  // ms after the greeting
    } casos[] = {{300, 2500}, {600, 2500}, {300, 1000}, {1000, 2000}};
    int puntos = 1300;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.version << " ms, ranking at " << c.ranking << " ms");
        ConectarAlServidor();
        VersionRival.clear();
        ++puntos;
        const QByteArray ranking = "Ranking 7-3-2-2-" + QByteArray::number(puntos);
        QObject ambito;
        int llegadas = 0;
        QObject::connect(::Enlace().WSer, &ConectorTcp::EventoDataArrival, &ambito, [&](long) { ++llegadas; });
        // The peer's own pace is what is tested: each message goes at its time, once
        // the one before has arrived alone (a loaded machine only makes it later).
        QElapsedTimer desde;
        desde.start();
        const struct {
            QByteArray texto;
            int ms;
        } envios[] = {{saludo, 0}, {"VersionTV 1.55", c.version}, {ranking, c.ranking}};
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(Esperar([&] { return llegadas == k && desde.elapsed() >= envios[k].ms; }, 8000));
            Enviar(envios[k].texto);
        }
        ASSERT_TRUE(Esperar([&] { return ::Ranking().RegPuntuacion[9] == puntos; }, 8000));
        EXPECT_EQ(::Ranking().RegPuntuacion[5], 7);
        EXPECT_EQ(VersionRival, "1.55");
        const QStringList chat = ::Chat().Conversacion().split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(chat.contains("Old ha entrado. Tavorin versi\u00f3n 1.55")) << chat.join(" | ").toStdString();
        EXPECT_EQ(red::Red().troceador.MarcoDelPar(), tvp::Marco::Sin);
        par.disconnectFromHost();
        ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
        par.abort();
        leidos.clear();
    }
}

TEST_F(Enlace, APeerThatFloodsWhileABoxWaitsBreaksTheLink) {
    ConectarAlServidor();
    ASSERT_TRUE(Llego("VersionTV 1.56"));
    bool flood = false;
    ResponderMensaje = [&](const CMensaje& m) -> long {
        e->mensajes.push_back({m.TituloMensaje, m.TextoMensaje, m.IconoMensaje, m.BotonesMensaje, m.DefectoMensaje});
        if (m.BotonesMensaje != MB_YESNO) return IDOK;
        // While the question waits the peer sends more than the program keeps.
        const QByteArray linea = "Mensaje <Luis>" + QByteArray(1000, 'x');
        for (int i = 0; i < 1200; ++i) par.write(linea);
        Esperar([&] { return red::Red().errorProtocolo; }, 10000);
        flood = true;
        return IDNO;
    };
    Enviar("NuevoJuego 1 A 0");
    ASSERT_TRUE(Esperar([&] { return flood; }, 15000));
    ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
    ASSERT_GE(e->mensajes.size(), 2u);
    EXPECT_EQ(e->mensajes.back().texto, "Error interno.");
    EXPECT_TRUE(Reglas().TipoPartida == tipo_partida::Tipo::Ninguna);
}

TEST_F(Enlace, AsClientItsCloseEndsTheLinkEvenWhenTheServerIgnoresIt) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* otro = nullptr;
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] { otro = servidor.nextPendingConnection(); });
    auto& t = ::Enlace();
    t.WCli->LocalPort = 0;  // the fixed client port belongs to the tests that hold it
    ASSERT_TRUE(t.WCli->Connect("127.0.0.1", servidor.serverPort()));
    ASSERT_TRUE(Esperar([] { return Reglas().Conectado; }));
    EXPECT_EQ(t.Ping->interval(), 65000);
    ASSERT_TRUE(Esperar([&] { return otro && otro->bytesAvailable() > 0; }));

    t.TimerCierre->setInterval(300);
    t.Desconectar();
    // Still linked until the server answers or the wait ends; messages still go.
    EXPECT_TRUE(Reglas().Conectado);
    ASSERT_TRUE(Esperar([&] { return otro->readAll().contains("Close"); }));
    ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
    EXPECT_EQ(Chat(), "*** Desconectado");
    t.TimerCierre->setInterval(5000);

    // A "Close" that reaches the client closes it too.
    otro = nullptr;
    ASSERT_TRUE(t.WCli->Connect("127.0.0.1", servidor.serverPort()));
    ASSERT_TRUE(Esperar([] { return Reglas().Conectado; }));
    ASSERT_TRUE(Esperar([&] { return otro && otro->state() == QAbstractSocket::ConnectedState; }));
    otro->write("Close");
    otro->flush();
    ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
}

TEST_F(Enlace, APeerThatGoesOrASendThatNeverCompletes) {
    ConectarAlServidor();
    ASSERT_TRUE(Llego("VersionTV 1.56"));
    // The peer goes away after a last message: the message is read, then the close.
    Enviar("Mensaje <Luis>adios");
    par.disconnectFromHost();
    ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
    const QString chat = ::Chat().Conversacion();
    EXPECT_LT(chat.indexOf("<Luis>adios"), chat.indexOf("*** Desconectado"));
    EXPECT_TRUE(e->mensajes.empty());

    // A send still not complete when its wait ends: the link is lost, text 7.
    par.abort();
    leidos.clear();
    ConectarAlServidor();
    auto& r = red::Red();
    ::Enlace().TimerEnvio->setInterval(100);
    r.EnviandoMensaje = true;
    ::Enlace().TimerEnvio->start();
    ASSERT_TRUE(Esperar([] { return !Reglas().Conectado; }));
    ASSERT_EQ(e->mensajes.size(), 1u);
    EXPECT_EQ(e->mensajes[0].texto, TextosIdioma[7]);
    ::Enlace().TimerEnvio->setInterval(30000);
}

}  // namespace

namespace {

// A peer of the earliest form (no "Bandera", no "Fin", no "Veredictos") that announces
// a later version, 1.60 beta, is read as of its form, in either role: its resignation
// and its flag give this side the win at once, not after a judge's verdict that never
// comes.
TEST_F(Red, AnEarliestFormPeerOfALaterVersionGivesTheWinOnItsResignationAndFlag) {
    auto& p = Ranking().RegPuntuacion;
    for (const bool servidor : {true, false})
        for (const bool bandera : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (servidor ? "listening" : "connecting") << (bandera ? ", its flag" : ", it resigns"));
            Reglas().Conectado = false;
            auto& r = red::Red();
            r.ConexionServidor = servidor;
            r.ConexionCliente = !servidor;
            Reglas().Conectado = true;
            ::Enlace().AlConectar();
            ::Enlace().Timer2->stop();
            Cola();
            VersionRival.clear();
            Llega("Mensaje Old ha entrado. Tavorin versi\u00f3n 1.60 beta");
            Llega("VersionTV 1.60 beta");
            Partida("R", 1, 1);
            const int ganadas = p[1];
            if (!bandera) {
                Llega("Rendirse");
            } else {
                Mover("e2e4");
                Cola();
                // The peer's minute runs out here; the probe's answer shows it alive.
                for (int s = 0; s < 70 && Cola().find("Ping") == std::string::npos; ++s) {
                    reloj += 1000;
                    red::Plazos();
                }
                red::Partida().PingSalio();
                Llega("Pong");
            }
            EXPECT_EQ(p[1], ganadas + 1);
            EXPECT_TRUE(Reglas().TipoPartida == tipo_partida::Tipo::Ninguna);
            Cajas();
        }
}

}  // namespace
