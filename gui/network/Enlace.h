// The link with the peer: the two sockets (one listens, one connects out) and their
// events, the connection made, failed and closed, the disconnect, the outgoing
// queue's sender, the ping, the ranking announcement, the link's waits and the
// receive dispatcher. One object for the program, made on first use; the state it
// keeps between events is red::Red().
#pragma once

#include <QObject>
#include <QString>

class ConectorTcp;
class QTimer;

namespace red {

class Enlace : public QObject {
    Q_OBJECT
public:
    // Makes the two sockets and the timers of network play.
    Enlace();

    // Ends the connection with the peer (client: "Close" queued; server: closed).
    void Desconectar();
    // Connects out to `ip` as client; false (the socket closed again) when the
    // connection cannot even be tried.
    bool ConectarCliente(const QString& ip);
    // Listens as server; false when the port cannot be had.
    bool Escuchar();
    void CerrarCliente();
    void CerrarServidor();
    // The outgoing queue's sender runs (one already running keeps its pace).
    void ArrancarEmisor();
    // The sockets' events.
    void WCli_Connect();
    void WSer_ConnectionRequest(long peticion);
    void WCli_DataArrival(long bytes);
    void WSer_DataArrival(long bytes);
    void WCli_SendComplete();
    void WSer_SendComplete();
    void WCli_Error(int numero, const QString& descripcion);
    void WSer_Error(int numero, const QString& descripcion);
    void WCli_Close();
    void WSer_Close();
    // A connection made, failed or closed.
    void AlConectar();
    void ErrorConexion(const QString& descripcion);
    void ConexionCerrada();
    // The outgoing queue: one message a tick, the next only once the last is sent.
    void Timer2_Timer();
    void OrdenarCola();
    void EnviarPorSocket(const QString& texto);
    void EnvioCompleto();
    void Ping_Timer();
    void TimerR_Timer();
    // The ranking of a new link has yet to be queued.
    bool RankingPendiente() const;
    // The receive dispatcher: acts on the message in DatosRecibidos (Despacho.cpp).
    void ProcesarDatos();

    QTimer* Timer2;               // outgoing message queue, 300 ms
    QTimer* Ping;                 // ping: 60 s on the server side, 65 s on the client side
    QTimer* TimerR;               // the ranking, 2.5 s after a connection, once
    QTimer* TimerCorte;           // a cut message waits this long for its rest
    QTimer* TimerCierre;          // a client's "Close" unanswered
    QTimer* TimerEnvio;           // a send that does not complete
    QTimer* TimerPlazos;          // the network game's waits, which run on the clock source
    ConectorTcp* WSer = nullptr;  // server socket
    ConectorTcp* WCli = nullptr;  // client socket
};

}  // namespace red

red::Enlace& Enlace();
