#!/usr/bin/env python3
"""./run.sh and ./test.sh as a new user runs them, with stand-ins for the tools they
call (cmake, ctest, dpkg-query, apt-get), each of which notes how it was called:

  run.sh   builds only what the program folder needs (tavorin, orvik and the laid-out
           files), says so in one line that names where the program is, and starts it
           with the arguments given
  test.sh  builds everything, in build/ and build-asan/

    guiones_test.py TOP   (the top of the checkout)
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

# Each stand-in appends its arguments, one call a line, to $LLAMADAS.
APUNTAR = '#!/bin/sh\necho "$(basename "$0") $*" >> "$LLAMADAS"\n'
STANDINS = {
    "cmake": APUNTAR,
    "ctest": APUNTAR,
    "apt-get": APUNTAR,
    "dpkg-query": APUNTAR + 'echo "install ok installed"\n',
}
# The program the build lays out, which says it was started.
PROGRAMA = '#!/bin/sh\necho "tavorin started $*"\n'


def escribir(ruta, texto):
    os.makedirs(os.path.dirname(ruta), exist_ok=True)
    with open(ruta, "w") as f:
        f.write(texto)
    os.chmod(ruta, os.stat(ruta).st_mode | stat.S_IXUSR)


def correr(copia, guion, *argumentos):
    llamadas = os.path.join(copia, "llamadas.txt")
    if os.path.exists(llamadas):
        os.remove(llamadas)
    entorno = dict(os.environ, PATH=os.path.join(copia, "herramientas") + ":" + os.environ["PATH"],
                   LLAMADAS=llamadas, JOBS="3")
    r = subprocess.run([os.path.join(copia, guion), *argumentos], cwd=copia, env=entorno,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    with open(llamadas) as f:
        return r.returncode, r.stdout.splitlines(), f.read().splitlines()


def main():
    top = sys.argv[1]
    fallos = []
    with tempfile.TemporaryDirectory() as copia:
        for nombre in ("run.sh", "test.sh"):
            shutil.copy(os.path.join(top, nombre), copia)
        shutil.copytree(os.path.join(top, "scripts"), os.path.join(copia, "scripts"))
        for nombre, texto in STANDINS.items():
            escribir(os.path.join(copia, "herramientas", nombre), texto)
        escribir(os.path.join(copia, "build", "Tavorin", "tavorin"), PROGRAMA)

        estado, salida, llamadas = correr(copia, "run.sh", "--una", "partida.pgn")
        construcciones = [l for l in llamadas if l.startswith("cmake --build")]
        if estado != 0:
            fallos.append(f"run.sh ended with status {estado}: {salida}")
        if len(construcciones) != 1 or "--target program_folder" not in construcciones[0]:
            fallos.append(f"run.sh built {construcciones}, not the program folder alone")
        propias = [l for l in salida if not l.startswith("tavorin started")]
        programa = os.path.join(copia, "build", "Tavorin", "tavorin")
        if len(propias) != 1 or "uild" not in propias[0] or programa not in propias[0]:
            fallos.append(f"run.sh said {propias}, not one line that it builds and where the program is")
        if salida[-1:] != ["tavorin started --una partida.pgn"]:
            fallos.append(f"run.sh did not start the program with its arguments: {salida}")

        estado, salida, llamadas = correr(copia, "test.sh")
        construcciones = [l for l in llamadas if l.startswith("cmake --build")]
        if estado != 0:
            fallos.append(f"test.sh ended with status {estado}: {salida}")
        if len(construcciones) != 2 or any("--target" in l for l in construcciones):
            fallos.append(f"test.sh built {construcciones}, not everything in build/ and build-asan/")
    for f in fallos:
        print("FAILED: " + f)
    print("covered: run.sh (one build of the program folder, one line, the program started), "
          "test.sh (two whole builds)")
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
