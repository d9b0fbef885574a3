/*
 * Turns the configuration text into a table of sensors, and that table into the list of measure
 * names the board announces. leerEleccion cuts the text at commas and passes the pieces to
 * leerEntrada, which finds the type and has pata turn pin names into Arduino numbers; a refused
 * piece is skipped and the rest still counts. armarTiene then joins the names through agregar,
 * without repeats. Nothing is kept between calls, and sensores must have room for SENSORES_MAXIMOS
 * entries.
 */
#include "eleccion.h"

#include <string.h>

// Indexed by the SENSOR_ values, so the order here and in kMedidas has to follow the enum; a
// swapped entry would read a sensor as another type.
static const char* const kIds[TIPOS_DE_SENSOR] = {
    "dht11", "dht22", "agua", "luz", "sonido", "lm35", "inclinacion", "distancia", "boton",
};

static const char* const kMedidas[TIPOS_DE_SENSOR] = {
    "temperatura,humedad", "temperatura,humedad", "temperatura_agua", "luz", "sonido", "temperatura",
    "inclinacion", "distancia", "boton",
};

static int esAnalogico(uint8_t tipo) {
    return tipo == SENSOR_LUZ || tipo == SENSOR_SONIDO || tipo == SENSOR_LM35 || tipo == SENSOR_INCLINACION;
}

const char* medidasDe(uint8_t tipo) {
    return tipo < TIPOS_DE_SENSOR ? kMedidas[tipo] : "";
}

// The piece has no terminator of its own, so lengths are compared first: dht1 does not pass for
// dht11, and memcmp stays inside both texts.
static int igual(const char* desde, uint8_t largo, const char* palabra) {
    return strlen(palabra) == largo && memcmp(desde, palabra, largo) == 0;
}

// "7" o "A3" como número de Arduino; SIN_PATA si no existe.
static uint8_t pata(const char* desde, uint8_t largo, const Tablero* tablero) {
    uint8_t analogico = 0;
    if (largo > 0 && desde[0] == 'A') {
        analogico = 1;
        ++desde;
        --largo;
    }
    // Two digits at most keep numero at 99 or less, so it cannot overflow; a lone A leaves no
    // digits and is refused too.
    if (largo == 0 || largo > 2)
        return SIN_PATA;
    uint8_t numero = 0;
    for (uint8_t i = 0; i < largo; ++i) {
        if (desde[i] < '0' || desde[i] > '9')
            return SIN_PATA;
        numero = (uint8_t)(numero * 10 + (desde[i] - '0'));
    }
    if (analogico) {
        if (numero >= tablero->analogicas)
            return SIN_PATA;
        // With 14 digital pins, A3 becomes 17.
        return (uint8_t)(tablero->digitales + numero);
    }
    // Analog pins need the A: a plain 14 is refused on a board with 14 digital pins.
    if (numero < 2 || numero >= tablero->digitales)
        return SIN_PATA;
    return numero;
}

static int ocupada(const Sensor* sensores, uint8_t cuantos, uint8_t numero) {
    for (uint8_t i = 0; i < cuantos; ++i) {
        if (sensores[i].pata == numero || sensores[i].eco == numero)
            return 1;
    }
    return 0;
}

// Una entrada "tipo@pata" (o "tipo@disparo/eco"); 1 si quedó en `sensor`.
static int leerEntrada(const char* desde, uint8_t largo, const Tablero* tablero, Sensor* sensor) {
    const char* arroba = (const char*)memchr(desde, '@', largo);
    if (!arroba)
        return 0;
    const uint8_t largoId = (uint8_t)(arroba - desde);
    sensor->tipo = TIPOS_DE_SENSOR;
    for (uint8_t t = 0; t < TIPOS_DE_SENSOR; ++t) {
        if (igual(desde, largoId, kIds[t]))
            sensor->tipo = t;
    }
    if (sensor->tipo == TIPOS_DE_SENSOR)
        return 0;
    const char* patas = arroba + 1;
    // In distancia@7/8 the piece is 13 long and the type 9, which leaves 3 for the pins: one digit
    // on either side of the slash.
    const uint8_t largoPatas = (uint8_t)(largo - largoId - 1);
    const char* barra = (const char*)memchr(patas, '/', largoPatas);
    if (sensor->tipo == SENSOR_DISTANCIA) {
        if (!barra)
            return 0;
        const uint8_t largoDisparo = (uint8_t)(barra - patas);
        sensor->pata = pata(patas, largoDisparo, tablero);
        sensor->eco = pata(barra + 1, (uint8_t)(largoPatas - largoDisparo - 1), tablero);
        return sensor->pata != SIN_PATA && sensor->eco != SIN_PATA && sensor->pata != sensor->eco;
    }
    if (barra)
        return 0;
    sensor->eco = SIN_PATA;
    sensor->pata = pata(patas, largoPatas, tablero);
    // Los analógicos solo en A0, A1…; los digitales en cualquiera.
    if (esAnalogico(sensor->tipo) && sensor->pata != SIN_PATA && sensor->pata < tablero->digitales)
        return 0;
    return sensor->pata != SIN_PATA;
}

uint8_t leerEleccion(const char* texto, const Tablero* tablero, Sensor* sensores) {
    uint8_t cuantos = 0;
    const char* desde = texto;
    while (*desde && cuantos < SENSORES_MAXIMOS) {
        const char* coma = strchr(desde, ',');
        const uint8_t largo = (uint8_t)(coma ? coma - desde : (long)strlen(desde));
        // Filled outside the table, so a refused piece leaves no half-written entry. The first
        // sensor on a pin wins: luz@A0,sonido@A0 keeps luz.
        Sensor sensor;
        if (leerEntrada(desde, largo, tablero, &sensor) && !ocupada(sensores, cuantos, sensor.pata) &&
            (sensor.eco == SIN_PATA || !ocupada(sensores, cuantos, sensor.eco)))
            sensores[cuantos++] = sensor;
        if (!coma)
            break;
        desde = coma + 1;
    }
    return cuantos;
}

// Agrega una medida si no está ya; la lista va con "," entre medidas.
static void agregar(char* destino, uint8_t tamano, const char* medida, uint8_t largo) {
    const uint8_t usado = (uint8_t)strlen(destino);
    // Whole names are compared, since temperatura is also the start of temperatura_agua.
    for (const char* p = destino; *p;) {
        const char* coma = strchr(p, ',');
        const uint8_t esta = (uint8_t)(coma ? coma - p : (long)strlen(p));
        if (esta == largo && memcmp(p, medida, largo) == 0)
            return;
        if (!coma)
            break;
        p = coma + 1;
    }
    // Counts the comma and the terminator: humedad after temperatura needs 11 + 1 + 7 + 1 = 20
    // bytes. A name that does not fit is left out whole.
    if (usado + (usado ? 1 : 0) + largo + 1 > tamano)
        return;
    if (usado)
        destino[usado] = ',';
    memcpy(destino + usado + (usado ? 1 : 0), medida, largo);
    destino[usado + (usado ? 1 : 0) + largo] = '\0';
}

// tamano must be at least 1 for the terminator. All the different names joined take 79 characters,
// within the 96 bytes presentarse gives.
void armarTiene(const Sensor* sensores, uint8_t cuantos, char* destino, uint8_t tamano) {
    destino[0] = '\0';
    for (uint8_t i = 0; i < cuantos; ++i) {
        const char* medidas = medidasDe(sensores[i].tipo);
        while (*medidas) {
            const char* coma = strchr(medidas, ',');
            const uint8_t largo = (uint8_t)(coma ? coma - medidas : (long)strlen(medidas));
            agregar(destino, tamano, medidas, largo);
            medidas += largo + (coma ? 1 : 0);
        }
    }
    agregar(destino, tamano, "led", 3);
}
