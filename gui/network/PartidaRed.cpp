#include "network/PartidaRed.h"

#include <cstdio>

namespace red {

Decision PartidaRed::Enlazar(Rol rol, FormaPar forma, std::int64_t) {
    enlazado_ = true;
    rol_ = rol;
    forma_ = forma;
    return {};
}
Decision PartidaRed::Desenlazar(std::int64_t) {
    enlazado_ = false;
    return {};
}
Decision PartidaRed::Empezar(const Inicio& inicio, std::int64_t) {
    tipo_ = inicio.tipo;
    miColor_ = inicio.miColor;
    turno_ = inicio.aMover;
    ++numero_;
    return {};
}
Decision PartidaRed::JugadaLocal(const std::string& movimiento, std::int64_t) {
    Decision d;
    d.enviar.push_back(movimiento);
    return d;
}
Decision PartidaRed::FinTablero(int, std::int64_t) { return {}; }
Decision PartidaRed::OfrecerTablas(std::int64_t) { return {}; }
Decision PartidaRed::PedirRetroceso(std::int64_t) { return {}; }
Decision PartidaRed::ProponerNuevo(const Propuesta&, std::int64_t) { return {}; }
Decision PartidaRed::Rendirse(std::int64_t) { return {}; }
Decision PartidaRed::PedirCarga(bool, std::int64_t) { return {}; }
Decision PartidaRed::ProgresoCarga(bool, std::int64_t) { return {}; }
Decision PartidaRed::Recibir(const std::string&, std::int64_t) { return {}; }
Decision PartidaRed::Responder(long, bool, std::int64_t) { return {}; }
Decision PartidaRed::Tick(std::int64_t) { return {}; }
Relojes PartidaRed::RelojesEn(std::int64_t) const { return {}; }

std::string PartidaRed::TextoReloj(std::int64_t ms) {
    const std::int64_t s = ms <= 0 ? 0 : (ms + 999) / 1000;
    char b[32];
    std::snprintf(b, sizeof b, "%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return b;
}

}  // namespace red
