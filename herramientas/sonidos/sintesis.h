#pragma once

// Piezas de síntesis para los sonidos de los juegos de bloques: osciladores sin
// alias, envolventes, ruido con semilla fija (la salida tiene que ser siempre la misma)
// y el archivo WAV mono de 16 bits.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sintesis {

constexpr int kFrecuencia = 22050;
constexpr double kPi = 3.14159265358979323846;

using Senal = std::vector<double>;

inline int muestras(double segundos) { return int(std::llround(segundos * kFrecuencia)); }

inline double midiAHz(int nota) { return 440.0 * std::pow(2.0, (nota - 69) / 12.0); }

// Onda de armónicos impares (cuadrada suave) sumados hasta por debajo de Nyquist, para
// que no suene áspera a 22050 Hz. `armonicos` limita cuántos entran.
inline double cuadrada(double fase, double hz, int armonicos = 6) {
    double suma = 0;
    for (int k = 1, n = 0; n < armonicos && k * hz < kFrecuencia * 0.45; k += 2, ++n)
        suma += std::sin(fase * k) / k;
    return suma * 4 / kPi * 0.8;
}

inline double triangular(double fase, double hz) {
    double suma = 0;
    for (int k = 1, n = 0; n < 5 && k * hz < kFrecuencia * 0.45; k += 2, ++n)
        suma += ((n % 2) ? -1.0 : 1.0) * std::sin(fase * k) / double(k * k);
    return suma * 8 / (kPi * kPi);
}

// Ruido blanco determinista (xorshift32).
class Ruido {
public:
    explicit Ruido(uint32_t semilla) : estado_(semilla) {}
    double siguiente() {
        estado_ ^= estado_ << 13;
        estado_ ^= estado_ >> 17;
        estado_ ^= estado_ << 5;
        return (estado_ / 4294967295.0) * 2 - 1;
    }

private:
    uint32_t estado_;
};

// Filtro de paso bajo de un polo, con la frecuencia de corte que se le dé en cada muestra.
class PasoBajo {
public:
    double filtrar(double x, double corteHz) {
        const double a = 1 - std::exp(-2 * kPi * corteHz / kFrecuencia);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0;
};

// Subida lineal de `ataque` segundos y caída exponencial de constante `tau`.
inline double envolvente(double t, double ataque, double tau) {
    const double subida = ataque > 0 ? std::min(1.0, t / ataque) : 1.0;
    return subida * std::exp(-std::max(0.0, t - ataque) / tau);
}

// Lleva el pico a `pico` y apaga los últimos milisegundos, así no chasquea al cortar.
inline void terminar(Senal& s, double pico, double apagado = 0.004) {
    double mayor = 0;
    for (double x : s)
        mayor = std::max(mayor, std::fabs(x));
    if (mayor > 0)
        for (double& x : s)
            x *= pico / mayor;
    const int n = std::min<int>(int(s.size()), muestras(apagado));
    for (int i = 0; i < n; ++i)
        s[s.size() - 1 - i] *= double(i) / n;
}

inline void escribirPalabra(std::string& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(char((v >> (8 * i)) & 0xFF));
}

// WAV PCM mono, 16 bits, 22050 Hz.
inline std::string wav(const Senal& s) {
    std::string b;
    const uint32_t datos = uint32_t(s.size() * 2);
    b += "RIFF";
    escribirPalabra(b, 36 + datos, 4);
    b += "WAVEfmt ";
    escribirPalabra(b, 16, 4);
    escribirPalabra(b, 1, 2);  // PCM
    escribirPalabra(b, 1, 2);  // mono
    escribirPalabra(b, kFrecuencia, 4);
    escribirPalabra(b, kFrecuencia * 2, 4);
    escribirPalabra(b, 2, 2);
    escribirPalabra(b, 16, 2);
    b += "data";
    escribirPalabra(b, datos, 4);
    for (double x : s) {
        const long v = std::lround(std::max(-1.0, std::min(1.0, x)) * 32767);
        escribirPalabra(b, uint32_t(int16_t(v)) & 0xFFFF, 2);
    }
    return b;
}

}  // namespace sintesis
