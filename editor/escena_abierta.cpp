#include "editor/escena_abierta.h"

namespace tolvo {

namespace {

// Más pasos que estos no se guardan: cada uno es el texto entero de la escena.
constexpr int kPasosMaximos = 100;
// Dos avisos del mismo que llegan más juntos que esto son un solo paso
// (un arrastre, una tanda de teclas).
constexpr qint64 kJuntarMs = 800;

// `copiar()` deja afuera `extra`, que para la historia también cuenta.
void ponerExtra(Nodo* copia, const Nodo* original) {
    copia->extra = original->extra;
    for (qsizetype i = 0; i < copia->hijos.size() && i < original->hijos.size(); ++i)
        ponerExtra(copia->hijos.at(i), original->hijos.at(i));
}

// Una copia entera de la escena: los valores se comparten hasta que alguno cambie.
std::unique_ptr<Escena> copiaEntera(const Escena& escena) {
    auto copia = std::make_unique<Escena>();
    if (escena.raiz) {
        copia->raiz.reset(escena.raiz->copiar());
        ponerExtra(copia->raiz.get(), escena.raiz.get());
    }
    copia->conexiones = escena.conexiones;
    copia->editables = escena.editables;
    return copia;
}

}  // namespace

EscenaAbierta::EscenaAbierta(const QString& ruta, std::unique_ptr<Escena> escena, QObject* parent)
    : QObject(parent), ruta(ruta), escena(std::move(escena)) {
    if (!this->escena)
        this->escena = std::make_unique<Escena>();
    actual = this->escena->escribir();
}

EscenaAbierta::~EscenaAbierta() = default;

const QString& EscenaAbierta::textoActual() {
    if (sinEscribir) {
        actual = sinEscribir->escribir();
        sinEscribir.reset();
    }
    return actual;
}

void EscenaAbierta::elegir(Nodo* nodo) {
    if (nodo == elegido)
        return;
    elegido = nodo;
    emit eligio(nodo);
}

void EscenaAbierta::cambioUnNodo(Nodo* nodo, QObject* quien) {
    registrar(quien, nodo, true);
    marcarModificada();
    emit nodoCambio(nodo, quien);
}

void EscenaAbierta::cambioElArbol() {
    // El elegido pudo quedar fuera del árbol (sacado o borrado con su padre).
    if (elegido) {
        const Nodo* arriba = elegido->raiz();
        if (arriba != escena->raiz.get())
            elegido = nullptr;
    }
    registrar(nullptr, nullptr, false);
    marcarModificada();
    emit arbolCambio();
}

void EscenaAbierta::deshacer() {
    if (paraDeshacer.isEmpty())
        return;
    paraRehacer.append(textoActual());
    restaurar(paraDeshacer.takeLast());
}

void EscenaAbierta::rehacer() {
    if (paraRehacer.isEmpty())
        return;
    paraDeshacer.append(textoActual());
    restaurar(paraRehacer.takeLast());
}

void EscenaAbierta::guardada() {
    modificada = false;
    emit estadoCambio();
}

bool EscenaAbierta::seguirRutas(const std::function<QString(const QString&)>& cambiar) {
    for (QString& texto : paraDeshacer)
        texto = cambiar(texto);
    for (QString& texto : paraRehacer)
        texto = cambiar(texto);
    actual = cambiar(actual);
    const QString antes = escena->escribir();
    const QString despues = cambiar(antes);
    std::unique_ptr<Escena> nueva = despues == antes ? nullptr : Escena::leer(despues, nullptr);
    if (!nueva)
        return false;
    const QString rutaElegido = elegido ? elegido->rutaDesdeRaiz() : QStringLiteral(".");
    elegido = nullptr;
    escena = std::move(nueva);
    Nodo* raiz = escena->raiz.get();
    Nodo* encontrado = raiz ? raiz->buscar(rutaElegido) : nullptr;
    elegido = encontrado ? encontrado : raiz;
    emit arbolCambio();
    emit eligio(elegido);
    return true;
}

void EscenaAbierta::registrar(QObject* quien, Nodo* nodo, bool fusionar) {
    const QString rutaNodo = nodo ? nodo->rutaDesdeRaiz() : QString();
    const bool junta = fusionar && !paraDeshacer.isEmpty() && quien == ultimoQuien
                       && rutaNodo == ultimaRuta && reloj.isValid() && reloj.elapsed() < kJuntarMs;
    if (junta) {
        // El texto de cada momento del paso no queda en la historia: basta una copia del
        // estado, que se escribe recién cuando hace falta (el próximo paso, deshacer).
        sinEscribir = copiaEntera(*escena);
        reloj.restart();
        paraRehacer.clear();
        emit historiaCambio();
        return;
    }
    const QString texto = escena->escribir();
    if (texto == textoActual())
        return;
    paraDeshacer.append(actual);
    if (paraDeshacer.size() > kPasosMaximos)
        paraDeshacer.removeFirst();
    actual = texto;
    ultimoQuien = fusionar ? quien : nullptr;
    ultimaRuta = rutaNodo;
    reloj.restart();
    paraRehacer.clear();
    emit historiaCambio();
}

void EscenaAbierta::restaurar(const QString& texto) {
    std::unique_ptr<Escena> nueva = Escena::leer(texto, nullptr);
    if (!nueva)
        return;
    // La ruta se toma antes de que el árbol viejo desaparezca.
    const QString rutaElegido = elegido ? elegido->rutaDesdeRaiz() : QStringLiteral(".");
    elegido = nullptr;
    escena = std::move(nueva);
    actual = texto;
    sinEscribir.reset();
    ultimoQuien = nullptr;
    // Sin esto, un aviso sin remitente sobre el mismo nodo se juntaría con el
    // paso anterior y el estado recién restaurado se perdería de la historia.
    ultimaRuta.clear();
    Nodo* raiz = escena->raiz.get();
    Nodo* encontrado = raiz ? raiz->buscar(rutaElegido) : nullptr;
    elegido = encontrado ? encontrado : raiz;
    marcarModificada();
    emit arbolCambio();
    emit eligio(elegido);
    emit historiaCambio();
}

void EscenaAbierta::marcarModificada() {
    if (modificada)
        return;
    modificada = true;
    emit estadoCambio();
}

}  // namespace tolvo
