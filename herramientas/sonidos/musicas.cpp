/*
 * Builds three looping pieces note by note and returns each with its file name. A tune creates a
 * Pieza, whose tempo fixes the buffer length, mixes notes and drums into that buffer at positions
 * given in beats, and finally scales the result to a peak. Melodies go through linea, which turns
 * a list of eighths into calls to nota. Snare and cymbal draw from one seeded noise generator per
 * piece, so the order of those calls is part of the result: swapping them changes the samples.
 */
#include "sonidos.h"

using namespace sintesis;

namespace {

// Una pieza de 16 pulsos que se repite sin costura: lo que suena pasado el final
// (la cola de una nota) se suma al principio, así el bucle empalma solo.
class Pieza {
public:
    // Sixteen beats set the length: at 120 beats per minute a beat lasts 0.5 s and the buffer
    // holds 8 s, or 176400 samples.
    explicit Pieza(double bpm) : pulso_(60.0 / bpm), s_(muestras(16 * 60.0 / bpm)) {}

    enum class Voz { Bajo, Melodia, Colchon, Campanita };

    // Start and length are in beats and the pitch is a MIDI number, where 69 is 440 Hz. The note
    // is computed for `cola` seconds beyond its length so that the release in envolventeDe has
    // room to fade.
    void nota(Voz voz, double pulso, double pulsos, int midi, double fuerza = 1.0) {
        const double f = midiAHz(midi);
        const double dura = pulsos * pulso_;
        const double cola = voz == Voz::Colchon ? 0.35 : 0.06;
        double fase = 0;
        for (int i = 0, n = muestras(dura + cola); i < n; ++i) {
            const double t = double(i) / kFrecuencia;
            // The phase grows without being wrapped to one turn, because muestraDe multiplies it
            // by 1.004 and 2.76 and a wrap would make those partials jump.
            fase += 2 * kPi * f / kFrecuencia;
            sumar(pulso, i, fuerza * muestraDe(voz, t, fase, f) * envolventeDe(voz, t, dura));
        }
    }

    void bombo(double pulso, double fuerza = 1.0) {
        double fase = 0;
        for (int i = 0, n = muestras(0.22); i < n; ++i) {
            const double t = double(i) / kFrecuencia;
            // The pitch falls from 148 Hz towards 48 Hz, passing about 85 Hz at 0.03 s. Since it
            // changes with each sample, the phase must be accumulated.
            fase += 2 * kPi * (48 + 100 * std::exp(-t / 0.03)) / kFrecuencia;
            sumar(pulso, i, fuerza * 0.9 * std::sin(fase) * envolvente(t, 0.002, 0.08));
        }
    }

    void caja(double pulso, double fuerza = 1.0) {
        PasoBajo grave;
        for (int i = 0, n = muestras(0.16); i < n; ++i) {
            const double t = double(i) / kFrecuencia;
            const double r = ruido_.siguiente();
            // Subtracting the low-passed noise from the noise itself leaves the part above the
            // cutoff.
            const double agudo = r - grave.filtrar(r, 1200);
            sumar(pulso, i, fuerza * (0.45 * agudo + 0.25 * std::sin(2 * kPi * 190 * t)) * envolvente(t, 0.001, 0.05));
        }
    }

    void platillo(double pulso, double fuerza = 1.0) {
        PasoBajo grave;
        for (int i = 0, n = muestras(0.06); i < n; ++i) {
            const double t = double(i) / kFrecuencia;
            const double r = ruido_.siguiente();
            sumar(pulso, i, fuerza * 0.18 * (r - grave.filtrar(r, 5000)) * envolvente(t, 0.0005, 0.015));
        }
    }

    double pulso() const { return pulso_; }

    // Call it after the mixing is done. It scales the buffer in place and returns a copy, and
    // unlike sintesis::terminar it does not fade the end, which would be heard as a dip at the
    // loop point.
    Senal terminada(double pico) {
        double mayor = 0;
        for (double x : s_)
            mayor = std::max(mayor, std::fabs(x));
        for (double& x : s_)
            x *= pico / mayor;
        return s_;
    }

private:
    void sumar(double pulso, int i, double valor) {
        // The last melody note of alegre starts at sample 165375 and lasts 11797, so its final 772
        // samples are added to positions 0 to 771. The beat must not be negative.
        const size_t donde = (size_t(muestras(pulso * pulso_)) + size_t(i)) % s_.size();
        s_[donde] += valor;
    }

    static double muestraDe(Voz voz, double t, double fase, double f) {
        switch (voz) {
        case Voz::Bajo:
            return triangular(fase, f);
        case Voz::Melodia:
            return 0.5 * cuadrada(fase, f, 4) + 0.5 * std::sin(fase);
        case Voz::Colchon:
            return (std::sin(fase) + std::sin(fase * 1.004) + 0.25 * std::sin(2 * fase)) *
                   (1 + 0.3 * std::sin(2 * kPi * 4 * t)) * 0.4;
        case Voz::Campanita:
            return std::sin(fase) + 0.4 * std::sin(fase * 2.76) * std::exp(-t / 0.08);
        }
        return 0;
    }

    static double envolventeDe(Voz voz, double t, double dura) {
        const double ataque = voz == Voz::Colchon ? 0.3 : 0.006;
        const double tau = voz == Voz::Bajo ? 0.5 : voz == Voz::Melodia ? 0.4 : voz == Voz::Colchon ? 4.0 : 0.35;
        const double cola = voz == Voz::Colchon ? 0.12 : 0.018;
        // Past the end of the note the level stays frozen at its value at `dura`, and the release
        // factor starts at 1, so the two parts join without a step.
        const double sostenido = envolvente(std::min(t, dura), ataque, tau);
        return t < dura ? sostenido : sostenido * std::exp(-(t - dura) / cola);
    }

    double pulso_;
    Senal s_;
    Ruido ruido_{101};
};

using Voz = Pieza::Voz;

// Toca una línea de corcheas: 0 sigue la nota anterior, -1 es silencio.
void linea(Pieza& p, Voz voz, const std::vector<int>& corcheas, double fuerza) {
    for (size_t i = 0; i < corcheas.size(); ++i) {
        if (corcheas[i] <= 0)
            continue;
        size_t largo = 1;
        // With 86 and 0 at positions 28 and 29, `largo` is 2: the note starts at beat 14 and lasts
        // 0.95 beats. The outer loop then skips the zero by itself.
        while (i + largo < corcheas.size() && corcheas[i + largo] == 0)
            ++largo;
        p.nota(voz, i * 0.5, largo * 0.5 - 0.05, corcheas[i], fuerza);
    }
}

// Alegre: do mayor a 120 pulsos por minuto, do - la menor - fa - sol.
Senal alegre() {
    Pieza p(120);
    linea(p, Voz::Melodia,
          {76, 79, 84, 79, 76, 79, 84, 86,  84, 81, 76, 81, 84, 83, 81, 79,
           77, 81, 84, 81, 77, 81, 84, 86,  86, 83, 79, 83, 86, 0, 84, 0},
          0.55);
    const int raices[] = {48, 45, 41, 43};
    // The bass alternates the root with the note seven semitones higher: 48, 55, 48, 55 in the
    // first bar.
    for (int compas = 0; compas < 4; ++compas)
        for (int b = 0; b < 4; ++b)
            p.nota(Voz::Bajo, compas * 4 + b, 0.9, raices[compas] + (b % 2 ? 7 : 0), 0.8);
    for (int b = 0; b < 16; ++b) {
        if (b % 2 == 0)
            p.bombo(b);
        else
            p.caja(b, 0.8);
        p.platillo(b + 0.5);
    }
    return p.terminada(0.7);
}

// Aventura: la menor a 140, bajo en corcheas que empuja, la menor - fa - do - sol.
Senal aventura() {
    Pieza p(140);
    linea(p, Voz::Melodia,
          {69, 0, 72, 76, 81, 0, 79, 76,  77, 0, 76, 72, 69, 0, 72, 0,
           67, 0, 72, 76, 79, 0, 76, 72,  74, 0, 71, 67, 71, 74, 79, 0},
          0.55);
    const int raices[] = {45, 41, 48, 43};
    for (int compas = 0; compas < 4; ++compas)
        for (int c = 0; c < 8; ++c)
            p.nota(Voz::Bajo, compas * 4 + c * 0.5, 0.42, raices[compas] + (c == 2 || c == 6 ? 12 : 0), 0.7);
    for (int b = 0; b < 16; ++b) {
        p.bombo(b, 0.9);
        if (b % 2 == 1)
            p.caja(b);
        p.platillo(b + 0.5, 0.8);
    }
    return p.terminada(0.7);
}

// Misterio: re menor a 90, acordes largos que tiemblan y notas sueltas de campanita.
Senal misterio() {
    Pieza p(90);
    const std::vector<std::vector<int>> acordes = {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}};
    // Each chord lasts 2.4 s plus a 0.35 s tail, slightly more than the 2.67 s bar, so it overlaps
    // the next one and the last overlaps the start of the loop.
    for (int compas = 0; compas < 4; ++compas) {
        for (int nota : acordes[compas])
            p.nota(Voz::Colchon, compas * 4, 3.6, nota, 0.5);
        p.nota(Voz::Bajo, compas * 4, 1.5, acordes[compas][0] - 12, 0.6);
        p.bombo(compas * 4, 0.5);
    }
    linea(p, Voz::Campanita,
          {-1, -1, 74, -1, 77, 0, 76, -1,  74, 0, -1, 69, 70, 0, 0, -1,
           67, -1, 70, -1, 74, 0, 73, -1,  76, 0, 0, -1, 73, 0, 69, -1},
          0.35);
    return p.terminada(0.65);
}

}  // namespace

std::vector<std::pair<std::string, Senal>> musicas() {
    return {{"alegre.wav", alegre()}, {"aventura.wav", aventura()}, {"misterio.wav", misterio()}};
}
