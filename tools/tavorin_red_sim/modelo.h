// What the simulation drives in each copy: the network game's model
// (gui/network/PartidaRed.h), or the rules the dispatcher applied before that model,
// written out again (hoy.cpp) so the checker can be pointed at them.
#pragma once

#include "network/PartidaRed.h"

#include <memory>

namespace red_sim {

class Modelo {
public:
    virtual ~Modelo() = default;
    virtual red::Decision Enlazar(red::Rol rol, red::FormaPar forma, std::int64_t ahora) = 0;
    virtual red::Decision Desenlazar(std::int64_t ahora) = 0;
    virtual red::Decision Empezar(const red::Inicio& inicio, std::int64_t ahora) = 0;
    virtual red::Decision JugadaLocal(const std::string& movimiento, std::int64_t ahora) = 0;
    virtual red::Decision FinTablero(int ganador, std::int64_t ahora) = 0;
    virtual red::Decision OfrecerTablas(std::int64_t ahora) = 0;
    virtual red::Decision PedirRetroceso(std::int64_t ahora) = 0;
    virtual red::Decision ProponerNuevo(const red::Propuesta& p, std::int64_t ahora) = 0;
    virtual red::Decision Rendirse(std::int64_t ahora) = 0;
    virtual red::Decision PedirCarga(bool posicion, std::int64_t ahora) = 0;
    virtual red::Decision ProgresoCarga(bool terminado, std::int64_t ahora) = 0;
    virtual red::Decision Recibir(const std::string& mensaje, std::int64_t ahora) = 0;
    virtual red::Decision Responder(long id, bool si, std::int64_t ahora) = 0;
    virtual red::Decision Tick(std::int64_t ahora) = 0;
    // A "Ping" of this copy left on the link.
    virtual void PingSalio() {}
    virtual tipo_partida::Tipo Tipo() const = 0;
    virtual int MiColor() const = 0;
    virtual int Turno() const = 0;
    virtual bool EnPartida() const = 0;
    virtual bool Cerrada() const = 0;
    virtual long NumeroPartida() const = 0;
    virtual red::Relojes RelojesEn(std::int64_t ahora) const = 0;
};

// The model itself.
std::unique_ptr<Modelo> ModeloPartidaRed();
// The rules as the dispatcher, the clock window and the link applied them before the
// model (one copy's view, both forms alike).
std::unique_ptr<Modelo> ReglasAnteriores();

}  // namespace red_sim
