#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tolvo {

struct Proyecto;

// Después de renombrar o mover un archivo o una carpeta del proyecto: lo que lo nombraba
// por su ruta "res://" pasa a nombrar la nueva, para que las escenas, recursos, guiones y
// la configuración no queden apuntando a algo que ya no está.

// El texto con cada ruta entre comillas que nombra `viejo` (o algo adentro de él, si es una
// carpeta) cambiada a `nuevo`. Las dos rutas van con "res://".
QString cambiarRutas(const QString& texto, const QString& viejo, const QString& nuevo);

// Un archivo que un renombre reescribió: su ruta res:// (con el nombre nuevo si estaba adentro
// de lo renombrado) y lo que tenía antes y después.
struct Reescrito {
    QString ruta;
    QByteArray antes;
    QByteArray despues;
};

// Renombra `desde` como `hasta` (rutas en disco, en la misma carpeta del proyecto) y pone al día
// todo lo que lo nombraba, la escena principal de «proyecto.mitolvo» incluida, en un solo paso:
// si algo falla, nada cambia y `error` dice qué archivo no se pudo poner al día; si el programa
// se corta a mitad, terminarRenombreCortado lo completa al abrir el proyecto.
bool renombrarEnElProyecto(const Proyecto& proyecto, const QString& desde, const QString& hasta, bool esCarpeta,
                           QList<Reescrito>* reescritos = nullptr, QString* error = nullptr);

// Al abrir el proyecto: un renombre cortado queda hecho entero si ya había empezado a cambiar el
// disco, o sin hacer si no. Verdadero si cambió algo; en `error`, lo que no se pudo terminar.
bool terminarRenombreCortado(const QString& carpeta, QString* error = nullptr);

// La escena principal de la configuración del proyecto, si era `viejo` o estaba adentro.
// Verdadero si cambió (solo en memoria: renombrarEnElProyecto ya la escribió).
bool seguirEscenaPrincipal(Proyecto& proyecto, const QString& viejo, const QString& nuevo);

// `nombre` con la extensión de `original` cuando el chico no escribió ninguna: sin ella,
// una escena o una imagen deja de serlo.
QString conExtensionDe(const QString& nombre, const QString& original);

}  // namespace tolvo

Q_DECLARE_METATYPE(tolvo::Reescrito)
