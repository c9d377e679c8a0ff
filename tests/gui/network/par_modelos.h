// Two copies of the network game's model (gui/network/PartidaRed.h) joined by a
// small link in memory, on a clock of the test's own; what each copy's forms would
// have done with its decisions is kept for the checks.
#pragma once

#include "network/PartidaRed.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace par_modelos {

using namespace red;

// One copy: the model and what its forms would have done with its decisions.
struct Copia {
    PartidaRed m;
    std::vector<Anotacion> anotado;
    std::vector<int> avisos;
    std::vector<std::string> enviados;
    std::optional<Pregunta> pregunta;
    bool cerrarEnlace = false;
    int terminadas = 0, empezadas = 0;
    Carga carga = Carga::Ninguna;
};

struct Mensaje {
    std::int64_t llega;
    std::string texto;
};

// Two copies; copy 0 listens (it judges in the new form) and plays White.
class Par {
public:
    explicit Par(FormaPar forma = FormaPar::Nueva, std::int64_t retardo = 50) : retardo_(retardo) {
        c[0].m.Enlazar(Rol::Juez, forma, 0);
        c[1].m.Enlazar(Rol::Segundo, forma, 0);
    }
    // A rated game of `minutos` (copy 0 White), begun as a proposal agreed.
    void Puntuable(long minutos = 1) {
        Aplicar(0, c[0].m.ProponerNuevo({turno::Blancas, tipo_partida::Tipo::Puntuable, minutos}, t));
        Correr(200);
        Responder(1, true);
        Correr(200);
    }
    void Aplicar(int k, const Decision& d) {
        Copia& x = c[k];
        for (const auto& s : d.enviar) {
            if (s == "Ping") x.m.PingSalio();
            x.enviados.push_back(s);
            cola_[k].push_back({t + retardo_, s});
        }
        if (d.anotar != Anotacion::Nada) x.anotado.push_back(d.anotar);
        for (const auto& a : d.avisos) x.avisos.push_back(a.texto);
        if (d.pregunta) x.pregunta = d.pregunta;
        if (d.terminada) ++x.terminadas;
        if (d.empezar) ++x.empezadas;
        if (d.carga != Carga::Ninguna) x.carga = d.carga;
        if (d.cerrarEnlace && !x.cerrarEnlace) {
            x.cerrarEnlace = true;
            // The peer sees the link end.
            cortado_ = true;
            for (Copia& y : c) Aplicarse(y, y.m.Desenlazar(t));
        }
    }
    void Responder(int k, bool si) {
        ASSERT_TRUE(c[k].pregunta) << "copy " << k << " has no question";
        const long id = c[k].pregunta->id;
        c[k].pregunta.reset();
        Aplicar(k, c[k].m.Responder(id, si, t));
    }
    // The clock runs `ms`; messages arrive while the link is up; both copies tick.
    void Correr(std::int64_t ms) {
        const std::int64_t fin = t + ms;
        while (t < fin) {
            t += 10;
            for (int k = 0; k < 2; ++k) {
                auto& q = cola_[k];
                while (!cortado_ && !caido && retenida != 1 - k && !q.empty() && q.front().llega <= t) {
                    const std::string s = q.front().texto;
                    q.pop_front();
                    Aplicar(1 - k, c[1 - k].m.Recibir(s, t));
                }
            }
            if (t % 200 == 0)
                for (int k = 0; k < 2; ++k) Aplicar(k, c[k].m.Tick(t));
        }
    }
    void Mover(int k) { Aplicar(k, c[k].m.JugadaLocal("Movimiento 52540", t)); }
    // The two bookings tell one story.
    void Concuerdan() {
        const auto& a = c[0].anotado;
        const auto& b = c[1].anotado;
        ASSERT_EQ(a.size(), b.size()) << Texto();
        for (size_t i = 0; i < a.size(); ++i) {
            const bool ok = (a[i] == Anotacion::Tablas && b[i] == Anotacion::Tablas) ||
                            (a[i] == Anotacion::Victoria && b[i] == Anotacion::Derrota) ||
                            (a[i] == Anotacion::Derrota && b[i] == Anotacion::Victoria);
            EXPECT_TRUE(ok) << Texto();
        }
    }
    std::string Texto() const {
        std::string s;
        for (int k = 0; k < 2; ++k) {
            s += "copy ";
            s += char('0' + k);
            s += ':';
            for (auto a : c[k].anotado) {
                s += ' ';
                s += char('0' + int(a));
            }
            s += " |";
            for (const auto& e : c[k].enviados) {
                s += ' ';
                s += e;
            }
            s += '\n';
        }
        return s;
    }

    Copia c[2];
    std::int64_t t = 0;
    bool caido = false;  // the link holds what is sent (a stall) while this is set
    int retenida = -1;   // this copy reads nothing (a box of it is open)

private:
    void Aplicarse(Copia& y, const Decision& d) {
        if (d.terminada) ++y.terminadas;
    }
    std::int64_t retardo_;
    std::deque<Mensaje> cola_[2];
    bool cortado_ = false;
};

}  // namespace par_modelos
