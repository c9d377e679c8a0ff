// tavorin_file_fuzz: opens mutated PGN, EPD and own game files (.tvp) in Tavorin's
// windows, offscreen, as a user would; starts and ends Tavorin with its own files
// (Default.ini, a language file, a skin picture, Puntuacion.dat) mutated or replaced by
// FIFOs, devices, folders, links and loops of links; runs its writers (a game saved in
// each format, the PGN browser's save, the chat log, the board picture, a ranking
// booking, the exit sequence, the Options, colours and level dialogs, a file-type
// registration) on a disk that fills at a random byte; starts and ends Tavorin in a
// program folder of an odd name with game files of odd names (mutador.h). It reports every
// distinct fault: sanitizer reports, crashes, a worker that stops answering (60 s on one
// case), a heap that grows from file to file, a wrong board while moving through a PGN
// game, the program wanting to end, a file that held good bytes and holds fewer or other
// ones though the program did not say it wrote it, a FIFO waited on, a device or FIFO
// replaced, a program that does not start or open its files in a folder of an odd name,
// an empty text, an INI, desktop or MIME file that is not one key a line, an exit
// slower than 10 s.
//
//   tavorin_file_fuzz [--files N] [--seconds S] [--jobs J] [--seed X] [--keep DIR]
//                     [--block B] [--stall S] [--growth MB] [--warmup N] [--verbose]
//   tavorin_file_fuzz --seed X --run R [--from F]   (case R alone, or cases F to R in
//                                                     one worker, as the long run had them)
//   tavorin_file_fuzz --seed X --print-run R        (the file of case R on standard output)
//
// Every case is made from the seed and its number (tools/tavorin_file_fuzz/mutador.h),
// so it replays alone. A worker takes B consecutive cases (100 by default) and is
// started afresh for the next block and after a fault; a case with a start and an exit
// of its own gets a worker for it alone. Its heap after
// a file may exceed the one after the first N files (--warmup, 10) by MB (--growth,
// 64) and eight times the biggest file given it. The first case
// that showed each fault is kept in DIR (NNN.<ext> with NNN.report beside it, which
// names the replay). Exit status 1 when a fault was found.
#include "ejecutor.h"
#include "mutador.h"
#include "trabajador.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace fuzz_ficheros;

namespace {

struct Opciones {
    size_t ficheros = 200;
    double segundos = 1e9;
    unsigned trabajos = 1;
    std::uint64_t semilla = 1;
    std::string guardar;
    long imprimir = -1;
    long solo = -1;
    long desde = -1;
    size_t bloque = 100;
    bool detalles = false;
    LimitesTrabajador limites;
};

[[noreturn]] void Uso(const std::string& por) {
    std::fprintf(stderr,
                 "tavorin_file_fuzz: %s\nusage: tavorin_file_fuzz [--files N] [--seconds S] [--jobs J] [--seed X] "
                 "[--keep DIR] [--block B] [--stall S] [--growth MB] [--warmup N] [--verbose] | --seed X --run R "
                 "[--from F] | --seed X "
                 "--print-run R\n",
                 por.c_str());
    std::exit(2);
}

Opciones Leer(int argc, char** argv) {
    Opciones o;
    o.limites.supresiones = TAVORIN_FUZZ_SUPRESIONES;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verbose") {
            o.detalles = true;
            continue;
        }
        if (i + 1 >= argc) Uso("missing value after " + a);
        const std::string v = argv[++i];
        try {
            if (a == "--files")
                o.ficheros = std::stoull(v);
            else if (a == "--seconds")
                o.segundos = std::stod(v);
            else if (a == "--jobs")
                o.trabajos = unsigned(std::max(1, std::stoi(v)));
            else if (a == "--seed")
                o.semilla = std::stoull(v);
            else if (a == "--keep")
                o.guardar = v;
            else if (a == "--print-run")
                o.imprimir = std::stol(v);
            else if (a == "--run")
                o.solo = std::stol(v);
            else if (a == "--from")
                o.desde = std::stol(v);
            else if (a == "--block")
                o.bloque = std::max<size_t>(1, std::stoull(v));
            else if (a == "--stall")
                o.limites.espera = std::chrono::milliseconds(long(std::stod(v) * 1000));
            else if (a == "--growth")
                o.limites.crecimiento = std::stoull(v) << 20;
            else if (a == "--warmup")
                o.limites.calentamiento = std::max<size_t>(1, std::stoull(v));
            else
                Uso("unknown option " + a);
        } catch (const std::logic_error&) {
            Uso("not a number after " + a + ": " + v);
        }
    }
    if (o.desde >= 0 && (o.solo < 0 || o.desde > o.solo)) Uso("--from needs --run at or after it");
    return o;
}

struct Registro {
    std::string clase;
    size_t veces = 0;
    size_t primerCaso = 0;
};

// The file of case R on standard output (--print-run R), its kind and worker line on
// standard error.
int ImprimirCaso(const Opciones& opt) {
    const Caso c = HacerCaso(opt.semilla, size_t(opt.imprimir));
    std::fwrite(c.contenido.data(), 1, c.contenido.size(), stdout);
    std::fprintf(stderr, "case %ld: %s, %zu bytes; the worker's line: %s %llu <file>%s\n", opt.imprimir,
                 Extension(c.clase), c.contenido.size(), Palabra(c).c_str(),
                 static_cast<unsigned long long>(c.semillaAcciones), Aparte(c) ? " (a worker --alone)" : "");
    return 0;
}

// One run of the fuzzer: the cases in blocks of consecutive numbers, one worker a block,
// the workers in threads of their own; the findings and the figures of them all.
class Tanda {
public:
    Tanda(const Opciones& opt, std::string programa, fs::path raiz)
        : opt_(opt),
          programa_(std::move(programa)),
          raiz_(std::move(raiz)),
          replay_(opt.solo >= 0),
          primero_(replay_ ? size_t(opt.desde >= 0 ? opt.desde : opt.solo) : 0),
          ultimo_(replay_ ? size_t(opt.solo) : opt.ficheros - 1),
          bloque_(replay_ ? ultimo_ - primero_ + 1 : opt.bloque),
          siguiente_(primero_) {}

    // No case to run.
    bool Vacia() const { return !replay_ && opt_.ficheros == 0; }
    // Runs the workers to the end; false when a worker could not start.
    bool Correr();
    // Prints the summary; the exit status.
    int Resumir() const;

private:
    double Transcurrido() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio_).count();
    }
    void Trabajo(unsigned numero);
    bool Bloque(size_t desde, size_t hasta, const fs::path& carpeta);
    std::optional<Respuesta> Dar(Trabajador& t, const Caso& c, const std::string& ruta);
    void NoArranca(const std::string& error);
    void Contar(size_t n, const Caso& c, const Respuesta& r);
    void Anotar(const Hallazgo& h, size_t caso, size_t desde, const Caso& c);

    const Opciones& opt_;
    const std::string programa_;
    const fs::path raiz_;
    const bool replay_;
    const size_t primero_, ultimo_, bloque_;
    std::atomic<size_t> siguiente_, casos_{0}, bytes_{0};
    std::array<std::atomic<size_t>, kClases> porClase_{};
    std::atomic<bool> sinTrabajador_{false};
    std::mutex cerrojo_;
    std::map<std::string, Registro> hallazgos_;
    double masLento_ = 0;
    size_t casoMasLento_ = 0;
    unsigned long long montonMaximo_ = 0;
    long picoMaximo_ = 0;
    const std::chrono::steady_clock::time_point inicio_ = std::chrono::steady_clock::now();
};

bool Tanda::Correr() {
    std::vector<std::thread> hilos;
    for (unsigned j = 0; j < (replay_ ? 1u : opt_.trabajos); ++j) hilos.emplace_back([this, j] { Trabajo(j); });
    for (auto& h : hilos) h.join();
    return !sinTrabajador_;
}

// One worker's thread: block after block until the cases or the time run out.
void Tanda::Trabajo(unsigned numero) {
    const fs::path carpeta = raiz_ / ("trabajo" + std::to_string(numero));
    fs::create_directories(carpeta);
    for (;;) {
        if (Transcurrido() >= opt_.segundos || sinTrabajador_) return;
        const size_t desde = siguiente_.fetch_add(bloque_);
        if (desde > ultimo_) return;
        if (!Bloque(desde, std::min(ultimo_, desde + bloque_ - 1), carpeta)) return;
    }
}

// Cases `desde` to `hasta` in one worker, started afresh after a fault; false when a
// worker could not start.
bool Tanda::Bloque(size_t desde, size_t hasta, const fs::path& carpeta) {
    std::unique_ptr<Trabajador> t;
    size_t arranque = desde, hecho = desde;
    for (size_t n = desde; n <= hasta; ++n) {
        if (Transcurrido() >= opt_.segundos) break;
        if (!t) {
            t = std::make_unique<Trabajador>(programa_, opt_.limites);
            if (auto error = t->Arrancar()) {
                NoArranca(*error);
                return false;
            }
            arranque = n;
        }
        const Caso c = HacerCaso(opt_.semilla, n);
        const fs::path ruta = carpeta / ("caso" + std::to_string(n) + "." + Extension(c.clase));
        std::ofstream(ruta, std::ios::binary) << c.contenido;
        const std::optional<Respuesta> r = Dar(*t, c, ruta.string());
        if (!r) return false;
        hecho = n;
        fs::remove(ruta);
        Contar(n, c, *r);
        if (r->hallazgo) Anotar(*r->hallazgo, n, arranque, c);
        if (!r->vivo) t.reset();
    }
    // A leak report comes when the worker ends: the last case it took names it.
    if (t) {
        if (auto h = t->Terminar()) Anotar(*h, hecho, arranque, HacerCaso(opt_.semilla, hecho));
    }
    return true;
}

// Case `c`, in the file `ruta`, given to the block's worker, or to a worker of its own
// for a case with a start and an exit of its own; nothing when that one cannot start.
std::optional<Respuesta> Tanda::Dar(Trabajador& t, const Caso& c, const std::string& ruta) {
    if (!Aparte(c)) return t.Abrir(Palabra(c), c.semillaAcciones, ruta, c.contenido.size());
    // A start and an exit of its own: a worker for it alone, its leaks its own.
    Trabajador solo(programa_, opt_.limites);
    if (auto error = solo.Arrancar(true)) {
        NoArranca(*error);
        return std::nullopt;
    }
    Respuesta r = solo.Abrir(Palabra(c), c.semillaAcciones, ruta, c.contenido.size());
    if (r.vivo && !r.hallazgo) r.hallazgo = solo.Terminar();
    r.vivo = true;
    return r;
}

void Tanda::NoArranca(const std::string& error) {
    std::fprintf(stderr, "tavorin_file_fuzz: %s\n", error.c_str());
    sinTrabajador_ = true;
}

// The figures of a case done.
void Tanda::Contar(size_t n, const Caso& c, const Respuesta& r) {
    ++casos_;
    ++porClase_[size_t(c.clase)];
    bytes_ += c.contenido.size();
    std::lock_guard<std::mutex> guarda(cerrojo_);
    if (r.ms > masLento_) {
        masLento_ = r.ms;
        casoMasLento_ = n;
    }
    montonMaximo_ = std::max(montonMaximo_, r.monton);
    picoMaximo_ = std::max(picoMaximo_, r.picoKb);
    if (opt_.detalles)
        std::printf("case %zu: %s, %zu bytes, %.1f ms, heap %llu MB\n", n, Extension(c.clase), c.contenido.size(), r.ms,
                    r.monton >> 20);
}

// A finding: the first case of each fault is printed, and kept with its report in the
// folder of --keep.
void Tanda::Anotar(const Hallazgo& h, size_t caso, size_t desde, const Caso& c) {
    std::lock_guard<std::mutex> guarda(cerrojo_);
    Registro& r = hallazgos_[h.clase + ": " + h.clave];
    if (r.veces++ > 0) return;
    r.clase = h.clase;
    r.primerCaso = caso;
    std::printf("finding %zu (%s) in case %zu (%s): %s\n", hallazgos_.size(), h.clase.c_str(), caso, Extension(c.clase),
                h.clave.c_str());
    // A run's log is often all there is of it: the report's head goes there too.
    std::istringstream cabeza(h.informe);
    int n = 0;
    for (std::string linea; n < 60 && std::getline(cabeza, linea); ++n) std::printf("  | %s\n", linea.c_str());
    std::fflush(stdout);
    if (opt_.guardar.empty()) return;
    const std::string base = opt_.guardar + "/" + std::to_string(hallazgos_.size());
    std::ofstream(base + "." + Extension(c.clase), std::ios::binary) << c.contenido;
    std::ofstream informe(base + ".report");
    informe << h.clase << ": " << h.clave << "\nseed " << opt_.semilla << " case " << caso << " (" << Extension(c.clase)
            << ", " << c.contenido.size() << " bytes)\n"
            << "replay: tavorin_file_fuzz --seed " << opt_.semilla << " --run " << caso;
    if (desde < caso) informe << "   (with the cases this worker had before it: --from " << desde << ")";
    informe << "\n\n" << h.informe << "\n";
}

int Tanda::Resumir() const {
    size_t total = 0;
    for (const auto& [clave, r] : hallazgos_) total += r.veces;
    std::string clases;
    for (int k = 0; k < kClases; ++k)
        clases += (k ? ", " : "") + std::to_string(porClase_[size_t(k)].load()) + " " + Extension(Clase(k));
    std::printf("%zu cases (%s), %.1f MB of files, %.1f s, %zu findings (%zu distinct)\n", casos_.load(),
                clases.c_str(), double(bytes_.load()) / 1048576.0, Transcurrido(), total, hallazgos_.size());
    std::printf("slowest case %zu: %.0f ms; heap at most %llu MB after a case; worker peak %ld MB\n", casoMasLento_,
                masLento_, montonMaximo_ >> 20, picoMaximo_ >> 10);
    for (const auto& [clave, r] : hallazgos_)
        std::printf("  %zux %s (first in case %zu)\n", r.veces, clave.c_str(), r.primerCaso);
    return hallazgos_.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--worker") == 0) return Trabajar(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    const Opciones opt = Leer(argc, argv);
    if (opt.imprimir >= 0) return ImprimirCaso(opt);
    const std::string programa = fs::read_symlink("/proc/self/exe").string();
    const fs::path raiz = fs::temp_directory_path() / ("tavorin_file_fuzz." + std::to_string(getpid()));
    fs::create_directories(raiz);
    if (!opt.guardar.empty()) fs::create_directories(opt.guardar);
    Tanda tanda(opt, programa, raiz);
    if (tanda.Vacia()) return 0;
    const bool arrancados = tanda.Correr();
    std::error_code ec;
    fs::remove_all(raiz, ec);
    if (!arrancados) return 2;
    return tanda.Resumir();
}
