#include "sonidos.h"

using namespace sintesis;

namespace {

// Cierra una nota en sus últimos milisegundos: el paso a la siguiente no chasquea.
double cierre(double local, double largo, double fundido = 0.008) {
    return std::max(0.0, std::min(1.0, (largo - local) / fundido));
}

// Recorre la señal con la frecuencia que da `hz(t)`, llevando la fase para que los
// barridos no salten.
template <typename Frecuencia, typename Muestra>
Senal barrido(double segundos, Frecuencia hz, Muestra muestra) {
    Senal s(muestras(segundos));
    double fase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kFrecuencia;
        const double f = hz(t);
        fase += 2 * kPi * f / kFrecuencia;
        s[i] = muestra(t, fase, f);
    }
    return s;
}

// Moneda: dos notas agudas rápidas (si y mi), la segunda se apaga despacio.
Senal moneda() {
    auto s = barrido(0.39, [](double t) { return t < 0.075 ? 987.8 : 1318.5; },
                     [](double t, double fase, double f) {
                         const double env = t < 0.075 ? envolvente(t, 0.003, 1.0) * cierre(t, 0.075)
                                                      : envolvente(t - 0.075, 0.002, 0.11);
                         return cuadrada(fase, f, 3) * env;
                     });
    terminar(s, 0.8);
    return s;
}

// Salto: un tono que sube rápido, como un resorte.
Senal salto() {
    auto s = barrido(0.22, [](double t) { return 260 * std::pow(2.9, t / 0.22); },
                     [](double t, double fase, double f) {
                         return cuadrada(fase, f, 4) * envolvente(t, 0.006, 0.12);
                     });
    terminar(s, 0.75);
    return s;
}

// Golpe: un bombo grave que cae de tono más un chasquido de ruido apagado.
Senal golpe() {
    Ruido ruido(7);
    PasoBajo filtro;
    auto s = barrido(0.18, [](double t) { return 55 + 110 * std::exp(-t / 0.035); },
                     [&](double t, double fase, double) {
                         const double cuerpo = std::sin(fase) * envolvente(t, 0.002, 0.06);
                         const double chasquido = filtro.filtrar(ruido.siguiente(), 2200) * envolvente(t, 0.001, 0.02);
                         return cuerpo + 1.6 * chasquido;
                     });
    terminar(s, 0.85);
    return s;
}

// Ganar: arpegio de do mayor hacia arriba y la última nota larga con vibrato.
Senal ganar() {
    const double notas[] = {523.25, 659.25, 783.99};
    const double paso = 0.12;
    auto s = barrido(0.88,
                     [&](double t) {
                         const int n = int(t / paso);
                         return n < 3 ? notas[n] : 1046.5 * (1 + 0.006 * std::sin(2 * kPi * 6 * (t - 3 * paso)));
                     },
                     [&](double t, double fase, double f) {
                         const int n = std::min(3, int(t / paso));
                         const double local = t - n * paso;
                         const double env = n < 3 ? envolvente(local, 0.005, 0.3) * cierre(local, paso)
                                                  : envolvente(local, 0.01, 0.22);
                         return (cuadrada(fase, f, 3) + 0.35 * std::sin(2 * fase)) * env;
                     });
    terminar(s, 0.8);
    return s;
}

// Perder: tres notas que bajan y una última que se cae, como una trompeta triste.
Senal perder() {
    const double notas[] = {392.0, 370.0, 349.2};
    const double paso = 0.25;
    auto s = barrido(1.2,
                     [&](double t) {
                         const int n = int(t / paso);
                         if (n < 3)
                             return notas[n];
                         const double local = t - 3 * paso;
                         return 329.6 * std::pow(2.0, -local / 0.45 / 12) * (1 + 0.02 * std::sin(2 * kPi * 5.5 * local));
                     },
                     [&](double t, double fase, double f) {
                         const int n = std::min(3, int(t / paso));
                         const double local = t - n * paso;
                         const double env = n < 3 ? envolvente(local, 0.015, 0.4) * cierre(local, paso, 0.03)
                                                  : envolvente(local, 0.015, 0.25);
                         return (triangular(fase, f) + 0.3 * cuadrada(fase, f, 3)) * env;
                     });
    terminar(s, 0.8);
    return s;
}

// Disparo: un "piu" que baja de agudo a grave, con algo de ruido.
Senal disparo() {
    Ruido ruido(11);
    auto s = barrido(0.14, [](double t) { return 180 + 1300 * std::exp(-t / 0.03); },
                     [&](double t, double fase, double f) {
                         return (cuadrada(fase, f, 3) + 0.3 * ruido.siguiente()) * envolvente(t, 0.002, 0.045);
                     });
    terminar(s, 0.75);
    return s;
}

// Explosión: ruido que se va oscureciendo y un retumbo grave debajo.
Senal explosion() {
    Ruido ruido(23);
    PasoBajo filtro, segundo;
    auto s = barrido(0.8, [](double) { return 48.0; },
                     [&](double t, double fase, double) {
                         const double corte = 180 + 3200 * std::exp(-t / 0.12);
                         const double estruendo = segundo.filtrar(filtro.filtrar(ruido.siguiente(), corte), corte);
                         return (2.5 * estruendo + 0.5 * std::sin(fase)) * envolvente(t, 0.004, 0.22);
                     });
    terminar(s, 0.85);
    return s;
}

// Clic: un toque cortito y agudo.
Senal clic() {
    Ruido ruido(3);
    auto s = barrido(0.035, [](double) { return 1900.0; },
                     [&](double t, double fase, double) {
                         return (std::sin(fase) + 0.4 * ruido.siguiente()) * envolvente(t, 0.0005, 0.005);
                     });
    terminar(s, 0.7, 0.002);
    return s;
}

// Campana: parciales inarmónicos de campana que se apagan cada uno a su ritmo.
Senal campana() {
    const double razones[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    const double fuerzas[] = {1.0, 0.45, 0.35, 0.18, 0.08};
    const double apagados[] = {0.45, 0.3, 0.22, 0.12, 0.06};
    Senal s(muestras(0.9));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kFrecuencia;
        for (int p = 0; p < 5; ++p)
            s[i] += fuerzas[p] * std::sin(2 * kPi * 880.0 * razones[p] * t) * envolvente(t, 0.002, apagados[p]);
    }
    terminar(s, 0.8, 0.02);
    return s;
}

// Burbuja: un "blup" que sube de tono y se apaga redondo.
Senal burbuja() {
    auto s = barrido(0.14, [](double t) { return 350 * std::pow(3.6, t / 0.14); },
                     [](double t, double fase, double) {
                         const double forma = std::sin(kPi * t / 0.14);
                         return std::sin(fase) * forma * forma;
                     });
    terminar(s, 0.75);
    return s;
}

}  // namespace

std::vector<std::pair<std::string, Senal>> efectos() {
    return {{"moneda.wav", moneda()},   {"salto.wav", salto()},         {"golpe.wav", golpe()},
            {"ganar.wav", ganar()},     {"perder.wav", perder()},       {"disparo.wav", disparo()},
            {"explosion.wav", explosion()}, {"clic.wav", clic()},       {"campana.wav", campana()},
            {"burbuja.wav", burbuja()}};
}
