/*
 * Maps Arduino pin numbers to port registers and sets direction, level and pull-up through them.
 * The pin functions get address and mask from registro, then use offset 0 to read, 1 for direction
 * and 2 for output. Numbers are not range-checked, so callers pass pins accepted by leerEleccion,
 * or PATA_LED.
 */
#include "patas.h"

#include <avr/io.h>
#include <avr/pgmspace.h>

// PINx, DDRx y PORTx de un puerto están seguidos: alcanza con la dirección de PINx.
typedef struct {
    volatile uint8_t* pin;
    uint8_t bit;
} Pata;

#if defined(__AVR_ATmega2560__)

const Tablero kTablero = {54, 16};

static const Pata kPatas[] PROGMEM = {
    {&PINE, 0}, {&PINE, 1}, {&PINE, 4}, {&PINE, 5}, {&PING, 5}, {&PINE, 3}, {&PINH, 3}, {&PINH, 4},
    {&PINH, 5}, {&PINH, 6}, {&PINB, 4}, {&PINB, 5}, {&PINB, 6}, {&PINB, 7}, {&PINJ, 1}, {&PINJ, 0},
    {&PINH, 1}, {&PINH, 0}, {&PIND, 3}, {&PIND, 2}, {&PIND, 1}, {&PIND, 0}, {&PINA, 0}, {&PINA, 1},
    {&PINA, 2}, {&PINA, 3}, {&PINA, 4}, {&PINA, 5}, {&PINA, 6}, {&PINA, 7}, {&PINC, 7}, {&PINC, 6},
    {&PINC, 5}, {&PINC, 4}, {&PINC, 3}, {&PINC, 2}, {&PINC, 1}, {&PINC, 0}, {&PIND, 7}, {&PING, 2},
    {&PING, 1}, {&PING, 0}, {&PINL, 7}, {&PINL, 6}, {&PINL, 5}, {&PINL, 4}, {&PINL, 3}, {&PINL, 2},
    {&PINL, 1}, {&PINL, 0}, {&PINB, 3}, {&PINB, 2}, {&PINB, 1}, {&PINB, 0},
    // A0 a A15
    {&PINF, 0}, {&PINF, 1}, {&PINF, 2}, {&PINF, 3}, {&PINF, 4}, {&PINF, 5}, {&PINF, 6}, {&PINF, 7},
    {&PINK, 0}, {&PINK, 1}, {&PINK, 2}, {&PINK, 3}, {&PINK, 4}, {&PINK, 5}, {&PINK, 6}, {&PINK, 7},
};

#else

const Tablero kTablero = {14, 6};

// The position is the Arduino number, with A0 right after the last digital pin, so the entries
// must add up to the counts in kTablero: 14 + 6 = 20. Pin 13 is bit 5 of port B.
static const Pata kPatas[] PROGMEM = {
    {&PIND, 0}, {&PIND, 1}, {&PIND, 2}, {&PIND, 3}, {&PIND, 4}, {&PIND, 5}, {&PIND, 6},
    {&PIND, 7}, {&PINB, 0}, {&PINB, 1}, {&PINB, 2}, {&PINB, 3}, {&PINB, 4}, {&PINB, 5},
    // A0 a A5
    {&PINC, 0}, {&PINC, 1}, {&PINC, 2}, {&PINC, 3}, {&PINC, 4}, {&PINC, 5},
};

#endif

// The table is in program memory, which a plain array read would not reach: it would fetch from
// RAM.
static volatile uint8_t* registro(uint8_t pata, uint8_t* mascara) {
    *mascara = (uint8_t)(1u << pgm_read_byte(&kPatas[pata].bit));
    return (volatile uint8_t*)pgm_read_ptr(&kPatas[pata].pin);
}

// The pin drives whatever level its output bit already holds, so callers set that first with
// pataPoner.
void pataSalida(uint8_t pata) {
    uint8_t mascara;
    volatile uint8_t* pin = registro(pata, &mascara);
    pin[1] |= mascara;
}

void pataEntrada(uint8_t pata, uint8_t arriba) {
    uint8_t mascara;
    volatile uint8_t* pin = registro(pata, &mascara);
    // Stops driving before the pull-up changes; the other way round, a low line being released
    // would be driven high for a moment.
    pin[1] &= (uint8_t)~mascara;
    if (arriba)
        pin[2] |= mascara;
    else
        pin[2] &= (uint8_t)~mascara;
}

void pataPoner(uint8_t pata, uint8_t alto) {
    uint8_t mascara;
    volatile uint8_t* pin = registro(pata, &mascara);
    if (alto)
        pin[2] |= mascara;
    else
        pin[2] &= (uint8_t)~mascara;
}

uint8_t pataLeer(uint8_t pata) {
    uint8_t mascara;
    return (*registro(pata, &mascara) & mascara) != 0;
}

Acceso accesoA(uint8_t pata) {
    Acceso acceso;
    acceso.pin = registro(pata, &acceso.mascara);
    return acceso;
}

uint8_t canalDe(uint8_t pata) {
    return (uint8_t)(pata - kTablero.digitales);
}
