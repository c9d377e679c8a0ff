/*
 * Fixture for the network window tests. SetUp starts an Entorno, points the clock source, the
 * foreground check, the blink and the sound player at fixture fields, then links as server. Tests
 * feed peer text through Llega and read the send queue with Cola and the shown boxes with Cajas;
 * both empty what they read. TearDown stops the timers, clears link and pending state and unhooks
 * everything before dropping the environment.
 */
#include "red_pruebas.h"

#include "app/Variables.h"
#include "board/Tavorin.h"
#include "network/Cola.h"
#include "network/Enlace.h"
#include "network/Red.h"
#include "network/Reloj.h"
#include "platform/FuenteReloj.h"
#include "platform/Sonido.h"
#include "shell/Mdi.h"

#include <QAction>
#include <QStringList>
#include <QTimer>

void Red::SetUp() {
    e = std::make_unique<Entorno>();
    // Time is the fixture's reloj, so tests move it by adding milliseconds.
    reloj::FijarFuente([this] { return reloj; });
    red::EnPrimerPlano = [this] { return primerPlano; };
    red::Parpadear = [this] { ++parpadeos; };
    sonido::Reproductor = [](const QString&) {};
    e->Arrancar();
    // The language loaded once in this process: its file is this folder's now.
    FicheroIdioma = e->Ruta("Español.lng");
    Enlazar();
}

void Red::TearDown() {
    auto& enlace = ::Enlace();
    for (QTimer* x : {enlace.Timer2, enlace.Ping, enlace.TimerR}) x->stop();
    ::Reloj().Parar();
    Reglas().Conectado = false;
    red::Olvidar();
    red::Red().ConexionServidor = red::Red().ConexionCliente = false;
    NuevoPendiente = RetrocesoPendiente = PartidaDeFichero = PosicionPreparada = false;
    FicheroPendiente.clear();
    red::EnPrimerPlano = nullptr;
    red::Parpadear = nullptr;
    sonido::Reproductor = nullptr;
    reloj::FijarFuente({});
    e.reset();
}

void Red::Enlazar() {
    auto& r = red::Red();
    r.ConexionServidor = true;
    r.ConexionCliente = false;
    Reglas().Conectado = true;
    ::Enlace().AlConectar();
    ::Enlace().Timer2->stop();
    VersionRival = "1.55";
    // Drained so the linking's own output never reaches a test's expectations.
    Cola();
    Cajas();
}

void Red::Llega(const QString& mensaje) {
    red::Red().DatosRecibidos = mensaje;
    ::Enlace().ProcesarDatos();
}

std::string Red::Cola() {
    QStringList c;
    // ColaEnvio is 1-based; two entries join as "Movimiento 52540|TIME 4:7".
    for (long i = 1; i <= NumColaEnvio; ++i) c << ColaEnvio[size_t(i)];
    cola::Vaciar(ColaEnvio, NumColaEnvio);
    return c.join(u'|').toStdString();
}

std::string Red::Cajas() {
    QStringList v;
    for (const auto& m : e->mensajes) {
        QString n = m.texto;
        // A box whose text equals language text i reads as i, e.g. "30"; a later equal entry wins.
        for (int i = 1; i < int(TextosIdioma.size()); ++i)
            if (TextosIdioma[i] == m.texto) n = QString::number(i);
        v << n;
    }
    e->mensajes.clear();
    return v.join(u'|').toStdString();
}

void Red::Partida(const char* tipo, int lado, int minutos) {
    e->respuestas.push_back(IDYES);
    const bool sinReloj = std::string(tipo) == "A";
    // The peer takes the other colour; type "A" sends 0 minutes.
    Llega(QString("NuevoJuego %1 %2 %3").arg(lado == 1 ? 2 : 1).arg(tipo).arg(sinReloj ? 0 : minutos));
    ASSERT_EQ(Cola(), "NuevoAceptado");
    Cajas();
}

void Red::Mover(const std::string& uci) { ArrastrarPieza(uci); }

// "e2" reads Casillas[5][2]: file letter from a=1, rank digit as it is.
int Red::Pieza(const std::string& casilla) { return Reglas().Casillas[casilla[0] - 'a' + 1][casilla[1] - '0']; }
