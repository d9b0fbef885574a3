#pragma once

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

// Reescribe los archivos de texto del proyecto que nombran `viejo`; devuelve las rutas
// res:// de los que cambiaron. Un archivo que no se pudo reescribir queda como estaba.
QStringList seguirRutasEnDisco(const Proyecto& proyecto, const QString& viejo, const QString& nuevo);

// La escena principal de la configuración del proyecto, si era `viejo` o estaba adentro.
// Verdadero si cambió (el que llama la guarda).
bool seguirEscenaPrincipal(Proyecto& proyecto, const QString& viejo, const QString& nuevo);

// `nombre` con la extensión de `original` cuando el chico no escribió ninguna: sin ella,
// una escena o una imagen deja de serlo.
QString conExtensionDe(const QString& nombre, const QString& original);

}  // namespace tolvo
