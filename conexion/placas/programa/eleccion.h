#pragma once

// Qué sensores tiene la placa, leído del texto de configuración ("dht11@4,luz@A0,distancia@7/8").
// No toca el hardware: también se compila en la computadora para probarlo.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    SENSOR_DHT11,
    SENSOR_DHT22,
    SENSOR_AGUA,
    SENSOR_LUZ,
    SENSOR_SONIDO,
    SENSOR_LM35,
    SENSOR_INCLINACION,
    SENSOR_DISTANCIA,
    SENSOR_BOTON,
    TIPOS_DE_SENSOR
};

#define SENSORES_MAXIMOS 8
#define SIN_PATA 0xFF

typedef struct {
    uint8_t tipo;
    uint8_t pata;  // número de Arduino: A0 es la primera después de las digitales
    uint8_t eco;   // la segunda pata de la distancia; SIN_PATA en los demás
} Sensor;

// Cuántas patas tiene la placa: las digitales (0 a digitales-1) y después las analógicas.
typedef struct {
    uint8_t digitales;
    uint8_t analogicas;
} Tablero;

// Deja en `sensores` los que entiende, en orden: tipo conocido, patas que existen (nunca 0 ni 1,
// que son las del puerto), analógica para los que miden en una analógica, y ninguna pata
// repetida. Devuelve cuántos quedaron.
uint8_t leerEleccion(const char* texto, const Tablero* tablero, Sensor* sensores);

// Las medidas que manda cada tipo, separadas por ",".
const char* medidasDe(uint8_t tipo);

// "temperatura,humedad,luz,led": las medidas de los sensores sin repetir y la luz de la placa.
void armarTiene(const Sensor* sensores, uint8_t cuantos, char* destino, uint8_t tamano);

#ifdef __cplusplus
}
#endif
