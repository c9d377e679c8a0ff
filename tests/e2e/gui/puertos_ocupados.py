#!/usr/bin/env python3
"""Runs a command while this process holds the machine's ports 1500 and 1501, as another
program (a second whole run of the tests, a player's Tavorin) may; the command's exit
status is this one's.

  puertos_ocupados.py COMMAND [ARGUMENT...]
"""
import socket
import subprocess
import sys


def main():
    tomados = []
    for puerto in (1500, 1501):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            s.bind(("0.0.0.0", puerto))
            s.listen(1)
            tomados.append(s)
        except OSError as e:
            # Held by another program already: as taken as this test wants it.
            print(f"port {puerto}: {e.strerror}, held by another program", flush=True)
            s.close()
    print(f"holding ports {[s.getsockname()[1] for s in tomados]} of the machine", flush=True)
    return subprocess.run(sys.argv[1:]).returncode


if __name__ == "__main__":
    sys.exit(main())
