#!/usr/bin/env bash
# Corre un objetivo de libFuzzer un rato sobre sus semillas; sale con error ante cualquier hallazgo.
#   correr_uno.sh BINARIO SEMILLAS TRABAJO SEGUNDOS [opciones de libFuzzer...]
# Las palabras de diccionarios/OBJETIVO.dict (el nombre de la carpeta de semillas) ayudan a mutar.
# Lo que encuentra de nuevo va a TRABAJO/corpus (las semillas no se tocan); un hallazgo, a TRABAJO/hallazgos.
set -euo pipefail
binario=$1 semillas=$2 trabajo=$3 segundos=$4
shift 4
mkdir -p "$trabajo/corpus" "$trabajo/hallazgos"
diccionario=$(dirname "$0")/diccionarios/$(basename "$semillas").dict
[ -f "$diccionario" ] && set -- -dict="$diccionario" "$@"
exec "$binario" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$trabajo/hallazgos/" "$@" "$trabajo/corpus" "$semillas"
