// Una placa de sensores simulada para las pruebas: corre el programa de Mi Quimbal (el .hex de
// verdad) en simavr, a la velocidad del reloj, con su puerto serie detrás de una pseudoterminal
// y con sensores de mentira en sus patas y en su conversor.
//
//   simulador_de_placa [--rapido] CHIP PROGRAMA.hex
//
// Con --rapido no espera al reloj: corre lo más rápido que puede (las horas de la salida siguen
// siendo las de la placa).
// Escribe en la salida "terminal:RUTA" y después, por cada línea que manda la placa,
// "MS <línea>" con los milisegundos de la placa. Lee órdenes de la entrada, una por línea:
//   adc CANAL MV [MV2]          tensión en A<CANAL>; con MV2 alterna en cada conversión
//   boton PATA 0|1              1: apretado (la pata va a masa)
//   dht PATA 11|22 TEMP HUM     un DHT vivo (décimas de grado y de %)
//   agua PATA TEMP              una sonda DS18B20 viva (décimas de grado)
//   muerto PATA                 nada en esa pata: la línea queda alta
//   distancia DISPARO ECO CM    un HC-SR04
//   reiniciar                   como el botón de reset (la EEPROM queda)
//   escrituras                  contesta "escrituras N": las veces que se grabó la EEPROM
//   eeprom                      contesta "eeprom" y los primeros 64 bytes en hexadecimal

#define _GNU_SOURCE
#include <avr_adc.h>
#include <avr_eeprom.h>
#include <avr_ioport.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_hex.h>
#include <sim_io.h>
#include <sim_irq.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// ---- Las patas de Arduino de cada chip: letra del puerto y bit ----

typedef struct {
    char puerto;
    uint8_t bit;
} Pata;

static const Pata k328p[] = {
    {'D', 0}, {'D', 1}, {'D', 2}, {'D', 3}, {'D', 4}, {'D', 5}, {'D', 6}, {'D', 7}, {'B', 0}, {'B', 1},
    {'B', 2}, {'B', 3}, {'B', 4}, {'B', 5}, {'C', 0}, {'C', 1}, {'C', 2}, {'C', 3}, {'C', 4}, {'C', 5},
};

static const Pata k2560[] = {
    {'E', 0}, {'E', 1}, {'E', 4}, {'E', 5}, {'G', 5}, {'E', 3}, {'H', 3}, {'H', 4}, {'H', 5}, {'H', 6},
    {'B', 4}, {'B', 5}, {'B', 6}, {'B', 7}, {'J', 1}, {'J', 0}, {'H', 1}, {'H', 0}, {'D', 3}, {'D', 2},
    {'D', 1}, {'D', 0}, {'A', 0}, {'A', 1}, {'A', 2}, {'A', 3}, {'A', 4}, {'A', 5}, {'A', 6}, {'A', 7},
    {'C', 7}, {'C', 6}, {'C', 5}, {'C', 4}, {'C', 3}, {'C', 2}, {'C', 1}, {'C', 0}, {'D', 7}, {'G', 2},
    {'G', 1}, {'G', 0}, {'L', 7}, {'L', 6}, {'L', 5}, {'L', 4}, {'L', 3}, {'L', 2}, {'L', 1}, {'L', 0},
    {'B', 3}, {'B', 2}, {'B', 1}, {'B', 0}, {'F', 0}, {'F', 1}, {'F', 2}, {'F', 3}, {'F', 4}, {'F', 5},
    {'F', 6}, {'F', 7}, {'K', 0}, {'K', 1}, {'K', 2}, {'K', 3}, {'K', 4}, {'K', 5}, {'K', 6}, {'K', 7},
};

// PINx, DDRx y PORTx de cada puerto en el espacio de datos.
typedef struct {
    char letra;
    uint16_t pin;
} Puerto;

static const Puerto kPuertos328p[] = {{'B', 0x23}, {'C', 0x26}, {'D', 0x29}};
static const Puerto kPuertos2560[] = {{'A', 0x20}, {'B', 0x23}, {'C', 0x26}, {'D', 0x29}, {'E', 0x2C},
                                      {'F', 0x2F}, {'G', 0x32}, {'H', 0x100}, {'J', 0x103}, {'K', 0x106},
                                      {'L', 0x109}};

static avr_t* avr;
static const Pata* patas;
static int cuantasPatas;
static const Puerto* puertos;
static int cuantosPuertos;

static uint64_t microsegundos(void) {
    return avr->cycle / (avr->frequency / 1000000);
}

static avr_cycle_count_t ciclosDe(uint64_t us) {
    return (avr_cycle_count_t)us * (avr->frequency / 1000000);
}

// ---- Las líneas con algo enchufado ----

enum { NADA, MUERTO, BOTON, DHT, AGUA, ECO, DISPARO };

typedef struct {
    int tipo;
    uint8_t pata;
    // lo que el programa hace con la pata: la baja (salida en 0) o no
    int bajada;
    avr_cycle_count_t desde;  // cuándo empezó a bajarla
    // botón
    int apretado;
    // DHT: respuesta que empieza en `inicio`; los bordes, en µs desde ahí
    int dht22;
    int temperatura, humedad;
    int respondiendo;
    avr_cycle_count_t inicio;
    uint16_t bordes[90];
    int cuantosBordes;
    // DS18B20
    avr_cycle_count_t presenciaDesde, presenciaHasta, bajaHasta;
    int modo;  // 0 nada, 1 comando de ROM, 2 comando de función, 3 mandando la memoria
    uint8_t byte, bits;
    uint8_t memoria[9];
    int enviado;
    // HC-SR04
    int centimetros;
    int eco;  // en el disparo: la pata del eco
    avr_cycle_count_t ecoDesde, ecoHasta;
} Linea;

static Linea lineas[80];

static Linea* lineaDe(char letra, uint8_t bit) {
    for (int i = 0; i < cuantasPatas; ++i) {
        if (patas[i].puerto == letra && patas[i].bit == bit && lineas[i].tipo != NADA)
            return &lineas[i];
    }
    return NULL;
}

static void armarDht(Linea* l) {
    uint8_t d[5];
    if (l->dht22) {
        const int t = l->temperatura < 0 ? (-l->temperatura) | 0x8000 : l->temperatura;
        d[0] = (uint8_t)(l->humedad >> 8);
        d[1] = (uint8_t)l->humedad;
        d[2] = (uint8_t)(t >> 8);
        d[3] = (uint8_t)t;
    } else {
        d[0] = (uint8_t)(l->humedad / 10);
        d[1] = 0;
        d[2] = (uint8_t)(l->temperatura / 10);
        d[3] = (uint8_t)(l->temperatura % 10);
    }
    d[4] = (uint8_t)(d[0] + d[1] + d[2] + d[3]);
    // Bajo 80, alto 80; cada bit: bajo 50 y alto 26 (un 0) o 70 (un 1); al final bajo 50.
    uint16_t t = 0;
    int n = 0;
    l->bordes[n++] = t;
    t += 80;
    l->bordes[n++] = t;
    t += 80;
    for (int i = 0; i < 40; ++i) {
        l->bordes[n++] = t;
        t += 50;
        l->bordes[n++] = t;
        t += (d[i / 8] >> (7 - i % 8)) & 1 ? 70 : 26;
    }
    l->bordes[n++] = t;
    t += 50;
    l->bordes[n++] = t;
    l->cuantosBordes = n;
}

static uint8_t crc8(const uint8_t* datos, int largo) {
    uint8_t crc = 0;
    for (int i = 0; i < largo; ++i) {
        uint8_t b = datos[i];
        for (int j = 0; j < 8; ++j, b >>= 1)
            crc = ((crc ^ b) & 1) ? (uint8_t)((crc >> 1) ^ 0x8C) : (uint8_t)(crc >> 1);
    }
    return crc;
}

static void armarAgua(Linea* l) {
    const int16_t crudo = (int16_t)(l->temperatura * 16 / 10);
    const uint8_t m[8] = {(uint8_t)crudo, (uint8_t)(crudo >> 8), 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10};
    memcpy(l->memoria, m, 8);
    l->memoria[8] = crc8(m, 8);
}

// El nivel de la línea cuando el programa no la maneja.
static int nivel(Linea* l, avr_cycle_count_t ahora) {
    switch (l->tipo) {
    case BOTON:
        return !l->apretado;
    case DHT:
        if (l->respondiendo && ahora >= l->inicio) {
            const uint64_t us = (ahora - l->inicio) / (avr->frequency / 1000000);
            int borde = 0;
            while (borde < l->cuantosBordes && l->bordes[borde] <= us)
                ++borde;
            if (borde >= l->cuantosBordes) {
                l->respondiendo = 0;
                return 1;
            }
            return borde == 0 ? 1 : (borde % 2 == 0);  // el primer borde baja la línea
        }
        return 1;
    case AGUA:
        if (ahora >= l->presenciaDesde && ahora < l->presenciaHasta)
            return 0;
        return ahora >= l->bajaHasta;
    case ECO:
        for (int i = 0; i < cuantasPatas; ++i) {
            if (lineas[i].tipo == DISPARO && lineas[i].eco == l->pata)
                return ahora >= lineas[i].ecoDesde && ahora < lineas[i].ecoHasta;
        }
        return 0;
    default:
        return 1;
    }
}

// El programa bajó o soltó una línea (o subió el disparo).
static void cambio(Linea* l, int bajada, int alta, avr_cycle_count_t ahora) {
    if (l->tipo == DISPARO) {
        // El eco sube un rato después de que el disparo termina, y dura 58 µs por centímetro.
        if (!alta && l->bajada == 0) {
            l->ecoDesde = ahora + ciclosDe(200);
            l->ecoHasta = l->ecoDesde + ciclosDe((uint64_t)l->centimetros * 58);
        }
        l->bajada = !alta;
        return;
    }
    if (bajada == l->bajada)
        return;
    l->bajada = bajada;
    if (bajada) {
        l->desde = ahora;
        if (l->tipo == AGUA && l->modo == 3) {
            const int bit = (l->memoria[l->enviado / 8] >> (l->enviado % 8)) & 1;
            l->bajaHasta = bit ? 0 : ahora + ciclosDe(30);
            if (++l->enviado == 72)
                l->modo = 0;
        }
        return;
    }
    const uint64_t duro = (ahora - l->desde) / (avr->frequency / 1000000);
    if (l->tipo == DHT && duro >= 1000) {
        armarDht(l);
        l->inicio = ahora + ciclosDe(30);
        l->respondiendo = 1;
    } else if (l->tipo == AGUA) {
        if (duro >= 400) {
            l->presenciaDesde = ahora + ciclosDe(30);
            l->presenciaHasta = ahora + ciclosDe(150);
            l->modo = 1;
            l->byte = l->bits = 0;
        } else if (l->modo == 1 || l->modo == 2) {
            l->byte = (uint8_t)((l->byte >> 1) | (duro < 15 ? 0x80 : 0));
            if (++l->bits == 8) {
                if (l->modo == 1) {
                    l->modo = l->byte == 0xCC ? 2 : 0;
                } else if (l->byte == 0xBE) {
                    armarAgua(l);
                    l->modo = 3;
                    l->enviado = 0;
                } else {
                    l->modo = 0;
                }
                l->byte = l->bits = 0;
            }
        }
    }
}

// Se escribió DDRx o PORTx de un puerto: se mira qué hace el programa con cada línea.
static void escribieron(struct avr_irq_t* irq, uint32_t valor, void* param) {
    (void)irq;
    (void)valor;
    const Puerto* p = (const Puerto*)param;
    const uint8_t ddr = avr->data[p->pin + 1];
    const uint8_t port = avr->data[p->pin + 2];
    for (uint8_t bit = 0; bit < 8; ++bit) {
        Linea* l = lineaDe(p->letra, bit);
        if (!l)
            continue;
        const int salida = (ddr >> bit) & 1;
        const int alta = (port >> bit) & 1;
        cambio(l, salida && !alta, salida && alta, avr->cycle);
    }
}

// Lo que lee el programa en PINx: lo suyo en las salidas y el nivel de cada línea en las entradas.
static uint8_t leyeron(struct avr_t* a, avr_io_addr_t direccion, void* param) {
    const Puerto* p = (const Puerto*)param;
    const uint8_t ddr = a->data[p->pin + 1];
    const uint8_t port = a->data[p->pin + 2];
    uint8_t v = (uint8_t)((port & ddr) | (port & ~ddr));  // sin nada enchufado, la resistencia interna
    for (uint8_t bit = 0; bit < 8; ++bit) {
        Linea* l = lineaDe(p->letra, bit);
        const uint8_t m = (uint8_t)(1u << bit);
        if (!l || (ddr & m))
            continue;
        v = (uint8_t)(nivel(l, a->cycle) ? v | m : v & ~m);
    }
    a->data[direccion] = v;
    return v;
}

// ---- El conversor ----

static uint32_t milivoltios[16];
static uint32_t otros[16];
static int vaiven[16];

static void convierte(struct avr_irq_t* irq, uint32_t valor, void* param) {
    (void)irq;
    (void)param;
    union {
        avr_adc_mux_t mux;
        uint32_t v;
    } e = {.v = valor};
    if (e.mux.kind != ADC_MUX_SINGLE || e.mux.src >= 16)
        return;
    const int c = e.mux.src;
    uint32_t mv = milivoltios[c];
    if (vaiven[c]) {
        static int vuelta;
        mv = (vuelta++ & 1) ? otros[c] : milivoltios[c];
    }
    avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_ADC_GETIRQ, ADC_IRQ_ADC0 + c), mv);
}

// ---- El puerto serie ----

static int maestro = -1;
static char salida[512];
static int largoSalida;
static unsigned escrituras;
static uint8_t entrada[4096];
static int entra, sale;

static void byteDeLaPlaca(struct avr_irq_t* irq, uint32_t valor, void* param) {
    (void)irq;
    (void)param;
    const uint8_t b = (uint8_t)valor;
    if (write(maestro, &b, 1) < 0 && errno != EAGAIN) {
        // nadie del otro lado: se pierde, como en un cable sin nada
    }
    if (b == '\n') {
        salida[largoSalida] = '\0';
        printf("%llu %s\n", (unsigned long long)(microsegundos() / 1000), salida);
        fflush(stdout);
        largoSalida = 0;
    } else if (largoSalida < (int)sizeof salida - 1) {
        salida[largoSalida++] = (char)b;
    }
}

// Un byte hacia la placa cada 100 µs, algo más lento que 115200 baudios.
static avr_cycle_count_t darByte(struct avr_t* a, avr_cycle_count_t cuando, void* param) {
    (void)param;
    if (sale != entra) {
        avr_raise_irq(avr_io_getirq(a, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT), entrada[sale]);
        sale = (sale + 1) % (int)sizeof entrada;
    }
    return cuando + ciclosDe(100);
}

static void grabaron(struct avr_irq_t* irq, uint32_t valor, void* param) {
    (void)irq;
    (void)param;
    if (valor & 0x02)  // EEPE
        ++escrituras;
}

// ---- Órdenes de la prueba ----

static int pataPedida(const char* texto) {
    const int n = atoi(texto);
    return n >= 0 && n < cuantasPatas ? n : -1;
}

static void orden(char* texto) {
    char que[16] = "";
    int a = 0, b = 0, c = 0, d = 0;
    const int n = sscanf(texto, "%15s %d %d %d %d", que, &a, &b, &c, &d);
    if (n < 1)
        return;
    if (strcmp(que, "adc") == 0 && n >= 3 && a >= 0 && a < 16) {
        milivoltios[a] = (uint32_t)b;
        otros[a] = (uint32_t)c;
        vaiven[a] = n >= 4;
    } else if (strcmp(que, "reiniciar") == 0) {
        avr_reset(avr);  // también borra los relojes de simavr
        avr_cycle_timer_register(avr, ciclosDe(100), darByte, NULL);
    } else if (strcmp(que, "escrituras") == 0) {
        printf("escrituras %u\n", escrituras);
    } else if (strcmp(que, "eeprom") == 0) {
        uint8_t copia[64] = {0};
        avr_eeprom_desc_t ee = {.ee = copia, .offset = 0, .size = 64};
        avr_ioctl(avr, AVR_IOCTL_EEPROM_GET, &ee);
        printf("eeprom ");
        for (int i = 0; i < 64; ++i)
            printf("%02x", ee.ee[i]);
        printf("\n");
    } else if (n >= 2 && pataPedida(texto + strlen(que)) >= 0) {
        Linea* l = &lineas[a];
        memset(l, 0, sizeof *l);
        l->pata = (uint8_t)a;
        if (strcmp(que, "boton") == 0) {
            l->tipo = BOTON;
            l->apretado = b;
        } else if (strcmp(que, "dht") == 0) {
            l->tipo = DHT;
            l->dht22 = b == 22;
            l->temperatura = c;
            l->humedad = d;
        } else if (strcmp(que, "agua") == 0) {
            l->tipo = AGUA;
            l->temperatura = b;
        } else if (strcmp(que, "muerto") == 0) {
            l->tipo = MUERTO;
        } else if (strcmp(que, "distancia") == 0 && b >= 0 && b < cuantasPatas) {
            l->tipo = DISPARO;
            l->bajada = 1;
            l->eco = b;
            l->centimetros = c;
            memset(&lineas[b], 0, sizeof lineas[b]);
            lineas[b].tipo = ECO;
            lineas[b].pata = (uint8_t)b;
        }
    }
    fflush(stdout);
}

static void leerOrdenes(void) {
    static char linea[256];
    static int largo;
    char buffer[256];
    const ssize_t leidos = read(0, buffer, sizeof buffer);
    if (leidos == 0)
        exit(0);  // la prueba terminó
    for (ssize_t i = 0; i < leidos; ++i) {
        if (buffer[i] == '\n') {
            linea[largo] = '\0';
            orden(linea);
            largo = 0;
        } else if (largo < (int)sizeof linea - 1) {
            linea[largo++] = buffer[i];
        }
    }
}

static void leerTerminal(void) {
    uint8_t buffer[256];
    const ssize_t leidos = read(maestro, buffer, sizeof buffer);
    for (ssize_t i = 0; i < leidos; ++i) {
        const int siguiente = (entra + 1) % (int)sizeof entrada;
        if (siguiente == sale)
            break;
        entrada[entra] = buffer[i];
        entra = siguiente;
    }
}

static uint64_t relojDeVerdad(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

int main(int argc, char** argv) {
    const int rapido = argc == 4 && strcmp(argv[1], "--rapido") == 0;
    if (rapido) {
        --argc;
        ++argv;
    }
    if (argc != 3) {
        fprintf(stderr, "uso: simulador_de_placa [--rapido] CHIP PROGRAMA.hex\n");
        return 2;
    }
    avr_global_logger_set(NULL);
    avr = avr_make_mcu_by_name(argv[1]);
    if (!avr) {
        fprintf(stderr, "simavr no conoce %s\n", argv[1]);
        return 2;
    }
    avr_init(avr);
    avr->log = LOG_NONE;
    avr->frequency = 16000000;
    avr->vcc = avr->avcc = avr->aref = 5000;
    const int mega = strcmp(argv[1], "atmega2560") == 0;
    patas = mega ? k2560 : k328p;
    cuantasPatas = mega ? (int)(sizeof k2560 / sizeof k2560[0]) : (int)(sizeof k328p / sizeof k328p[0]);
    puertos = mega ? kPuertos2560 : kPuertos328p;
    cuantosPuertos = mega ? (int)(sizeof kPuertos2560 / sizeof kPuertos2560[0])
                          : (int)(sizeof kPuertos328p / sizeof kPuertos328p[0]);

    ihex_chunk_p trozos = NULL;
    const int cuantos = read_ihex_chunks(argv[2], &trozos);
    if (cuantos <= 0) {
        fprintf(stderr, "no se pudo leer %s\n", argv[2]);
        return 2;
    }
    for (int i = 0; i < cuantos; ++i)
        avr_loadcode(avr, trozos[i].data, trozos[i].size, trozos[i].baseaddr);
    avr->pc = 0;
    avr->codeend = avr->flashend;

    for (int i = 0; i < cuantosPuertos; ++i) {
        const Puerto* p = &puertos[i];
        // La lectura de PINx es nuestra: simavr no deja registrar otra encima de la suya.
        avr->io[AVR_DATA_TO_IO(p->pin)].r.c = NULL;
        avr->io[AVR_DATA_TO_IO(p->pin)].r.param = NULL;
        avr_register_io_read(avr, p->pin, leyeron, (void*)p);
        avr_irq_register_notify(avr_iomem_getirq(avr, p->pin + 1, NULL, AVR_IOMEM_IRQ_ALL), escribieron, (void*)p);
        avr_irq_register_notify(avr_iomem_getirq(avr, p->pin + 2, NULL, AVR_IOMEM_IRQ_ALL), escribieron, (void*)p);
    }
    avr_irq_register_notify(avr_iomem_getirq(avr, 0x3F, NULL, AVR_IOMEM_IRQ_ALL), grabaron, NULL);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_ADC_GETIRQ, ADC_IRQ_OUT_TRIGGER), convierte, NULL);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), byteDeLaPlaca, NULL);
    // Sin esto simavr hace de eco en la consola lo que manda el puerto.
    uint32_t flags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_cycle_timer_register(avr, ciclosDe(100), darByte, NULL);

    int esclavo = -1;
    char ruta[256];
    if (openpty(&maestro, &esclavo, ruta, NULL, NULL) != 0) {
        perror("openpty");
        return 2;
    }
    // Sin eco ni cambios de línea: la pseudoterminal es un cable.
    struct termios crudo;
    tcgetattr(esclavo, &crudo);
    cfmakeraw(&crudo);
    tcsetattr(esclavo, TCSANOW, &crudo);
    fcntl(maestro, F_SETFL, fcntl(maestro, F_GETFL) | O_NONBLOCK);
    fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    printf("terminal:%s\n", ruta);
    fflush(stdout);

    // A la velocidad del reloj: la prueba cuenta el tiempo como el programa de verdad.
    const uint64_t empezo = relojDeVerdad();
    for (;;) {
        const avr_cycle_count_t hasta = avr->cycle + ciclosDe(1000);
        while (avr->cycle < hasta) {
            const int estado = avr_run(avr);
            if (estado == cpu_Done || estado == cpu_Crashed) {
                fprintf(stderr, "la placa se detuvo (%d)\n", estado);
                return 1;
            }
        }
        struct pollfd mirar[2] = {{.fd = 0, .events = POLLIN}, {.fd = maestro, .events = POLLIN}};
        if (poll(mirar, 2, 0) > 0) {
            if (mirar[0].revents & (POLLIN | POLLHUP))
                leerOrdenes();
            if (mirar[1].revents & POLLIN)
                leerTerminal();
        }
        const uint64_t simulado = microsegundos();
        const uint64_t real = relojDeVerdad() - empezo;
        if (!rapido && simulado > real + 1000)
            usleep((useconds_t)(simulado - real));
    }
}
