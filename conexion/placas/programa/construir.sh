#!/bin/sh
# Construye los dos programas de placa en Intel HEX (hace falta gcc-avr y avr-libc).
#   ./construir.sh            los deja en conexion/placas, donde los toma el programa
#   ./construir.sh CARPETA    los deja en otra carpeta (para comparar con los guardados)
set -eu
cd "$(dirname "$0")"
destino=${1:-..}
temporal=$(mktemp -d)
trap 'rm -rf "$temporal"' EXIT
for chip in atmega328p atmega2560; do
    avr-gcc -mmcu=$chip -DF_CPU=16000000UL -Os -std=gnu11 -Wall -Wextra -Werror \
        -ffunction-sections -fdata-sections -Wl,--gc-sections \
        -o "$temporal/$chip.elf" mi_quimbal.c eleccion.c patas.c sensores.c
    avr-objcopy -O ihex -R .eeprom "$temporal/$chip.elf" "$destino/$chip.hex"
    avr-size --mcu=$chip -C "$temporal/$chip.elf" | grep -E 'Program|Data' >&2
done
