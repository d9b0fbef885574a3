#include "editor/seguir_rutas.h"

#include "modelo/proyecto.h"
#include "plataforma/archivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace tolvo {

namespace {

using quimbal::plataforma::escribirEntero;
using quimbal::plataforma::leerEntero;

const QString kPrefijo = QStringLiteral("res://");
const QString kArchivoProyecto = QStringLiteral("proyecto.mitolvo");
// El diario de un renombre a medio hacer, en la carpeta del proyecto. Con punto adelante: ni el
// panel, ni el juego, ni lo exportado ven lo oculto.
const QString kDiario = QStringLiteral(".mi-tolvo-renombre");
// Cada archivo puesto al día espera al lado del suyo, con este nombre y su número en el diario.
const QString kAparte = QStringLiteral(".mi-tolvo-renombre-");
const QString kYaHay = QStringLiteral("No se pudo renombrar (¿ya hay uno con ese nombre?).");
constexpr qint64 kLimiteDelDiario = 1024 * 1024;

// Los archivos que pueden nombrar a otros: escenas, recursos, guiones y la configuración del motor.
const QStringList kConRutas{QStringLiteral("tscn"), QStringLiteral("tres"), QStringLiteral("tlv"),
                            QStringLiteral("gd"), QStringLiteral("godot")};

QString sinPrefijo(const QString& ruta) {
    return ruta.startsWith(kPrefijo) ? ruta.mid(kPrefijo.size()) : ruta;
}

QString carpetaDe(const QString& relativa) {
    const qsizetype barra = relativa.lastIndexOf(u'/');
    return barra < 0 ? QString() : relativa.left(barra + 1);
}

// Con el nombre exacto en su carpeta: en un disco que no distingue mayúsculas, "Gato.png" también
// "existe" cuando solo está "gato.png".
bool existeTal(const QString& ruta) {
    const QFileInfo info(ruta);
    return info.dir()
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .contains(info.fileName());
}

bool mover(const QString& desde, const QString& hasta, bool esCarpeta) {
    return esCarpeta ? QDir().rename(desde, hasta) : QFile::rename(desde, hasta);
}

// Un archivo puesto al día: su ruta relativa con el nombre de después del renombre.
struct Cambio {
    QString relativa;
    QByteArray antes;
    QByteArray despues;
};

// Un renombre con todo lo que hay que poner al día; las rutas, relativas a la carpeta.
struct Renombre {
    QString carpeta;
    QString desde;
    QString hasta;
    QString pasaje;  // el nombre de paso cuando cambian solo mayúsculas, o vacío
    bool esCarpeta = false;
    QList<Cambio> cambios;

    QString enDisco(const QString& relativa) const { return QDir(carpeta).filePath(relativa); }
    QString diario() const { return enDisco(kDiario); }
    // Dónde queda `relativa` después de renombrar, y dónde estaba antes.
    QString despuesDe(const QString& relativa) const {
        if (relativa == desde || relativa.startsWith(desde + u'/'))
            return hasta + relativa.mid(desde.size());
        return relativa;
    }
    QString antesDe(const QString& relativa) const {
        if (relativa == hasta || relativa.startsWith(hasta + u'/'))
            return desde + relativa.mid(hasta.size());
        return relativa;
    }
    // El archivo aparte del cambio `n`: al lado del suyo, antes o después de renombrar.
    QString aparte(int n, bool despues) const {
        const QString& relativa = cambios[n].relativa;
        return enDisco(carpetaDe(despues ? relativa : antesDe(relativa)) + kAparte + QString::number(n));
    }
};

// Cambiar solo mayúsculas (gato.png → Gato.png): en un disco que no las distingue, el destino
// "existe" porque es el mismo archivo. Solo cuenta como ocupado si la carpeta lista ese nombre
// exacto aparte, y se pasa por un nombre temporal (oculto, para que el árbol no lo muestre).
bool soloMayusculas(const QString& desde, const QString& hasta) {
    const QString a = QFileInfo(desde).fileName();
    const QString b = QFileInfo(hasta).fileName();
    return a != b && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString nombreDePaso(const QString& desde, const QString& hasta) {
    const QDir carpeta = QFileInfo(desde).dir();
    const QString nuevo = QFileInfo(hasta).fileName();
    QString temporal;
    for (int n = 1; temporal.isEmpty() || QFileInfo::exists(temporal); ++n)
        temporal = carpeta.filePath(QStringLiteral(".renombrando-%1-%2").arg(n).arg(nuevo));
    return temporal;
}

bool ocupado(const QString& desde, const QString& hasta) {
    return soloMayusculas(desde, hasta) ? existeTal(hasta) : QFileInfo::exists(hasta) || QFileInfo(hasta).isSymLink();
}

bool cambiarNombre(const Renombre& r, bool deVuelta = false) {
    const QString desde = r.enDisco(deVuelta ? r.hasta : r.desde);
    const QString hasta = r.enDisco(deVuelta ? r.desde : r.hasta);
    if (r.pasaje.isEmpty())
        return mover(desde, hasta, r.esCarpeta);
    const QString pasaje = r.enDisco(r.pasaje);
    if (!mover(desde, pasaje, r.esCarpeta))
        return false;
    if (mover(pasaje, hasta, r.esCarpeta))
        return true;
    mover(pasaje, desde, r.esCarpeta);
    return false;
}

// El texto de proyecto.mitolvo con otra escena principal. QSettings trabaja sobre un archivo: se
// lo arma en una copia aparte, con las claves que no son nuestras. QSettings no avisa si esa copia
// no se pudo escribir entera (la carpeta temporal llena): lo leído se mira en una tercera, que
// tenga la escena nueva y todas las otras claves como estaban.
bool conEscenaPrincipal(const QByteArray& antes, const QString& escena, QByteArray* despues, QString* motivo) {
    const QString clave = QStringLiteral("proyecto/escena_principal");
    const QTemporaryDir aparte;
    const QString original = aparte.filePath(QStringLiteral("antes.mitolvo"));
    const QString copia = aparte.filePath(kArchivoProyecto);
    const QString comprobar = aparte.filePath(QStringLiteral("despues.mitolvo"));
    *motivo = QStringLiteral("la carpeta temporal está llena");
    if (!aparte.isValid() || !escribirEntero(original, antes, motivo) || !escribirEntero(copia, antes, motivo))
        return false;
    {
        QSettings ini(copia, QSettings::IniFormat);
        ini.setValue(clave, escena);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    if (!leerEntero(copia, despues, motivo) || !escribirEntero(comprobar, *despues, motivo))
        return false;
    const QSettings deAntes(original, QSettings::IniFormat);
    const QSettings leido(comprobar, QSettings::IniFormat);
    *motivo = QStringLiteral("la carpeta temporal está llena");
    if (leido.status() != QSettings::NoError || leido.value(clave).toString() != escena)
        return false;
    for (const QString& otra : deAntes.allKeys())
        if (otra != clave && leido.value(otra) != deAntes.value(otra))
            return false;
    return true;
}

// Lo que hay que reescribir: cada archivo de texto que nombra lo renombrado y, si la escena
// principal cambia, la configuración. Lo que no se deja leer (un enlace, un caño) queda como está;
// uno que nombra lo renombrado y no se puede escribir hace que no se renombre.
bool planear(const Proyecto& proyecto, Renombre* r, QString* error) {
    const QString viejo = kPrefijo + r->desde;
    const QString nuevo = kPrefijo + r->hasta;
    for (const QString& relativa : proyecto.archivos()) {
        if (!kConRutas.contains(QFileInfo(relativa).suffix().toLower()))
            continue;
        const QString enDisco = proyecto.enDisco(relativa);
        // Un enlace puede llevar afuera del proyecto, y reescribirlo lo cambiaría por una copia.
        QByteArray bytes;
        if (enDisco.isEmpty() || QFileInfo(enDisco).isSymLink() || !leerEntero(enDisco, &bytes))
            continue;
        const QString texto = QString::fromUtf8(bytes);
        const QString cambiado = cambiarRutas(texto, viejo, nuevo);
        if (cambiado == texto)
            continue;
        // Reemplazarlo de una vez pasaría por encima de que es de solo lectura.
        if (!QFileInfo(enDisco).isWritable()) {
            *error = QStringLiteral("No se pudo renombrar: «%1» lo nombra y no se pudo poner al día (el archivo es de "
                                    "solo lectura). Quedó todo como estaba.")
                         .arg(relativa);
            return false;
        }
        r->cambios << Cambio{r->despuesDe(relativa), bytes, cambiado.toUtf8()};
    }
    Proyecto otro = proyecto;
    if (!seguirEscenaPrincipal(otro, viejo, nuevo))
        return true;
    Cambio configuracion{kArchivoProyecto, {}, {}};
    QString motivo = QStringLiteral("el archivo es de solo lectura");
    if (QFileInfo(r->enDisco(kArchivoProyecto)).isWritable() &&
        leerEntero(r->enDisco(kArchivoProyecto), &configuracion.antes, &motivo) &&
        conEscenaPrincipal(configuracion.antes, otro.escenaPrincipal, &configuracion.despues, &motivo)) {
        r->cambios << configuracion;
        return true;
    }
    *error = QStringLiteral("No se pudo renombrar: «%1» nombra la escena principal y no se pudo poner al día (%2). "
                            "Quedó todo como estaba.")
                 .arg(kArchivoProyecto, motivo);
    return false;
}

QByteArray diarioDe(const Renombre& r) {
    QJsonArray cambios;
    for (const Cambio& cambio : r.cambios)
        cambios.append(cambio.relativa);
    const QJsonObject diario{{QStringLiteral("desde"), r.desde},   {QStringLiteral("hasta"), r.hasta},
                             {QStringLiteral("pasaje"), r.pasaje}, {QStringLiteral("carpeta"), r.esCarpeta},
                             {QStringLiteral("cambios"), cambios}};
    return QJsonDocument(diario).toJson();
}

// Sin el diario primero: un corte a mitad de tirar los apartes no deja uno que complete la mitad.
void descartar(const Renombre& r, bool despues) {
    QFile::remove(r.diario());
    for (int n = 0; n < r.cambios.size(); ++n)
        QFile::remove(r.aparte(n, despues));
}

// Lo ya reemplazado vuelve a lo de antes y el nombre al viejo.
void deshacer(const Renombre& r, int hechos) {
    QFile::remove(r.diario());
    for (int n = 0; n < r.cambios.size(); ++n) {
        if (n < hechos)
            escribirEntero(r.enDisco(r.cambios[n].relativa), r.cambios[n].antes);
        else
            QFile::remove(r.aparte(n, true));
    }
    cambiarNombre(r, true);
}

QString noSePudoPonerAlDia(const Renombre& r, int n, const QString& motivo) {
    return QStringLiteral("No se pudo renombrar: «%1» lo nombra y no se pudo poner al día (%2). Quedó todo como estaba.")
        .arg(r.antesDe(r.cambios[n].relativa), motivo);
}

// Los apartes se escriben primero, después el diario (todo o nada: desde ahí el renombre se
// completa aunque el programa se corte) y recién entonces cambia lo que el chico ve.
bool hacer(const Renombre& r, QString* error) {
    QString motivo;
    for (int n = 0; n < r.cambios.size(); ++n) {
        if (!escribirEntero(r.aparte(n, false), r.cambios[n].despues, &motivo)) {
            descartar(r, false);
            *error = noSePudoPonerAlDia(r, n, motivo);
            return false;
        }
    }
    if (!r.cambios.isEmpty() && !escribirEntero(r.diario(), diarioDe(r), &motivo)) {
        descartar(r, false);
        *error = quimbal::plataforma::conMotivo(QStringLiteral("No se pudo renombrar."), motivo) +
                 QStringLiteral(" Quedó todo como estaba.");
        return false;
    }
    if (!cambiarNombre(r)) {
        descartar(r, false);
        *error = kYaHay;
        return false;
    }
    for (int n = 0; n < r.cambios.size(); ++n) {
        if (!quimbal::plataforma::reemplazarCon(r.aparte(n, true), r.enDisco(r.cambios[n].relativa), &motivo)) {
            deshacer(r, n);
            *error = noSePudoPonerAlDia(r, n, motivo);
            return false;
        }
    }
    QFile::remove(r.diario());
    return true;
}

// Una ruta del diario: relativa, limpia y que no salga de la carpeta, tampoco por un enlace.
bool relativaSana(const QString& carpeta, const QString& relativa) {
    if (relativa.isEmpty() || QDir::isAbsolutePath(relativa) || QDir::cleanPath(relativa) != relativa ||
        relativa == QLatin1String("..") || relativa.startsWith(QLatin1String("../")) || relativa.contains(u'\\'))
        return false;
    const QString base = QFileInfo(carpeta).canonicalFilePath();
    // La carpeta más honda que existe: en una que ya se renombró (o todavía no) no hay enlaces.
    QString arriba = QFileInfo(QDir(carpeta).filePath(relativa)).absolutePath();
    while (!QFileInfo::exists(arriba) && arriba.size() > carpeta.size())
        arriba = QFileInfo(arriba).absolutePath();
    const QString real = QFileInfo(arriba).canonicalFilePath();
    return !base.isEmpty() && (real == base || real.startsWith(base + u'/'));
}

bool leerDiario(const QString& carpeta, Renombre* r) {
    QByteArray bytes;
    if (!leerEntero(QDir(carpeta).filePath(kDiario), &bytes, nullptr, kLimiteDelDiario))
        return false;
    const QJsonObject diario = QJsonDocument::fromJson(bytes).object();
    r->carpeta = carpeta;
    r->desde = diario.value(QStringLiteral("desde")).toString();
    r->hasta = diario.value(QStringLiteral("hasta")).toString();
    r->pasaje = diario.value(QStringLiteral("pasaje")).toString();
    r->esCarpeta = diario.value(QStringLiteral("carpeta")).toBool();
    // Solo lo que este programa escribe: un nombre en la misma carpeta, y el de paso oculto.
    if (!relativaSana(carpeta, r->desde) || !relativaSana(carpeta, r->hasta) ||
        carpetaDe(r->desde) != carpetaDe(r->hasta) ||
        (!r->pasaje.isEmpty() && (!relativaSana(carpeta, r->pasaje) || carpetaDe(r->pasaje) != carpetaDe(r->desde) ||
                                  !QFileInfo(r->pasaje).fileName().startsWith(QLatin1String(".renombrando-")))))
        return false;
    for (const QJsonValue& valor : diario.value(QStringLiteral("cambios")).toArray()) {
        const QString relativa = valor.toString();
        if (!relativaSana(carpeta, relativa) || !relativaSana(carpeta, r->antesDe(relativa)))
            return false;
        r->cambios << Cambio{relativa, {}, {}};
    }
    return !r->cambios.isEmpty();
}

// Hecho entero o sin hacer, según hasta dónde había llegado. Falso solo si quedó a medias (un
// archivo que el sistema no deja reemplazar): el diario sigue para la próxima vez.
bool completar(const Renombre& r, QString* error) {
    const QString pasaje = r.pasaje.isEmpty() ? QString() : r.enDisco(r.pasaje);
    if (!pasaje.isEmpty() && existeTal(pasaje)) {
        if (!mover(pasaje, r.enDisco(r.hasta), r.esCarpeta)) {
            *error = QStringLiteral("«%1» quedó con un nombre de paso: no se pudo terminar de renombrarlo.").arg(r.desde);
            return false;
        }
    } else if (existeTal(r.enDisco(r.desde))) {
        // Todavía no se había renombrado, así que ningún archivo cambió: si ahora no se puede, queda sin hacer.
        if (ocupado(r.enDisco(r.desde), r.enDisco(r.hasta)) || !cambiarNombre(r)) {
            descartar(r, false);
            return true;
        }
    }
    QString motivo;
    for (int n = 0; n < r.cambios.size(); ++n) {
        const QString aparte = r.aparte(n, true);
        if (QFileInfo::exists(aparte) &&
            !quimbal::plataforma::reemplazarCon(aparte, r.enDisco(r.cambios[n].relativa), &motivo)) {
            *error = QStringLiteral("No se pudo terminar de renombrar «%1»: «%2» no se pudo poner al día (%3).")
                         .arg(r.desde, r.cambios[n].relativa, motivo);
            return false;
        }
    }
    QFile::remove(r.diario());
    return true;
}

// Los apartes de un renombre que se cortó antes de escribir el diario: el renombre no se hizo.
bool quitarApartesSueltos(const QString& carpeta) {
    // También la copia que deja un corte al escribirlos ("….mi-tolvo-renombre-0.hZfugy").
    static const QRegularExpression suelto(
        QStringLiteral("^%1(-[0-9]+(\\.[A-Za-z]{6})?|\\.[A-Za-z]{6})$").arg(QRegularExpression::escape(kDiario)));
    bool quito = false;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        if (suelto.match(it.fileName()).hasMatch())
            quito = QFile::remove(ruta) || quito;
    }
    return quito;
}

}  // namespace

QString cambiarRutas(const QString& texto, const QString& viejo, const QString& nuevo) {
    const QString de = sinPrefijo(viejo);
    if (de.isEmpty() || !texto.contains(de))
        return texto;
    // Solo la ruta entera entre comillas, o lo que cuelga de ella: "res://estrella.tscn" no
    // toca "res://estrella.tscn.bak" ni "res://estrellas/".
    static const QString patron = QStringLiteral("([\"'])res://%1(?=[\"'/])");
    const QRegularExpression ruta(patron.arg(QRegularExpression::escape(de)));
    QString resultado = texto;
    resultado.replace(ruta, QStringLiteral("\\1") + kPrefijo + sinPrefijo(nuevo));
    return resultado;
}

bool renombrarEnElProyecto(const Proyecto& proyecto, const QString& desde, const QString& hasta, bool esCarpeta,
                           QList<Reescrito>* reescritos, QString* error) {
    QString sinError;
    QString* motivo = error ? error : &sinError;
    Renombre r;
    r.carpeta = proyecto.carpeta;
    r.desde = sinPrefijo(proyecto.comoRes(desde));
    r.hasta = sinPrefijo(proyecto.comoRes(hasta));
    r.esCarpeta = esCarpeta;
    if (!QFileInfo::exists(desde) || ocupado(desde, hasta)) {
        *motivo = kYaHay;
        return false;
    }
    if (soloMayusculas(desde, hasta))
        r.pasaje = sinPrefijo(proyecto.comoRes(nombreDePaso(desde, hasta)));
    // Un renombre anterior que no se pudo terminar al abrir: su diario no se pisa.
    if (QFileInfo::exists(r.diario())) {
        *motivo = QStringLiteral("No se pudo renombrar: otro renombre quedó sin terminar. Cerrá el proyecto y "
                                 "volvé a abrirlo.");
        return false;
    }
    if (!planear(proyecto, &r, motivo))
        return false;
    if (!hacer(r, motivo))
        return false;
    if (reescritos) {
        reescritos->clear();
        for (const Cambio& cambio : std::as_const(r.cambios))
            *reescritos << Reescrito{kPrefijo + cambio.relativa, cambio.antes, cambio.despues};
    }
    return true;
}

bool terminarRenombreCortado(const QString& carpeta, QString* error) {
    QString sinError;
    const QString diario = QDir(carpeta).filePath(kDiario);
    bool cambio = false;
    if (QFileInfo::exists(diario) || QFileInfo(diario).isSymLink()) {
        Renombre r;
        if (!QFileInfo(diario).isSymLink() && leerDiario(carpeta, &r)) {
            if (!completar(r, error ? error : &sinError))
                return true;  // los apartes siguen: son los que faltan
        } else {
            QFile::remove(diario);
        }
        cambio = true;
    }
    return quitarApartesSueltos(carpeta) || cambio;
}

bool seguirEscenaPrincipal(Proyecto& proyecto, const QString& viejo, const QString& nuevo) {
    const QString de = sinPrefijo(viejo);
    const QString principal = proyecto.escenaPrincipal;
    if (principal == de)
        proyecto.escenaPrincipal = sinPrefijo(nuevo);
    else if (principal.startsWith(de + QLatin1Char('/')))
        proyecto.escenaPrincipal = sinPrefijo(nuevo) + principal.mid(de.size());
    return proyecto.escenaPrincipal != principal;
}

QString conExtensionDe(const QString& nombre, const QString& original) {
    const QString extension = QFileInfo(original).suffix();
    if (extension.isEmpty() || !QFileInfo(nombre).suffix().isEmpty())
        return nombre;
    QString base = nombre;
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base.isEmpty() ? nombre : base + QLatin1Char('.') + extension;
}

}  // namespace tolvo
