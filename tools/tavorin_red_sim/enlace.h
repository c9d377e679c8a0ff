// The simulated link between two copies: one byte stream each way, as TCP gives it.
// Each direction has its own delay and jitter; a stall holds what would arrive
// during it until it ends, and a link that dies for good loses everything that would
// arrive after its death. Order is kept per direction: a message never arrives
// before one sent earlier the same way.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace red_sim {

// splitmix64: a whole schedule is made from its seed alone.
class Azar {
public:
    explicit Azar(std::uint64_t semilla) : s_(semilla) {}
    std::uint64_t Sig() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A whole number from a to b, both included.
    std::int64_t Entre(std::int64_t a, std::int64_t b) { return a + std::int64_t(Sig() % std::uint64_t(b - a + 1)); }
    bool Prob(double p) { return double(Sig() >> 11) * 0x1.0p-53 < p; }

private:
    std::uint64_t s_;
};

inline constexpr std::int64_t kNunca = INT64_MAX / 4;

struct Envio {
    std::int64_t llegada = 0;
    std::string texto;
    bool cierre = false;  // the sender closed its end: nothing follows
    // A move that ends the game on the board: the winner, turno::Nadie for a stalemate;
    // -1 none (known to the simulation only).
    int fin = -1;
};

struct Parada {
    std::int64_t desde = 0, hasta = 0;
};

struct Sentido {
    std::int64_t retardo = 0;  // ms on every message
    std::int64_t vaiven = 0;   // plus 0..vaiven ms
    std::vector<Parada> paradas;
    std::deque<Envio> cola;   // sent, not yet arrived, by arrival
    std::int64_t ultima = 0;  // arrival of the last message queued
};

class Enlace {
public:
    // Sentido 0 carries copy 0's messages to copy 1; sentido 1 the other way.
    Sentido sentidos[2];
    // The link dies for good at this time: what would arrive from then on is lost.
    std::int64_t muerte = kNunca;

    // Queues a message sent at `ahora`; its arrival time, or kNunca when it is lost.
    std::int64_t Enviar(int sentido, std::int64_t ahora, Envio e, Azar& azar);
    // The next message of a direction that has arrived by `ahora`, taken off the queue.
    bool Tomar(int sentido, std::int64_t ahora, Envio& e);
};

}  // namespace red_sim
