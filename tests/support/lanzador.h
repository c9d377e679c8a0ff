// The desktop's own launcher (gio, of GLib, which the file managers of GLib-based
// desktops use) run on a desktop entry, as a file manager opens a file with it. The
// entry's program is a stand-in that keeps the argument it was given beside itself.
#pragma once

#include "esperar.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

// The launcher's path; "" when it is not installed (package libglib2.0-bin).
inline std::string Gio() {
    const char* ruta = std::getenv("PATH");
    std::string todo = ruta ? ruta : "/usr/bin:/bin";
    for (size_t i = 0; i <= todo.size();) {
        const size_t fin = std::min(todo.find(':', i), todo.size());
        const std::string programa = todo.substr(i, fin - i) + "/gio";
        if (fin > i && ::access(programa.c_str(), X_OK) == 0) return programa;
        i = fin + 1;
    }
    return {};
}

// Puts a stand-in program at `programa` (a path of bytes): it writes its first argument
// to `programa` + ".recibido".
inline bool PonerSuplente(const std::string& programa) {
    std::ofstream(programa, std::ios::binary) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.recibido\"\n";
    return ::chmod(programa.c_str(), 0755) == 0;
}

// Launches the desktop entry on `fichero` with the desktop's launcher, and waits up to
// 20 s for the stand-in at `programa` to write what it was given; nothing when the
// launcher refused the entry or the program never ran.
inline std::optional<std::string> Lanzar(const std::string& entrada, const std::string& programa,
                                         const std::string& fichero) {
    std::string gio = Gio(), orden = "launch", e = entrada, f = fichero;
    const std::string recibido = programa + ".recibido";
    ::unlink(recibido.c_str());
    char* argumentos[] = {gio.data(), orden.data(), e.data(), f.data(), nullptr};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = gio.empty() ? -1 : posix_spawn(&pid, gio.c_str(), &acciones, nullptr, argumentos, environ);
    posix_spawn_file_actions_destroy(&acciones);
    int estado = 0;
    if (error != 0 || ::waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return std::nullopt;
    // The launcher does not wait for the program it started; the stand-in writes its
    // argument in one go.
    std::string dado;
    const bool llego = Hasta(
        [&] {
            std::ifstream in(recibido, std::ios::binary);
            dado.assign(std::istreambuf_iterator<char>(in), {});
            return in && dado.size() >= fichero.size();
        },
        std::chrono::seconds(20));
    if (!llego) return std::nullopt;
    return dado;
}

}  // namespace testsupport
