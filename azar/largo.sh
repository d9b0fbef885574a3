#!/usr/bin/env bash
# Corre todos los objetivos de libFuzzer más tiempo, en paralelo, y dice qué encontró cada uno.
#   azar/largo.sh [SEGUNDOS [OBJETIVO...]]     (600 segundos y todos, si no se dice)
# Usa la construcción de hacer.sh (construccion/, o MI_TOLVO_CONSTRUCCION) y la arma si falta.
# El corpus crece en construccion/azar/largo/OBJETIVO/corpus; un hallazgo queda en .../hallazgos.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
construccion=${MI_TOLVO_CONSTRUCCION:-$raiz/construccion}
segundos=${1:-600}
shift || true
objetivos=("$@")
[ ${#objetivos[@]} -eq 0 ] && objetivos=(lexico traductor explicador escenas recursos valores obra protocolo)

if [ ! -f "$construccion/build.ninja" ]; then
    cmake -S "$raiz" -B "$construccion" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMI_TOLVO_AZAR_HILOS="$(nproc)" >/dev/null
fi
cmake --build "$construccion" --target azar_clang -- --quiet

largo=$construccion/azar/largo
declare -A procesos
for o in "${objetivos[@]}"; do
    mkdir -p "$largo/$o"
    (
        inicio=$SECONDS
        trap 'echo $((SECONDS - inicio)) >"$largo/$o/segundos.txt"' EXIT
        "$raiz/azar/correr_uno.sh" "$construccion/azar/clang/azar/azar_$o" "$raiz/azar/semillas/$o" "$largo/$o" \
            "$segundos" >"$largo/$o/registro.txt" 2>&1
    ) &
    procesos[$o]=$!
done
fallaron=0
for o in "${objetivos[@]}"; do
    if wait "${procesos[$o]}"; then resultado="nada"; else resultado="HALLAZGO (ver $largo/$o)"; fallaron=1; fi
    corridas=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$largo/$o/registro.txt" | grep -o '[0-9]*$' || echo "?")
    printf '%-12s %10s entradas en %s s: %s\n' "$o" "$corridas" "$(cat "$largo/$o/segundos.txt")" "$resultado"
done
exit $fallaron
