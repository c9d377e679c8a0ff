#include "enlace.h"

#include <algorithm>

namespace red_sim {

std::int64_t Enlace::Enviar(int sentido, std::int64_t ahora, Envio e, Azar& azar) {
    Sentido& s = sentidos[sentido];
    std::int64_t llegada = ahora + s.retardo + (s.vaiven > 0 ? azar.Entre(0, s.vaiven) : 0);
    // A stall holds the stream: what would arrive in it comes just after it ends
    // (stalls are kept in order and may touch).
    for (const Parada& p : s.paradas)
        if (llegada >= p.desde && llegada < p.hasta) llegada = p.hasta + azar.Entre(0, 40);
    llegada = std::max(llegada, s.ultima);
    if (llegada >= muerte) return kNunca;
    s.ultima = llegada;
    e.llegada = llegada;
    s.cola.push_back(std::move(e));
    return llegada;
}

bool Enlace::Tomar(int sentido, std::int64_t ahora, Envio& e) {
    std::deque<Envio>& cola = sentidos[sentido].cola;
    if (cola.empty() || cola.front().llegada > ahora) return false;
    e = std::move(cola.front());
    cola.pop_front();
    return true;
}

}  // namespace red_sim
