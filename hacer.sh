#!/usr/bin/env bash
# Prepara la máquina (Debian 12), construye y abre el editor o corre las pruebas.
#   ./hacer.sh editor    instala lo que falte, construye y abre Mi Tolvo
#   ./hacer.sh quimbal   instala lo que falte, construye y abre Mi Quimbal (acepta --grado N y las demás)
#   ./hacer.sh pruebas   instala lo que falte, construye y corre todas las pruebas
set -euo pipefail
cd "$(dirname "$0")"
raiz=$PWD
construccion=${MI_TOLVO_CONSTRUCCION:-$raiz/construccion}

paquetes=(cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev qt6-l10n-tools qt6-translations-l10n
          libxcb1-dev fonts-dejavu fonts-noto-color-emoji avrdude)
# Sin los elementos básicos de GStreamer, el reproductor de Qt Multimedia se cae al escuchar un sonido.
paquetes+=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
# «Traer» acepta SVG y WebP: sin estos complementos de Qt el escenario y la vista 2D no los dibujan.
# En Debian 12 el complemento de SVG viene en libqt6svg6 (qt6-svg-plugins es de versiones más nuevas).
paquetes+=(libqt6svg6 qt6-image-formats-plugins)
# clang con su libFuzzer (libclang-rt, que apt solo recomienda) arma los objetivos de azar/.
# python3 revisa que guia.json esté al día con los textos de la guía.
paquetes_pruebas=(xvfb xauth xdotool openbox socat g++-mingw-w64-x86-64 clang libclang-rt-14-dev
                 gcc-avr avr-libc libsimavr-dev python3)

instalar_faltantes() {
    local faltan=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
    done
    command -v node >/dev/null || faltan+=(nodejs npm)
    [ ${#faltan[@]} -eq 0 ] && return 0
    echo "Instalando: ${faltan[*]}"
    local como=()
    [ "$(id -u)" -ne 0 ] && como=(sudo)
    "${como[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${como[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
}

# El motor Godot 4.6 de Debian necesita una biblioteca de C más nueva que la de Debian 12: va en una raíz
# propia (debootstrap de sid) fuera del clon, con un lanzador al lado que usa el cargador de esa raíz.
# Los dos programas buscan ese lanzador cuando no se les da otro motor; el sistema no se toca.
carpeta_motor=/opt/mi-tolvo
lanzador=$carpeta_motor/godot

es_godot_46() {
    [ -x "$1" ] && timeout 60 "$1" --headless --version 2>/dev/null | grep -q '^4\.6\.'
}

instalar_motor() {
    es_godot_46 "$lanzador" && return 0
    local como=()
    [ "$(id -u)" -ne 0 ] && como=(sudo)
    echo "Instalando el motor Godot 4.6 en $carpeta_motor (un minuto, 1,2 GB)"
    command -v debootstrap >/dev/null || {
        "${como[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${como[@]}" apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
    }
    local raiz=$carpeta_motor/godot-4.6
    "${como[@]}" rm -rf "$raiz.nueva"
    "${como[@]}" mkdir -p "$carpeta_motor"
    "${como[@]}" debootstrap --variant=minbase \
        --include=godot,libgl1-mesa-dri,libgl1,libegl1,libglx-mesa0,mesa-vulkan-drivers,libvulkan1 \
        sid "$raiz.nueva" >/dev/null
    "${como[@]}" rm -rf "$raiz"
    "${como[@]}" mv "$raiz.nueva" "$raiz"
    escribir_lanzador "$raiz" | "${como[@]}" tee "$lanzador" >/dev/null
    "${como[@]}" chmod 755 "$lanzador"
    es_godot_46 "$lanzador" || { echo "El motor instalado en $raiz no arranca." >&2; return 1; }
}

escribir_lanzador() {
    cat <<LANZADOR
#!/bin/sh
# Godot 4.6 desde su raíz propia ($1), con el cargador y las bibliotecas de esa raíz.
r=$1
l=\$r/usr/lib/x86_64-linux-gnu
export LIBGL_DRIVERS_PATH=\$l/dri
export __EGL_VENDOR_LIBRARY_DIRS=\$r/usr/share/glvnd/egl_vendor.d
export VK_DRIVER_FILES=\${VK_DRIVER_FILES:-\$r/usr/share/vulkan/icd.d/lvp_icd.json}
exec "\$r/lib64/ld-linux-x86-64.so.2" --library-path "\$r/lib/x86_64-linux-gnu:\$l:\$l/pulseaudio" "\$r/usr/bin/godot" "\$@"
LANZADOR
}

construir() {
    if [ ! -f "$construccion/build.ninja" ]; then
        cmake -S "$raiz" -B "$construccion" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMI_TOLVO_AZAR_HILOS="$(nproc)" >/dev/null
    fi
    cmake --build "$construccion" -- --quiet
}

revisor_gdscript() {
    # tree-sitter trae sus binarios ya compilados para linux-x64; npm ci solo cuando cambió el lock.
    local carpeta=$raiz/pruebas/gdscript
    if [ ! -f "$carpeta/node_modules/.package-lock.json" ] || [ "$carpeta/package-lock.json" -nt "$carpeta/node_modules/.package-lock.json" ]; then
        (cd "$carpeta" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    fi
    node -e "require('$carpeta/node_modules/tree-sitter'); require('$carpeta/node_modules/tree-sitter-gdscript')" 2>/dev/null || {
        for m in tree-sitter tree-sitter-gdscript; do
            (cd "$carpeta/node_modules/$m" && npx --yes node-gyp-build >/dev/null)
        done
    }
}

case "${1:-}" in
    editor)
        instalar_faltantes "${paquetes[@]}"
        es_godot_46 "${MI_TOLVO_MOTOR:-}" || instalar_motor
        construir
        if [ -x "$construccion/editor/mi_tolvo" ]; then
            exec "$construccion/editor/mi_tolvo" "${@:2}"
        fi
        echo "No se encontró $construccion/editor/mi_tolvo después de construir: mirá los errores de arriba."
        ;;
    quimbal)
        instalar_faltantes "${paquetes[@]}"
        es_godot_46 "${MI_TOLVO_MOTOR:-}" || instalar_motor
        construir
        exec "$construccion/app/mi_quimbal" "${@:2}"
        ;;
    pruebas)
        instalar_faltantes "${paquetes[@]}" "${paquetes_pruebas[@]}"
        instalar_motor
        revisor_gdscript
        construir
        ctest --test-dir "$construccion" -j "$(nproc)" --output-on-failure --progress "${@:2}"
        ;;
    *)
        echo "Uso: $0 editor | quimbal | pruebas" >&2
        exit 2
        ;;
esac
