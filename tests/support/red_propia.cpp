#include "red_propia.h"

#include <cstring>
#include <fstream>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool Escribir(const char* ruta, const std::string& texto) {
    std::ofstream f(ruta);
    f << texto;
    return bool(f);
}

bool LoopbackArriba() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    ifreq r{};
    std::strncpy(r.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(s, SIOCGIFFLAGS, &r) == 0;
    r.ifr_flags = short(r.ifr_flags | IFF_UP);
    ok = ok && ioctl(s, SIOCSIFFLAGS, &r) == 0;
    close(s);
    return ok;
}

}  // namespace

bool RedPropia() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNET) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
        Escribir("/proc/self/setgroups", "deny");
        Escribir("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        Escribir("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    return LoopbackArriba();
}

}  // namespace testsupport
