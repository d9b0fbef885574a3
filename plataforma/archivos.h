#pragma once

#include <QByteArray>
#include <QString>

// Leer y escribir los archivos del chico sin perder nada y sin salir de lo que son: todo o nada
// al escribir, solo archivos comunes y de un tamaño razonable al leer, y carpetas de trabajo
// que solo son nuestras.
namespace quimbal::plataforma {

// Ningún archivo que arma un chico (escena, guion, obra.json) se acerca a esto; uno más grande es
// un error o una trampa (un enlace a /dev/zero) y leerlo colgaría el programa.
constexpr qint64 kLimiteDeLectura = 16 * 1024 * 1024;

// Escribe `bytes` en `ruta` entero o nada: el archivo de antes queda como estaba si algo falla
// (disco lleno, carpeta de solo lectura, sin permiso). En `error`, el motivo para el chico
// («el disco está lleno»), en minúscula y sin punto, para poner después de «No se pudo…: ».
bool escribirEntero(const QString& ruta, const QByteArray& bytes, QString* error = nullptr);

// Copia `origen` sobre `destino` entero o nada, como escribirEntero (las imágenes y los sonidos
// pueden ser grandes: se copian por pedazos).
bool copiarEntero(const QString& origen, const QString& destino, QString* error = nullptr);

// Pone el archivo `aparte` en lugar de `destino` de una sola vez (el sistema le cambia el nombre,
// pisando el que había): quien abra `destino` encuentra el de antes o el nuevo entero, nunca una
// mezcla, y no hace falta lugar en el disco. Los dos van en la misma carpeta. En `error`, el motivo
// como en escribirEntero.
bool reemplazarCon(const QString& aparte, const QString& destino, QString* error = nullptr);

// Lee un archivo común (no una carpeta, un caño con nombre ni un dispositivo) de hasta `limite`
// bytes; el tamaño se mira antes de leer. En `error`, el motivo como en escribirEntero.
bool leerEntero(const QString& ruta, QByteArray* bytes, QString* error = nullptr,
                qint64 limite = kLimiteDeLectura);

// «No se pudo guardar «x».» con el motivo: «No se pudo guardar «x»: el disco está lleno.»
QString conMotivo(const QString& mensaje, const QString& motivo);

// Un texto de a lo sumo `largo` letras para un título o una etiqueta: un nombre de millones de
// letras hace que el sistema de ventanas rechace el pedido y cierre el programa.
QString textoAcotado(const QString& texto, int largo = 120);

// Deja `ruta` como una carpeta de verdad (no un enlace), creada por nosotros, nuestra y que
// nadie más puede escribir, y también sus carpetas de arriba desde `base` (que ya existe).
// Un enlace en el lugar se saca (no se sigue); lo que es de otro usuario no se usa.
bool carpetaPrivada(const QString& base, const QString& relativa, QString* error = nullptr);

}  // namespace quimbal::plataforma
