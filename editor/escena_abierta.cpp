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

// Una copia entera de la escena, con todo lo que se escribe: los valores se comparten hasta
// que alguno cambie.
std::shared_ptr<const Escena> copiaEntera(const Escena& escena) {
    auto copia = std::make_shared<Escena>();
    if (escena.raiz) {
        copia->raiz.reset(escena.raiz->copiar());
        ponerExtra(copia->raiz.get(), escena.raiz.get());
    }
    copia->conexiones = escena.conexiones;
    copia->editables = escena.editables;
    copia->uid = escena.uid;
    copia->uids = escena.uids;
    return copia;
}

// Las propiedades de un nodo sin tocar siguen compartidas con las de su copia: ni se recorren.
template <class T>
bool igualesOCompartidos(const T& a, const T& b) {
    return a.isSharedWith(b) || a == b;
}

bool mismaMedida(const Nodo::MedidaLeida& a, const Nodo::MedidaLeida& b) {
    return a.offsets == b.offsets && a.posicion == b.posicion && a.tamano == b.tamano;
}

// Todo lo que el escritor usa de un nodo y de lo de abajo. Ante la duda, distintos: a lo sumo
// queda un paso que no cambia el texto, nunca se pierde uno que lo cambia.
bool mismoNodo(const Nodo& a, const Nodo& b) {
    if (a.nombre != b.nombre || a.tipo != b.tipo || a.guion != b.guion || a.instancia != b.instancia
        || a.dentroDeInstancia != b.dentroDeInstancia || a.extra != b.extra || a.hijos.size() != b.hijos.size()
        || !igualesOCompartidos(a.propiedades, b.propiedades) || !igualesOCompartidos(a.orden, b.orden)
        || !igualesOCompartidos(a.grupos, b.grupos) || !mismaMedida(a.medidaLeida, b.medidaLeida))
        return false;
    for (qsizetype i = 0; i < a.hijos.size(); ++i)
        if (!mismoNodo(*a.hijos.at(i), *b.hijos.at(i)))
            return false;
    return true;
}

// El == de una conexión no mira `extra`, que sí se escribe.
bool mismasConexiones(const QList<Conexion>& a, const QList<Conexion>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i) || a.at(i).extra != b.at(i).extra)
            return false;
    return true;
}

bool mismaEscena(const Escena& a, const Escena& b) {
    if (bool(a.raiz) != bool(b.raiz) || a.editables != b.editables || a.uid != b.uid || a.uids != b.uids
        || !mismasConexiones(a.conexiones, b.conexiones))
        return false;
    return !a.raiz || mismoNodo(*a.raiz, *b.raiz);
}

}  // namespace

EstadoDeEscena::EstadoDeEscena(const QString& texto) : texto_(texto) {}

EstadoDeEscena::EstadoDeEscena(std::shared_ptr<const Escena> copia) : copia_(std::move(copia)) {}

const QString& EstadoDeEscena::texto() const {
    if (copia_) {
        texto_ = copia_->escribir();
        copia_.reset();
    }
    return texto_;
}

bool EstadoDeEscena::esIgualA(const Escena& escena) const {
    if (copia_)
        return mismaEscena(*copia_, escena);
    return texto_ == escena.escribir();
}

void EstadoDeEscena::cambiarTexto(const std::function<QString(const QString&)>& cambiar) {
    texto_ = cambiar(texto());
}

QStringList PasosDeEscena::textos() const {
    QStringList lista;
    lista.reserve(estados.size());
    for (const EstadoDeEscena& estado : estados)
        lista.append(estado.texto());
    return lista;
}

void PasosDeEscena::cambiarTextos(const std::function<QString(const QString&)>& cambiar) {
    for (EstadoDeEscena& estado : estados)
        estado.cambiarTexto(cambiar);
}

EscenaAbierta::EscenaAbierta(const QString& ruta, std::unique_ptr<Escena> escena, QObject* parent)
    : QObject(parent), ruta(ruta), escena(std::move(escena)) {
    if (!this->escena)
        this->escena = std::make_unique<Escena>();
    // El texto del estado inicial hace falta recién con el primer cambio o al deshacer:
    // escribir una escena grande al abrirla demoraba su primer cuadro.
    tomarEstadoActual();
}

EscenaAbierta::~EscenaAbierta() = default;

const QString& EscenaAbierta::textoActual() const {
    return actual.texto();
}

void EscenaAbierta::tomarEstadoActual() {
    actual = EstadoDeEscena(copiaEntera(*escena));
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
    saltarSinCambio(paraDeshacer);
    if (paraDeshacer.isEmpty())
        return;
    paraRehacer.append(actual);
    restaurar(paraDeshacer.takeLast().texto());
}

void EscenaAbierta::rehacer() {
    saltarSinCambio(paraRehacer);
    if (paraRehacer.isEmpty())
        return;
    paraDeshacer.append(actual);
    restaurar(paraRehacer.takeLast().texto());
}

void EscenaAbierta::guardada() {
    modificada = false;
    emit estadoCambio();
}

bool EscenaAbierta::seguirRutas(const std::function<QString(const QString&)>& cambiar) {
    paraDeshacer.cambiarTextos(cambiar);
    paraRehacer.cambiarTextos(cambiar);
    actual.cambiarTexto(cambiar);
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
    // Cada estado se guarda como una copia, que se escribe recién cuando hace falta (deshacer,
    // rehacer); el de cada momento de un paso que se junta no queda en la historia.
    if (junta) {
        actual = EstadoDeEscena(copiaEntera(*escena));
        reloj.restart();
        paraRehacer.clear();
        emit historiaCambio();
        return;
    }
    if (actual.esIgualA(*escena))
        return;
    paraDeshacer.append(std::move(actual));
    if (paraDeshacer.size() > kPasosMaximos)
        paraDeshacer.removeFirst();
    actual = EstadoDeEscena(copiaEntera(*escena));
    ultimoQuien = fusionar ? quien : nullptr;
    ultimaRuta = rutaNodo;
    reloj.restart();
    paraRehacer.clear();
    emit historiaCambio();
}

// Un paso se guarda sin escribirlo, comparando copias: un valor que cambió sin cambiar lo
// escrito (una posición que se escribe igual) deja un paso con el mismo texto. Deshacerlo no
// cambiaría nada, así que no cuenta.
void EscenaAbierta::saltarSinCambio(PasosDeEscena& pasos) {
    while (!pasos.isEmpty() && pasos.last() == textoActual())
        pasos.takeLast();
}

void EscenaAbierta::restaurar(const QString& texto) {
    std::unique_ptr<Escena> nueva = Escena::leer(texto, nullptr);
    if (!nueva)
        return;
    // La ruta se toma antes de que el árbol viejo desaparezca.
    const QString rutaElegido = elegido ? elegido->rutaDesdeRaiz() : QStringLiteral(".");
    elegido = nullptr;
    escena = std::move(nueva);
    actual = EstadoDeEscena(texto);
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
