#pragma once

// Las patas de Arduino de cada chip: el Uno y el Nano (ATmega328P) o el Mega (ATmega2560).

#include <stdint.h>

#include "eleccion.h"

extern const Tablero kTablero;
#define PATA_LED 13

void pataSalida(uint8_t pata);
// Entrada, con la resistencia interna hacia arriba o sin ella.
void pataEntrada(uint8_t pata, uint8_t arriba);
void pataPoner(uint8_t pata, uint8_t alto);
uint8_t pataLeer(uint8_t pata);
// Para las esperas cortas: el registro PINx y la máscara de la pata, buscados una sola vez.
typedef struct {
    volatile uint8_t* pin;
    uint8_t mascara;
} Acceso;
Acceso accesoA(uint8_t pata);
#define ALTA(acceso) ((*(acceso).pin & (acceso).mascara) != 0)

// El canal del conversor de una pata analógica (A0 es 0).
uint8_t canalDe(uint8_t pata);
