/*
 * Puts the network game's model behind the Modelo interface that the simulation drives. Partida
 * holds one red::PartidaRed and passes each call, with its time argument, straight to it,
 * returning its Decision or state as is. Each call of ModeloPartidaRed builds a fresh Partida, so
 * each copy has a model of its own and the two never share state.
 */
#include "modelo.h"

namespace red_sim {
namespace {

class Partida final : public Modelo {
public:
    red::Decision Enlazar(red::Rol rol, red::FormaPar forma, std::int64_t t) override {
        return m_.Enlazar(rol, forma, t);
    }
    red::Decision Desenlazar(std::int64_t t) override { return m_.Desenlazar(t); }
    red::Decision Empezar(const red::Inicio& i, std::int64_t t) override { return m_.Empezar(i, t); }
    red::Decision JugadaLocal(const std::string& j, std::int64_t t) override { return m_.JugadaLocal(j, t); }
    red::Decision FinTablero(int g, std::int64_t t) override { return m_.FinTablero(g, t); }
    red::Decision OfrecerTablas(std::int64_t t) override { return m_.OfrecerTablas(t); }
    red::Decision PedirRetroceso(std::int64_t t) override { return m_.PedirRetroceso(t); }
    red::Decision ProponerNuevo(const red::Propuesta& p, std::int64_t t) override { return m_.ProponerNuevo(p, t); }
    red::Decision Rendirse(std::int64_t t) override { return m_.Rendirse(t); }
    red::Decision PedirCarga(bool p, std::int64_t t) override { return m_.PedirCarga(p, t); }
    red::Decision ProgresoCarga(bool f, std::int64_t t) override { return m_.ProgresoCarga(f, t); }
    red::Decision Recibir(const std::string& m, std::int64_t t) override { return m_.Recibir(m, t); }
    red::Decision Responder(long id, bool si, std::int64_t t) override { return m_.Responder(id, si, t); }
    red::Decision Tick(std::int64_t t) override { return m_.Tick(t); }
    // Overridden because the base PingSalio does nothing; here the model itself is told that its
    // Ping left on the link.
    void PingSalio() override { m_.PingSalio(); }
    tipo_partida::Tipo Tipo() const override { return m_.Tipo(); }
    int MiColor() const override { return m_.MiColor(); }
    int Turno() const override { return m_.Turno(); }
    bool EnPartida() const override { return m_.EnPartida(); }
    bool Cerrada() const override { return m_.Cerrada(); }
    long NumeroPartida() const override { return m_.NumeroPartida(); }
    red::Relojes RelojesEn(std::int64_t t) const override { return m_.RelojesEn(t); }

private:
    // The wrapped model, default-constructed with the Partida and living exactly as long as it
    // does.
    red::PartidaRed m_;
};

}  // namespace

std::unique_ptr<Modelo> ModeloPartidaRed() { return std::make_unique<Partida>(); }

}  // namespace red_sim
