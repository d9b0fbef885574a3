#pragma once

// Cómo se lee cada sensor. Las esperas cortas se miden con el Timer1 (medio microsegundo por
// cuenta) con las interrupciones prendidas, así la recepción por el puerto no pierde bytes.

#include <stdint.h>

void sensoresEmpezar(void);

// 0 a 1023.
uint16_t leerAnalogico(uint8_t canal);
// Pico a pico durante `ms` milisegundos: lo fuerte que suena un micrófono.
uint16_t amplitud(uint8_t canal, uint8_t ms);

// DHT11 y DHT22: se pide bajando la línea y se lee unos 20 ms después.
void dhtPedir(uint8_t pata);
uint8_t dhtLeer(uint8_t pata, uint8_t esDht22, int16_t* decimasTemperatura, int16_t* decimasHumedad);

// DS18B20: se pide una conversión y se lee 750 ms o más después.
uint8_t aguaConvertir(uint8_t pata);
uint8_t aguaLeer(uint8_t pata, int16_t* decimas);

// HC-SR04: centímetros, hasta `tope` (también cuando no hay eco).
uint8_t distancia(uint8_t disparo, uint8_t eco, uint8_t tope);
