// El programa de Mi Quimbal para las placas de sensores: habla por el puerto USB a 115200
// baudios con líneas "clave:valor". Se presenta con "soy" y "tiene", manda sus medidas varias
// veces por segundo, guarda en la EEPROM la configuración que le manda el programa
// ("configurar") y obedece "led" y "parar".

#include "eleccion.h"
#include "patas.h"
#include "sensores.h"

#include <avr/eeprom.h>
#include <avr/interrupt.h>
#include <avr/io.h>
#include <stdlib.h>
#include <string.h>
#include <util/atomic.h>

#if defined(__AVR_ATmega2560__)
#define NOMBRE "Placa Mi Quimbal (Mega)"
#else
#define NOMBRE "Placa Mi Quimbal"
#endif

#define LINEA_MAXIMA 200
#define CADA_MEDIDA 250u      // ms entre tandas de medidas
#define CADA_LATIDO 1000u     // sin nada que mandar, para que el programa sepa que sigue ahí (calla a los 4 s)
#define CADA_DHT 2000u        // el DHT22 no acepta lecturas más seguidas
#define PEDIDO_DHT 20u        // lo que se baja la línea para pedirle una lectura
#define CADA_AGUA 1000u       // la sonda tarda 750 ms en medir
#define ANTIRREBOTE 20u
#define FALLOS_PARA_OLVIDAR 3 // lecturas seguidas que fallan hasta que la medida sale vacía

// La EEPROM: dos letras que dicen que lo que sigue es de Mi Quimbal, el largo y el texto.
#define MARCA_0 'M'
#define MARCA_1 'Q'

// ---- Reloj de milisegundos (Timer0) ----

static volatile uint32_t milisegundos;

ISR(TIMER0_COMPA_vect) {
    ++milisegundos;
}

static uint32_t ahora(void) {
    uint32_t copia;
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE) { copia = milisegundos; }
    return copia;
}

static void empezarReloj(void) {
    TCCR0A = (1 << WGM01);               // cuenta hasta OCR0A
    TCCR0B = (1 << CS01) | (1 << CS00);  // 16 MHz / 64
    OCR0A = 249;                         // 250 cuentas: 1 ms
    TIMSK0 = (1 << OCIE0A);
}

// ---- Puerto serie ----

#define RECEPCION 128
static volatile uint8_t recibidos[RECEPCION];
static volatile uint8_t entra;
static uint8_t sale;

// El 328P tiene un solo puerto serie y su vector no lleva número.
#if defined(USART0_RX_vect)
ISR(USART0_RX_vect) {
#else
ISR(USART_RX_vect) {
#endif
    const uint8_t byte = UDR0;
    const uint8_t siguiente = (uint8_t)((entra + 1) % RECEPCION);
    if (siguiente != sale) {
        recibidos[entra] = byte;
        entra = siguiente;
    }
}

static void empezarPuerto(void) {
    // A 115200 con doble velocidad el error es del 2 %, como en las placas Arduino.
    UCSR0A = (1 << U2X0);
    UBRR0 = 16;
    UCSR0B = (1 << RXEN0) | (1 << TXEN0) | (1 << RXCIE0);
    UCSR0C = (1 << UCSZ01) | (1 << UCSZ00);
}

static int16_t recibir(void) {
    if (sale == entra)
        return -1;
    const uint8_t byte = recibidos[sale];
    sale = (uint8_t)((sale + 1) % RECEPCION);
    return byte;
}

static void escribirByte(uint8_t byte) {
    while (!(UCSR0A & (1 << UDRE0))) {
    }
    UDR0 = byte;
}

static void escribirTexto(const char* texto) {
    while (*texto)
        escribirByte((uint8_t)*texto++);
}

static uint32_t ultimoEnvio;

static void mandar(const char* clave, const char* valor) {
    ultimoEnvio = ahora();
    escribirTexto(clave);
    escribirByte(':');
    escribirTexto(valor);
    escribirByte('\n');
}

static void mandarNumero(const char* clave, int16_t numero) {
    char texto[8];
    itoa(numero, texto, 10);
    mandar(clave, texto);
}

static void mandarDecimas(const char* clave, int16_t decimas) {
    char texto[10];
    char* p = texto;
    if (decimas < 0) {
        *p++ = '-';
        decimas = (int16_t)-decimas;
    }
    itoa(decimas / 10, p, 10);
    p += strlen(p);
    *p++ = '.';
    *p++ = (char)('0' + decimas % 10);
    *p = '\0';
    mandar(clave, texto);
}

// ---- Sensores elegidos ----

typedef struct {
    int16_t temperatura;  // en décimas
    int16_t humedad;
    uint8_t hay;          // la última lectura que vale
    uint8_t fallos;       // lecturas fallidas seguidas
    uint8_t pedido;       // dht: la línea está baja esperando; agua: hay una conversión en marcha
    uint32_t desde;
    uint8_t estable;      // botón
    uint8_t leido;
} Estado;

static Sensor sensores[SENSORES_MAXIMOS];
static Estado estados[SENSORES_MAXIMOS];
static uint8_t cuantos;
static uint8_t ledLibre;

static void leerEeprom(char* texto) {
    texto[0] = '\0';
    if (eeprom_read_byte((const uint8_t*)0) != MARCA_0 || eeprom_read_byte((const uint8_t*)1) != MARCA_1)
        return;
    uint8_t largo = eeprom_read_byte((const uint8_t*)2);
    if (largo > LINEA_MAXIMA)
        largo = 0;
    eeprom_read_block(texto, (const void*)3, largo);
    texto[largo] = '\0';
}

static void guardarEeprom(const char* texto) {
    const uint8_t largo = (uint8_t)strlen(texto);
    eeprom_update_byte((uint8_t*)0, MARCA_0);
    eeprom_update_byte((uint8_t*)1, MARCA_1);
    eeprom_update_byte((uint8_t*)2, largo);
    eeprom_update_block(texto, (void*)3, largo);
}

static void presentarse(void) {
    char tiene[96];
    armarTiene(sensores, cuantos, tiene, sizeof tiene);
    mandar("soy", NOMBRE);
    mandar("tiene", tiene);
}

// Arranca de nuevo con la configuración guardada, sin reiniciar el chip.
static void arrancarSensores(void) {
    char texto[LINEA_MAXIMA + 1];
    leerEeprom(texto);
    for (uint8_t i = 0; i < cuantos; ++i) {
        pataEntrada(sensores[i].pata, 0);
        if (sensores[i].eco != SIN_PATA)
            pataEntrada(sensores[i].eco, 0);
    }
    cuantos = leerEleccion(texto, &kTablero, sensores);
    memset(estados, 0, sizeof estados);
    ledLibre = 1;
    const uint32_t t = ahora();
    for (uint8_t i = 0; i < cuantos; ++i) {
        Sensor* s = &sensores[i];
        if (s->pata == PATA_LED || s->eco == PATA_LED)
            ledLibre = 0;
        estados[i].desde = t;
        switch (s->tipo) {
        case SENSOR_BOTON:
            pataEntrada(s->pata, 1);
            estados[i].estable = 0;
            estados[i].leido = 0;
            break;
        case SENSOR_DISTANCIA:
            pataPoner(s->pata, 0);
            pataSalida(s->pata);
            pataEntrada(s->eco, 0);
            break;
        default:
            pataEntrada(s->pata, s->tipo == SENSOR_DHT11 || s->tipo == SENSOR_DHT22 || s->tipo == SENSOR_AGUA);
            break;
        }
    }
    if (ledLibre) {
        pataPoner(PATA_LED, 0);
        pataSalida(PATA_LED);
    }
}

// Un sensor desenchufado o roto no deja callada a la placa: su medida sale vacía.
static void anotar(Estado* e, uint8_t leyo) {
    if (leyo) {
        e->hay = 1;
        e->fallos = 0;
    } else if (e->fallos < FALLOS_PARA_OLVIDAR && ++e->fallos == FALLOS_PARA_OLVIDAR) {
        e->hay = 0;
    }
}

static uint8_t escalar(uint16_t valor, uint16_t tope) {
    const uint32_t escalado = ((uint32_t)valor * 100u + tope / 2) / tope;
    return escalado > 100 ? 100 : (uint8_t)escalado;
}

// Lo que se mide sin esperar: cada vuelta del bucle.
static void cuidarLentos(uint8_t i, uint32_t t) {
    Sensor* s = &sensores[i];
    Estado* e = &estados[i];
    if (s->tipo == SENSOR_DHT11 || s->tipo == SENSOR_DHT22) {
        if (!e->pedido && t - e->desde >= CADA_DHT) {
            dhtPedir(s->pata);
            e->pedido = 1;
            e->desde = t;
        } else if (e->pedido && t - e->desde >= PEDIDO_DHT) {
            anotar(e, dhtLeer(s->pata, s->tipo == SENSOR_DHT22, &e->temperatura, &e->humedad));
            e->pedido = 0;
        }
    } else if (s->tipo == SENSOR_AGUA && t - e->desde >= CADA_AGUA) {
        const uint8_t habia = e->pedido;
        const uint8_t leyo = habia && aguaLeer(s->pata, &e->temperatura);
        e->pedido = aguaConvertir(s->pata);
        // Una sonda que no contesta al pedido también cuenta como lectura fallida.
        if (habia || !e->pedido)
            anotar(e, leyo);
        e->desde = t;
    } else if (s->tipo == SENSOR_BOTON) {
        const uint8_t apretado = !pataLeer(s->pata);
        if (apretado != e->leido) {
            e->leido = apretado;
            e->desde = t;
        } else if (apretado != e->estable && t - e->desde >= ANTIRREBOTE) {
            e->estable = apretado;
            mandarNumero("boton", apretado);
        }
    }
}

static void mandarMedida(uint8_t i) {
    Sensor* s = &sensores[i];
    Estado* e = &estados[i];
    switch (s->tipo) {
    case SENSOR_DHT11:
    case SENSOR_DHT22:
        if (e->hay) {
            mandarDecimas("temperatura", e->temperatura);
            mandarDecimas("humedad", e->humedad);
        } else {
            mandar("temperatura", "");
            mandar("humedad", "");
        }
        break;
    case SENSOR_AGUA:
        if (e->hay)
            mandarDecimas("temperatura_agua", e->temperatura);
        else
            mandar("temperatura_agua", "");
        break;
    case SENSOR_LUZ:
        mandarNumero("luz", escalar(leerAnalogico(canalDe(s->pata)), 1023));
        break;
    case SENSOR_SONIDO:
        mandarNumero("sonido", escalar(amplitud(canalDe(s->pata), 20), 512));
        break;
    case SENSOR_LM35:
        // 10 mV por grado con 5 V de referencia.
        mandarDecimas("temperatura", (int16_t)(((uint32_t)leerAnalogico(canalDe(s->pata)) * 5000u + 511) / 1023));
        break;
    case SENSOR_INCLINACION:
        mandarNumero("inclinacion", escalar(leerAnalogico(canalDe(s->pata)), 1023));
        break;
    case SENSOR_DISTANCIA:
        mandarNumero("distancia", distancia(s->pata, s->eco, 100));
        break;
    case SENSOR_BOTON:
        mandarNumero("boton", e->estable);
        break;
    }
}

// ---- Mensajes del programa ----

static char linea[LINEA_MAXIMA + 1];
static uint8_t largoLinea;
static uint8_t lineaRota;

static char* recortar(char* texto) {
    while (*texto == ' ' || *texto == '\t' || *texto == '\r')
        ++texto;
    char* fin = texto + strlen(texto);
    while (fin > texto && (fin[-1] == ' ' || fin[-1] == '\t' || fin[-1] == '\r'))
        *--fin = '\0';
    return texto;
}

static void atender(char* texto) {
    char* dos = strchr(texto, ':');
    if (!dos || dos == texto)
        return;
    *dos = '\0';
    const char* clave = recortar(texto);
    char* valor = recortar(dos + 1);
    if (strcmp(clave, "hola") == 0) {
        presentarse();
    } else if (strcmp(clave, "configurar") == 0) {
        guardarEeprom(valor);
        mandar("configurado", "1");
        arrancarSensores();
        presentarse();
    } else if (strcmp(clave, "led") == 0) {
        if (ledLibre)
            pataPoner(PATA_LED, strcmp(valor, "1") == 0);
    } else if (strcmp(clave, "parar") == 0) {
        if (ledLibre)
            pataPoner(PATA_LED, 0);
    }
}

static void leerPuerto(void) {
    int16_t byte;
    while ((byte = recibir()) >= 0) {
        if (byte == '\n') {
            linea[largoLinea] = '\0';
            if (!lineaRota)
                atender(linea);
            largoLinea = 0;
            lineaRota = 0;
        } else if (largoLinea < LINEA_MAXIMA) {
            linea[largoLinea++] = (char)byte;
        } else {
            lineaRota = 1;  // una línea demasiado larga se tira entera
        }
    }
}

int main(void) {
    empezarReloj();
    empezarPuerto();
    sensoresEmpezar();
    sei();
    arrancarSensores();
    presentarse();
    uint32_t ultimaTanda = ahora();
    for (;;) {
        leerPuerto();
        const uint32_t t = ahora();
        for (uint8_t i = 0; i < cuantos; ++i)
            cuidarLentos(i, t);
        if (t - ultimaTanda >= CADA_MEDIDA) {
            ultimaTanda = t;
            for (uint8_t i = 0; i < cuantos; ++i) {
                mandarMedida(i);
                leerPuerto();
            }
        }
        // Con la hora de ahora: la tanda de recién pudo mandar después de `t`.
        if (ahora() - ultimoEnvio >= CADA_LATIDO)
            mandar("latido", "1");
    }
}
