// tavorin_red_sim: two copies of the network game's model over a simulated link, on
// a simulated clock, under random schedules made from a seed. Each schedule i runs
// from seed + i alone; a finding prints the schedule's seed and its whole trace, and
// `--seed S --schedules 1` replays it.
//   tavorin_red_sim [--seed S] [--schedules N] [--old | --previous | --mixed | --earliest | --hostile]
//                   [--trace] [--quiet] [--cover]
// --old: each copy sees the peer as one of the older form (neither says "Veredictos").
// --previous: the copies follow the rules as they were before the model (hoy.cpp).
// --mixed: the model (A) against a copy that follows those rules and says it is 1.55;
// --earliest: the same, the older copy never saying "Bandera" and announcing 1.60 beta,
// as the earliest copies may.
// --hostile: two copies of the model, one of them also sending well-formed words at
// random (the peer fuzzer's grammar); only the honest copy's bookings are held.
// --trace: print every schedule's trace; --quiet: traces of the first findings only.
// After the run it prints what the schedules reached (games by kind, game files and
// positions landed, ends and verdicts by cause, verdicts refused, boxes); --cover: a
// kind the model in the new form must reach and that was never reached is a finding,
// and so is a hostile run in which no verdict was refused.
// Exit status: 0 no finding, 1 findings, 2 bad arguments.
#include "simulacion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::uint64_t semilla = 1;
    long long schedules = 1000;
    red_sim::Opciones o;
    bool traza = false, callado = false, cobertura = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seed")
            semilla = std::strtoull(valor(), nullptr, 10);
        else if (a == "--schedules")
            schedules = std::atoll(valor());
        else if (a == "--old")
            o.pareja = red_sim::Pareja::Antigua;
        else if (a == "--previous")
            o.pareja = red_sim::Pareja::Anteriores;
        else if (a == "--mixed")
            o.pareja = red_sim::Pareja::Mixta;
        else if (a == "--earliest")
            o.pareja = red_sim::Pareja::Primera;
        else if (a == "--hostile")
            o.pareja = red_sim::Pareja::Hostil;
        else if (a == "--trace")
            traza = true;
        else if (a == "--quiet")
            callado = true;
        else if (a == "--cover")
            cobertura = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--seed S] [--schedules N] [--old | --previous | --mixed | --earliest | --hostile] "
                         "[--trace] [--quiet] [--cover]\n",
                         argv[0]);
            return 2;
        }
    }
    long long conHallazgo = 0, partidas = 0, anotadas = 0;
    red_sim::Cobertura alcanzado;
    for (long long n = 0; n < schedules; ++n) {
        const std::uint64_t s = semilla + std::uint64_t(n);
        o.traza = traza;
        red_sim::Resultado r = red_sim::Simular(s, o);
        partidas += r.partidas;
        anotadas += r.anotadas;
        alcanzado.Sumar(r.cobertura);
        if (traza && r.hallazgos.empty()) {
            std::printf("schedule seed %llu: %s\n", (unsigned long long)s, r.resumen.c_str());
            for (const std::string& l : r.traza) std::printf("  %s\n", l.c_str());
        }
        if (r.hallazgos.empty()) continue;
        ++conHallazgo;
        std::printf("finding, schedule seed %llu (%s): %s\n", (unsigned long long)s, red_sim::NombrePareja(o.pareja),
                    r.resumen.c_str());
        for (const std::string& h : r.hallazgos) std::printf("  %s\n", h.c_str());
        if (callado && conHallazgo > 3) continue;
        // The same schedule again, traced.
        red_sim::Opciones t = o;
        t.traza = true;
        const red_sim::Resultado rt = red_sim::Simular(s, t);
        std::printf("  trace (replay: --seed %llu --schedules 1%s --trace):\n", (unsigned long long)s,
                    red_sim::OpcionPareja(o.pareja));
        for (const std::string& l : rt.traza) std::printf("  %s\n", l.c_str());
    }
    std::printf("%lld schedules run (seeds %llu-%llu, %s), %lld games begun, %lld bookings, %lld with findings\n",
                schedules, (unsigned long long)semilla, (unsigned long long)(semilla + std::uint64_t(schedules) - 1),
                red_sim::NombrePareja(o.pareja), partidas, anotadas, conHallazgo);
    std::vector<std::string> faltan;
    for (const std::string& l : red_sim::TextoCobertura(alcanzado, o.pareja == red_sim::Pareja::Hostil, faltan))
        std::printf("  %s\n", l.c_str());
    if (cobertura && !faltan.empty()) {
        std::printf("never reached:");
        for (const std::string& f : faltan) std::printf(" %s;", f.c_str());
        std::printf("\n");
        return 1;
    }
    return conHallazgo ? 1 : 0;
}
