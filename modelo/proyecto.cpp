#include "modelo/proyecto.h"

#include "lenguaje/acciones_de_teclas.h"
#include "plataforma/archivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

namespace tolvo {

namespace {

const QString kArchivoProyecto = QStringLiteral("proyecto.mitolvo");
const QString kPrefijo = QStringLiteral("res://");
constexpr int kAnchoDeFabrica = 1152;
constexpr int kAltoDeFabrica = 648;
// Más hondo que esto, una cadena de escenas instanciadas cuenta como que contiene.
constexpr int kHonduraMaxima = 8;

// Un tamaño de pantalla que no sirve (cero, negativo o ilegible) vuelve al de fábrica.
int tamanoDePantalla(const QSettings& ini, const QString& clave, int deFabrica) {
    const int valor = ini.value(clave, deFabrica).toInt();
    return valor > 0 ? valor : deFabrica;
}

QString sinPrefijo(const QString& ruta) {
    return ruta.startsWith(kPrefijo) ? ruta.mid(kPrefijo.size()) : ruta;
}

// Solo archivos comunes y de un tamaño razonable: un caño o un enlace a /dev/zero colgarían.
QString leerTexto(const QString& ruta) {
    QByteArray bytes;
    if (ruta.isEmpty() || !quimbal::plataforma::leerEntero(ruta, &bytes))
        return {};
    return QString::fromUtf8(bytes);
}

// proyecto.mitolvo lleva cuatro claves: uno de más de esto no es de un chico.
constexpr qint64 kLimiteDelProyecto = 1024 * 1024;

// En el motor, cada guion .tlv es el .gd del mismo nombre. Se cambian solo las
// rutas de los encabezados [ext_resource …]: un texto del juego que diga
// "jugador.tlv" queda como está.
QString conGuionesGd(const QString& escena) {
    QStringList lineas = escena.split(QLatin1Char('\n'));
    for (QString& linea : lineas)
        if (linea.startsWith(QLatin1String("[ext_resource")))
            linea.replace(QLatin1String(".tlv\""), QLatin1String(".gd\""));
    return lineas.join(QLatin1Char('\n'));
}

// La copia aparte que deja un guardado cortado (el programa se cerró justo al reemplazar): el
// nombre del archivo y seis letras al azar, "principal.tscn.hZfugy".
const QRegularExpression& copiaAparte() {
    static const QRegularExpression patron(QStringLiteral("^(.+\\.[A-Za-z0-9]+)\\.([A-Za-z0-9]{6})$"));
    return patron;
}

// Esas copias y el candado de proyecto.mitolvo no son del chico. Las de lo que guarda el editor
// se reconocen por la extensión; las de una imagen o un sonido traídos, porque el archivo está.
bool sobraDeUnGuardado(const QDir& dir, const QString& relativa) {
    static const QRegularExpression aparte(
        QStringLiteral("\\.(tscn|tres|tlv|gd|json|mitolvo|cfg)\\.[A-Za-z0-9]{6}$"));
    if (relativa == kArchivoProyecto + QStringLiteral(".lock") || aparte.match(relativa).hasMatch())
        return true;
    const QRegularExpressionMatch copia = copiaAparte().match(relativa);
    return copia.hasMatch() && QFileInfo(dir.filePath(copia.captured(1))).isFile();
}

// La copia de un guardado cortado se escribió después que su archivo. Una más vieja es otra cosa
// (una copia puesta a mano, "principal.tscn.backup", antes de seguir editando) y borrarla la perdería.
bool noEsAnterior(const QFileInfo& copia, const QString& suyo) {
    return copia.lastModified() >= QFileInfo(suyo).lastModified();
}

// Entero: un archivo común que se deja leer; una escena, además, que se entiende como escena.
bool estaEntero(const QString& ruta) {
    QByteArray bytes;
    if (QFileInfo(ruta).isSymLink() || !quimbal::plataforma::leerEntero(ruta, &bytes))
        return false;
    return !ruta.endsWith(QLatin1String(".tscn")) || Escena::leer(QString::fromUtf8(bytes)) != nullptr;
}

}  // namespace

bool Proyecto::abrir(const QString& ruta, QString* error) {
    const QFileInfo info(ruta);
    const QString laCarpeta = info.isFile() ? info.absolutePath() : ruta;
    const QDir dir(laCarpeta);
    if (!QFileInfo(dir.filePath(kArchivoProyecto)).isFile()) {
        if (error)
            *error = QStringLiteral("Esa carpeta no es un proyecto de Mi Tolvo (falta «proyecto.mitolvo»).");
        return false;
    }
    if (QFileInfo(dir.filePath(kArchivoProyecto)).size() > kLimiteDelProyecto) {
        if (error)
            *error = QStringLiteral("«proyecto.mitolvo» es demasiado grande: no es de un proyecto de Mi Tolvo.");
        return false;
    }
    const QSettings ini(dir.filePath(kArchivoProyecto), QSettings::IniFormat);
    carpeta = dir.absolutePath();
    nombre = ini.value(QStringLiteral("proyecto/nombre"), QFileInfo(carpeta).fileName()).toString();
    escenaPrincipal = ini.value(QStringLiteral("proyecto/escena_principal"), QStringLiteral("principal.tscn")).toString();
    ancho = tamanoDePantalla(ini, QStringLiteral("pantalla/ancho"), kAnchoDeFabrica);
    alto = tamanoDePantalla(ini, QStringLiteral("pantalla/alto"), kAltoDeFabrica);
    return true;
}

bool Proyecto::guardar(QString* motivo) const {
    // QSettings reemplaza el archivo sin mirar si el disco se llenó: arma el texto en una copia
    // aparte (con las claves que no son nuestras) y se escribe todo o nada.
    // Un proyecto.mitolvo que es un enlace a un archivo de afuera no se sigue.
    const QString ruta = paraEscribir(kArchivoProyecto, motivo);
    if (ruta.isEmpty())
        return false;
    const QTemporaryDir aparte;
    const QString copia = aparte.filePath(kArchivoProyecto);
    QByteArray antes;
    if (QFileInfo(ruta).isFile() && !quimbal::plataforma::leerEntero(ruta, &antes, motivo, kLimiteDelProyecto))
        return false;
    {
        QFile previo(copia);
        if (!aparte.isValid() || !previo.open(QIODevice::WriteOnly) || previo.write(antes) != antes.size())
            return false;
    }
    {
        QSettings ini(copia, QSettings::IniFormat);
        ini.setValue(QStringLiteral("proyecto/nombre"), nombre);
        ini.setValue(QStringLiteral("proyecto/escena_principal"), escenaPrincipal);
        ini.setValue(QStringLiteral("pantalla/ancho"), ancho);
        ini.setValue(QStringLiteral("pantalla/alto"), alto);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    QByteArray texto;
    return quimbal::plataforma::leerEntero(copia, &texto) && quimbal::plataforma::escribirEntero(ruta, texto, motivo);
}

bool Proyecto::crear(const QString& carpeta, const QString& nombre, QString* error) {
    auto fallar = [error](const QString& mensaje) {
        if (error)
            *error = mensaje;
        return false;
    };
    const QDir dir(carpeta);
    if (dir.exists() && !dir.isEmpty())
        return fallar(QStringLiteral("Esa carpeta ya tiene cosas adentro. Elegí otro nombre."));
    if (!QDir().mkpath(carpeta))
        return fallar(QStringLiteral("No se pudo crear la carpeta del proyecto."));
    Proyecto nuevo;
    nuevo.carpeta = carpeta;
    nuevo.nombre = nombre;
    QString motivo;
    if (!nuevo.guardar(&motivo))
        return fallar(quimbal::plataforma::conMotivo(QStringLiteral("No se pudo guardar el proyecto."), motivo));

    Escena escena;
    escena.raiz = std::make_unique<Nodo>();
    escena.raiz->nombre = QStringLiteral("Principal");
    escena.raiz->tipo = QStringLiteral("Node2D");
    const QByteArray texto = escena.escribir().toUtf8();
    if (!quimbal::plataforma::escribirEntero(dir.filePath(QStringLiteral("principal.tscn")), texto, &motivo))
        return fallar(quimbal::plataforma::conMotivo(QStringLiteral("No se pudo guardar la escena principal."), motivo));
    return true;
}

QString Proyecto::enDisco(const QString& ruta) const {
    const bool conPrefijo = ruta.startsWith(kPrefijo);
    const QString resto = sinPrefijo(ruta);
    // Una ruta absoluta en una escena (path="/…/notas.tlv") o en la línea de comandos abriría y
    // pisaría un archivo de afuera: solo vale si cae dentro de la carpeta.
    if (QDir::isAbsolutePath(resto)) {
        if (conPrefijo || carpeta.isEmpty())
            return {};
        const QString limpia = QDir::cleanPath(resto);
        const QString base = QDir::cleanPath(carpeta);
        if (limpia == base)
            return base;
        return limpia.startsWith(base + u'/') ? limpia : QString();
    }
    // Una ruta del proyecto no puede llevar afuera de la carpeta: "res://../x"
    // o "a/../../x" abrirían o pisarían archivos de otro lado.
    // En Windows, cleanPath cambia las barras invertidas por "/": se vuelve a mirar después de limpiar.
    const QString limpia = QDir::cleanPath(resto);
    if (limpia == QLatin1String("..") || limpia.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(limpia))
        return {};
    if (limpia.isEmpty() || limpia == QLatin1String("."))
        return carpeta;
    return QDir(carpeta).filePath(limpia);
}

QString Proyecto::paraEscribir(const QString& ruta, QString* motivo) const {
    auto fallar = [motivo](const QString& texto) {
        if (motivo)
            *motivo = texto;
        return QString();
    };
    // Guardar en una carpeta que ya no está la crearía de nuevo con un solo archivo adentro.
    const QString base = QFileInfo(carpeta).canonicalFilePath();
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return fallar(QStringLiteral("la carpeta del proyecto ya no está"));
    const QString destino = enDisco(ruta);
    if (destino.isEmpty())
        return fallar(QStringLiteral("queda afuera de la carpeta del proyecto"));
    // Dónde cae de verdad: se siguen los enlaces (también uno roto, que QSaveFile crearía allá)
    // y lo que todavía no está se mira desde la carpeta de más arriba que sí.
    QString real = destino;
    for (int vueltas = 0; QFileInfo(real).isSymLink(); ++vueltas) {
        if (vueltas == 16)
            return fallar(QStringLiteral("queda afuera de la carpeta del proyecto"));
        real = QDir::cleanPath(QFileInfo(real).symLinkTarget());
    }
    QString falta;
    // Arriba de todo (también una unidad que no está, en Windows) la carpeta de arriba es la misma.
    for (QString arriba = QFileInfo(real).absolutePath(); !QFileInfo::exists(real) && arriba != real;
         arriba = QFileInfo(real).absolutePath()) {
        falta = u'/' + QFileInfo(real).fileName() + falta;
        real = arriba;
    }
    real = QFileInfo(real).canonicalFilePath() + falta;
    if (real != base && !real.startsWith(base + u'/'))
        return fallar(QStringLiteral("queda afuera de la carpeta del proyecto"));
    return destino;
}

QString Proyecto::comoRes(const QString& ruta) const {
    return kPrefijo + QDir(carpeta).relativeFilePath(ruta);
}

QStringList Proyecto::archivos() const {
    QStringList lista;
    const QDir dir(carpeta);
    QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relativa = dir.relativeFilePath(it.next());
        // Lo oculto (.git, .godot) y las notas de importación del motor no son del alumno.
        if (relativa.startsWith(QLatin1Char('.')) || relativa.contains(QLatin1String("/.")) ||
            relativa.endsWith(QLatin1String(".import")) || relativa == kArchivoProyecto || sobraDeUnGuardado(dir, relativa))
            continue;
        lista.append(relativa);
    }
    lista.sort(Qt::CaseInsensitive);
    return lista;
}

int Proyecto::limpiarSobras() const {
    static const QRegularExpression alAzar(QStringLiteral("^[A-Za-z]{6}$"));  // las letras de QSaveFile
    const QDir dir(carpeta);
    int borradas = 0;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativa = dir.relativeFilePath(ruta);
        // Lo oculto (.git) no es nuestro; un enlace no lo dejó un guardado.
        if (relativa.startsWith(QLatin1Char('.')) || relativa.contains(QLatin1String("/.")) ||
            it.fileInfo().isSymLink())
            continue;
        const QRegularExpressionMatch copia = copiaAparte().match(relativa);
        if (copia.hasMatch() && alAzar.match(copia.captured(2)).hasMatch() &&
            estaEntero(dir.filePath(copia.captured(1))) && noEsAnterior(it.fileInfo(), dir.filePath(copia.captured(1))) &&
            QFile::remove(ruta))
            ++borradas;
    }
    return borradas;
}

std::unique_ptr<Escena> Proyecto::leerEscena(const QString& ruta) const {
    // Un archivo que no se abre da un texto vacío, y un texto vacío no es una escena.
    return Escena::leer(leerTexto(enDisco(ruta)));
}

QString Proyecto::tipoDeEscena(const QString& ruta) const {
    // Las raíces instanciadas se siguen de escena en escena; una ruta que
    // vuelve a aparecer es un ciclo (a → b → a) y no tiene tipo.
    QSet<QString> vistas;
    QString actual = ruta;
    while (!vistas.contains(actual)) {
        vistas.insert(actual);
        const std::unique_ptr<Escena> escena = leerEscena(actual);
        if (!escena)
            return {};
        const Nodo* raiz = escena->raiz.get();
        if (!raiz->tipo.isEmpty() || raiz->instancia.isEmpty())
            return raiz->tipo;
        actual = raiz->instancia;
    }
    return {};
}

QString Proyecto::tipoDe(const Nodo* nodo) const {
    if (!nodo->tipo.isEmpty() || nodo->instancia.isEmpty())
        return nodo->tipo;
    return tipoDeEscena(nodo->instancia);
}

bool Proyecto::contieneA(const QString& a, const QString& b, int profundidad) const {
    if (a == b)
        return true;
    if (profundidad > kHonduraMaxima)
        return true;
    const std::unique_ptr<Escena> escena = leerEscena(a);
    if (!escena)
        return false;
    QList<const Nodo*> pendientes{escena->raiz.get()};
    while (!pendientes.isEmpty()) {
        const Nodo* nodo = pendientes.takeFirst();
        if (!nodo->instancia.isEmpty() && contieneA(nodo->instancia, b, profundidad + 1))
            return true;
        // Primero el nodo, después sus hijos en orden.
        for (int k = nodo->hijos.size() - 1; k >= 0; --k)
            pendientes.prepend(nodo->hijos[k]);
    }
    return false;
}

QString Proyecto::codigoDe(const Nodo* nodo) const {
    if (!nodo->guion.isEmpty() || nodo->instancia.isEmpty())
        return nodo->guion;
    const std::unique_ptr<Escena> escena = leerEscena(nodo->instancia);
    return escena ? escena->raiz->guion : QString();
}

quimbal::Proyecto Proyecto::paraElMotor(const QString& escena) const {
    quimbal::Proyecto juego;
    juego.nombre = nombre;
    juego.escena = sinPrefijo(escena.isEmpty() ? escenaPrincipal : escena);
    juego.ancho = ancho;
    juego.alto = alto;
    juego.extra = quimbal::accionesDeTeclas();
    const QDir dir(carpeta);
    for (const QString& ruta : archivos()) {
        const bool guion = ruta.endsWith(QLatin1String(".tlv"));
        const bool escenaDeTexto = ruta.endsWith(QLatin1String(".tscn"));
        if (!guion && !escenaDeTexto) {
            juego.copias.insert(ruta, dir.absoluteFilePath(ruta));
            continue;
        }
        QByteArray bytes;
        if (!quimbal::plataforma::leerEntero(dir.filePath(ruta), &bytes))
            continue;
        const QString texto = QString::fromUtf8(bytes);
        juego.archivos.insert(ruta, escenaDeTexto ? conGuionesGd(texto) : texto);
    }
    return juego;
}

QString guionNuevo(const QString& clase) {
    return QStringLiteral(
               "basado_en %1\n\n\n# Cuando el nodo aparece en la escena.\nfuncion _al_iniciar():\n\tpendiente\n\n\n"
               "# Todo el tiempo: «delta» es lo que pasó desde la vez anterior, en segundos.\n"
               "funcion _hacer_siempre(delta: Decimal):\n\tpendiente\n")
        .arg(clase);
}

}  // namespace tolvo
