/*
 * Reads the sensors by polling pins and the converter, with Timer1 as the stopwatch.
 * sensoresEmpezar has to run first, since the waits and conversions depend on what it starts. The
 * DHT and the water probe take a request and a later read, so the main loop stays free in between;
 * a failed read returns 0 and leaves the caller's values untouched. Analog and distance readings
 * block until they finish.
 */
#include "sensores.h"

#include "patas.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <util/atomic.h>
#include <util/delay.h>

#define CUENTAS_POR_US 2u

void sensoresEmpezar(void) {
    // Normal mode counts through all 65536 values, which the wrapping subtraction in esperar
    // relies on.
    TCCR1A = 0;
    TCCR1B = (1 << CS11);  // 16 MHz / 8
    ADCSRA = (1 << ADEN) | (1 << ADPS2) | (1 << ADPS1) | (1 << ADPS0);
}

static uint16_t convertir(void) {
    ADCSRA |= (1 << ADSC);
    while (ADCSRA & (1 << ADSC)) {
    }
    return ADC;
}

uint16_t leerAnalogico(uint8_t canal) {
    // Three bits of the channel fit here; on the Mega the fourth goes to MUX5, so A9 is 1 with
    // MUX5 set.
    ADMUX = (uint8_t)((1 << REFS0) | (canal & 7));
#if defined(MUX5)
    if (canal & 8)
        ADCSRB |= (1 << MUX5);
    else
        ADCSRB &= (uint8_t)~(1 << MUX5);
#endif
    // La primera después de cambiar de canal sale corrida con fuentes de mucha resistencia.
    convertir();
    return convertir();
}

uint16_t amplitud(uint8_t canal, uint8_t ms) {
    uint16_t menor = 1023;
    uint16_t mayor = 0;
    // With 20 ms the loop compares 180 samples, in about 19 ms. ms must be at least 1, or the
    // starting extremes would be subtracted as they stand.
    uint16_t valor = leerAnalogico(canal);
    // Cada conversión tarda unos 104 µs.
    for (uint16_t i = 0; i < (uint16_t)ms * 9u; ++i) {
        if (valor < menor)
            menor = valor;
        if (valor > mayor)
            mayor = valor;
        valor = convertir();
    }
    return (uint16_t)(mayor - menor);
}

// Returns 1 once the line has the wanted level, 0 on timeout. The 16-bit difference survives a
// timer wrap: from 65500 to 100 is 136 counts, 68 µs. The limit is doubled in 16 bits, so it can
// be 32767 µs at most.
static uint8_t esperar(Acceso acceso, uint8_t alta, uint16_t microsegundos) {
    const uint16_t desde = TCNT1;
    while (ALTA(acceso) != alta) {
        if ((uint16_t)(TCNT1 - desde) > microsegundos * CUENTAS_POR_US)
            return 0;
    }
    return 1;
}

void dhtPedir(uint8_t pata) {
    pataPoner(pata, 0);
    pataSalida(pata);
}

uint8_t dhtLeer(uint8_t pata, uint8_t esDht22, int16_t* decimasTemperatura, int16_t* decimasHumedad) {
    const Acceso linea = accesoA(pata);
    uint8_t bytes[5] = {0, 0, 0, 0, 0};
    // Releasing the line that dhtPedir held low is what makes the sensor answer.
    pataEntrada(pata, 1);
    // Contesta bajando 80 µs y subiendo 80 µs; después, 40 bits.
    if (!esperar(linea, 0, 200) || !esperar(linea, 1, 200) || !esperar(linea, 0, 200))
        return 0;
    for (uint8_t i = 0; i < 40; ++i) {
        if (!esperar(linea, 1, 200))
            return 0;
        const uint16_t desde = TCNT1;
        if (!esperar(linea, 0, 200))
            return 0;
        // Un 0 está alto unos 27 µs; un 1, unos 70.
        const uint16_t alto = (uint16_t)(TCNT1 - desde);
        bytes[i / 8] = (uint8_t)(bytes[i / 8] << 1);
        // The threshold is 96 counts, between about 54 for a 0 and 140 for a 1, which leaves room
        // for a short interrupt.
        if (alto > 48 * CUENTAS_POR_US)
            bytes[i / 8] |= 1;
    }
    if ((uint8_t)(bytes[0] + bytes[1] + bytes[2] + bytes[3]) != bytes[4])
        return 0;
    // The DHT22 sends 16-bit tenths with a separate sign bit, not two's complement: 0x80 0x65 is
    // -101, or -10.1 degrees. The DHT11 sends whole degrees and a digit of tenths: 23 and 4 give
    // 234.
    if (esDht22) {
        *decimasHumedad = (int16_t)((bytes[0] << 8) | bytes[1]);
        *decimasTemperatura = (int16_t)(((bytes[2] & 0x7F) << 8) | bytes[3]);
        if (bytes[2] & 0x80)
            *decimasTemperatura = (int16_t)-*decimasTemperatura;
    } else {
        *decimasHumedad = (int16_t)(bytes[0] * 10);
        *decimasTemperatura = (int16_t)(bytes[2] * 10 + (bytes[3] & 0x0F));
        if (bytes[3] & 0x80)
            *decimasTemperatura = (int16_t)-*decimasTemperatura;
    }
    return 1;
}

// Bus de un cable: se baja con la pata en salida y se suelta en entrada (la resistencia del
// módulo la sube). Cada ranura de tiempo va sin interrupciones: dura menos de 80 µs.
static void bajar(uint8_t pata) {
    pataPoner(pata, 0);
    pataSalida(pata);
}

static void soltar(uint8_t pata) {
    pataEntrada(pata, 1);
}

static uint8_t reiniciarBus(uint8_t pata) {
    bajar(pata);
    _delay_us(480);
    uint8_t presente;
    // A longer low does no harm, but the probe's answer must be sampled on time, so interrupts are
    // held just from release to sample.
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        soltar(pata);
        _delay_us(70);
        presente = !pataLeer(pata);
    }
    _delay_us(410);
    return presente;
}

static void escribirBit(uint8_t pata, uint8_t bit) {
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        bajar(pata);
        if (bit) {
            _delay_us(6);
            soltar(pata);
            _delay_us(64);
        } else {
            _delay_us(60);
            soltar(pata);
            _delay_us(10);
        }
    }
}

static uint8_t leerBit(uint8_t pata) {
    uint8_t bit;
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
        bajar(pata);
        _delay_us(3);
        soltar(pata);
        _delay_us(10);
        // Sampled about 13 µs into the slot, while the probe still holds the line down for a 0.
        bit = pataLeer(pata);
        _delay_us(53);
    }
    return bit;
}

static void escribirByte(uint8_t pata, uint8_t byte) {
    for (uint8_t i = 0; i < 8; ++i, byte >>= 1)
        escribirBit(pata, byte & 1);
}

static uint8_t leerByte(uint8_t pata) {
    uint8_t byte = 0;
    // The lowest bit arrives first: it enters at the top and the later shifts bring it down to bit
    // 0.
    for (uint8_t i = 0; i < 8; ++i)
        byte = (uint8_t)((byte >> 1) | (leerBit(pata) ? 0x80 : 0));
    return byte;
}

// CRC de Dallas/Maxim (x^8 + x^5 + x^4 + 1, al revés).
static uint8_t crc8(const uint8_t* datos, uint8_t largo) {
    uint8_t crc = 0;
    for (uint8_t i = 0; i < largo; ++i) {
        uint8_t byte = datos[i];
        for (uint8_t b = 0; b < 8; ++b, byte >>= 1)
            crc = ((crc ^ byte) & 1) ? (uint8_t)((crc >> 1) ^ 0x8C) : (uint8_t)(crc >> 1);
    }
    return crc;
}

// A 1 means that a probe answered the reset, not that the measurement is done.
uint8_t aguaConvertir(uint8_t pata) {
    if (!reiniciarBus(pata))
        return 0;
    escribirByte(pata, 0xCC);  // a todos (hay una sola sonda)
    escribirByte(pata, 0x44);  // medir
    return 1;
}

uint8_t aguaLeer(uint8_t pata, int16_t* decimas) {
    if (!reiniciarBus(pata))
        return 0;
    escribirByte(pata, 0xCC);
    escribirByte(pata, 0xBE);  // leer la memoria
    uint8_t memoria[9];
    for (uint8_t i = 0; i < 9; ++i)
        memoria[i] = leerByte(pata);
    if (crc8(memoria, 8) != memoria[8])
        return 0;
    // Dieciseisavos de grado; redondeado a décimas.
    const int16_t crudo = (int16_t)((memoria[1] << 8) | memoria[0]);
    // Half the divisor is added away from zero so both signs round alike: 401 gives (4010 + 8) /
    // 16 = 251, or 25.1 degrees.
    const int32_t por10 = (int32_t)crudo * 10;
    *decimas = (int16_t)((por10 + (por10 >= 0 ? 8 : -8)) / 16);
    return 1;
}

// disparo must already be an output and eco an input, as arrancarSensores leaves them.
uint8_t distancia(uint8_t disparo, uint8_t eco, uint8_t tope) {
    const Acceso vuelta = accesoA(eco);
    pataPoner(disparo, 0);
    _delay_us(2);
    pataPoner(disparo, 1);
    _delay_us(10);
    pataPoner(disparo, 0);
    if (!esperar(vuelta, 1, 6000))
        return tope;
    const uint16_t desde = TCNT1;
    // 58 µs de ida y vuelta por centímetro.
    if (!esperar(vuelta, 0, (uint16_t)(tope * 58u)))
        return tope;
    // An echo of 1160 µs is 2320 counts; divided by 116 that is 20 cm.
    const uint16_t cm = (uint16_t)(TCNT1 - desde) / (58u * CUENTAS_POR_US);
    return cm > tope ? tope : (uint8_t)cm;
}
