#!/usr/bin/env python3
# Cuánto tarda un programa, como lo ve una persona, desde que arranca el proceso hasta que su
# primera ventana aparece en la pantalla (el MapNotify de X). Se corre dentro de un X, por
# ejemplo: xvfb-run -a python3 rendimiento/arranque_ventana.py construccion/editor/mi_tolvo
import os
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 2:
        print("uso: arranque_ventana.py PROGRAMA [VECES]")
        return 1
    programa = sys.argv[1]
    veces = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    casa = tempfile.mkdtemp(prefix="arranque_")
    entorno = dict(os.environ, HOME=casa, XDG_CONFIG_HOME=os.path.join(casa, ".config"),
                   XDG_DATA_HOME=os.path.join(casa, ".local/share"))
    # xev avisa cada ventana que se mapea sobre la raíz; la hora es la de su llegada.
    xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=subprocess.PIPE, text=True, bufsize=1)
    time.sleep(0.5)
    tiempos = []
    for vez in range(veces + 1):
        inicio = time.monotonic()
        proceso = subprocess.Popen([programa], env=entorno, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for linea in xev.stdout:
            if linea.startswith("MapNotify"):
                tiempos.append((time.monotonic() - inicio) * 1000)
                break
        proceso.terminate()
        proceso.wait()
        # lo que quede de avisos de esta vez (UnmapNotify, DestroyNotify) se lee antes de la próxima
        time.sleep(0.3)
        os.set_blocking(xev.stdout.fileno(), False)
        try:
            while xev.stdout.readline():
                pass
        except (BlockingIOError, TypeError):
            pass
        os.set_blocking(xev.stdout.fileno(), True)
    xev.kill()
    # la primera vez copia los ejemplos y arma las carpetas: se cuenta aparte
    primera = tiempos.pop(0)
    tiempos.sort()
    print("%s: %.1f ms hasta la ventana (mediana de %d), %.1f ms el menor, %.1f ms el peor; la primera vez %.1f ms"
          % (os.path.basename(programa), statistics.median(tiempos), len(tiempos), tiempos[0], tiempos[-1], primera))
    return 0


if __name__ == "__main__":
    sys.exit(main())
