// A stranger's program at a chosen process id: a session leader (so it also leads the
// process group of that number) that sleeps, child of a helper that waits meanwhile, so
// that it is no one's orphan. It stands where a new program lands once the counter of
// process ids has wrapped. Placing it takes the right to set the next process id
// (/proc/sys/kernel/ns_last_pid, root's); another process may take the id first, so it
// is tried again a bounded number of times.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class Intruso {
public:
    Intruso() = default;
    Intruso(const Intruso&) = delete;
    Intruso& operator=(const Intruso&) = delete;
    ~Intruso() { Soltar(); }

    // Empty when this process may choose the next process id (the value there written
    // back), else why not.
    static std::string Impedimento() {
        std::string ultimo;
        std::ifstream(kUltimo) >> ultimo;
        const int fd = ::open(kUltimo, O_WRONLY);
        const bool escrito = fd >= 0 && ::write(fd, ultimo.data(), ultimo.size()) == ssize_t(ultimo.size());
        const std::string error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (escrito) return {};
        return std::string(kUltimo) + " cannot be written (" + error + "; it takes root): no stranger can be placed";
    }

    // Starts the stranger at `pid`, which must be free; false when others kept taking it.
    bool Ocupar(pid_t pid) {
        Soltar();
        const std::string anterior = std::to_string(pid - 1);
        int tubo[2];
        if (::pipe(tubo) != 0) return false;
        ayudante_ = ::fork();
        if (ayudante_ == 0) {
            ::close(tubo[0]);
            for (int intento = 0; intento < 1000; ++intento) {
                const int fd = ::open(kUltimo, O_WRONLY);
                if (fd < 0 || ::write(fd, anterior.data(), anterior.size()) < 0) ::_exit(1);
                ::close(fd);
                const pid_t hijo = ::fork();
                if (hijo == 0) {
                    if (::getpid() == pid) {
                        const pid_t lider = ::setsid() == pid ? pid : 0;
                        (void)!::write(tubo[1], &lider, sizeof lider);
                    }
                    for (;;) ::pause();
                }
                if (hijo == pid) {
                    for (;;) ::pause();
                }
                if (hijo > 0) {
                    ::kill(hijo, SIGKILL);
                    ::waitpid(hijo, nullptr, 0);
                }
            }
            ::_exit(1);
        }
        ::close(tubo[1]);
        pid_t leido = 0;
        ssize_t n;
        do {
            n = ::read(tubo[0], &leido, sizeof leido);
        } while (n < 0 && errno == EINTR);
        ::close(tubo[0]);
        pid_ = n == sizeof leido ? leido : 0;
        if (pid_ == pid) return true;
        Soltar();
        return false;
    }

    // Still runs (a stranger that was ended waits as a zombie for its parent).
    bool Vivo() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
        std::string linea;
        if (pid_ <= 0 || !std::getline(f, linea) || linea.rfind(')') == std::string::npos) return false;
        const char estado = linea[linea.rfind(')') + 2];
        return estado != 'Z' && estado != 'X';
    }

private:
    // Ends the stranger and its helper.
    void Soltar() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        if (ayudante_ > 0) {
            ::kill(ayudante_, SIGKILL);
            ::waitpid(ayudante_, nullptr, 0);
        }
        // A reaper of orphans (as Tavorin's tests are) inherits the stranger.
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        ayudante_ = pid_ = -1;
    }

    static constexpr const char* kUltimo = "/proc/sys/kernel/ns_last_pid";
    pid_t ayudante_ = -1, pid_ = -1;
};

}  // namespace testsupport
