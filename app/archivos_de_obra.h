#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Dónde viven las obras en el disco y cómo se leen y se escriben sus obra.json.
namespace quimbal {

struct Obra;

// Documentos › Mi Quimbal.
QString carpetaDeObras();

// El nombre de la carpeta de una obra: sin \ / : * ? " < > |, sin blancos alrededor ni puntos
// al final (Windows los saca y «..» saldría de la carpeta de obras); "Mi juego" si no queda nada.
QString nombreDeCarpeta(const QString& nombreDeObra);

// La carpeta para guardar una obra por primera vez: la de su nombre, o la primera
// "nombre 2", "nombre 3"… que no tenga ya el obra.json de otra obra.
QString carpetaParaGuardar(const QString& obras, const QString& nombreDeObra);

// La carpeta que se abre: la ruta si es una carpeta; si no, relativa a la de obras.
QString carpetaParaAbrir(const QString& ruta, const QString& obras);

enum class Lectura {
    Leida,
    SinObra,  // no hay obra.json que se pueda abrir
    Danada,   // hay, pero no es un objeto JSON, trae valores de otro tipo que los que se escriben
              // o no se deja leer: no se lo toca
    Nueva,    // de una versión más nueva: lo que no conocemos se perdería al guardar
};

// Deja la obra leída en `obra` solo cuando sale Leida. En `motivo`, por qué no se pudo leer un
// obra.json que está (demasiado grande, no es un archivo común).
Lectura leerObra(const QString& carpeta, Obra* obra, QString* motivo = nullptr);

// Crea la carpeta y escribe obra.json entero o nada: true solo si quedó en el disco. En
// `motivo`, por qué no (el disco está lleno…).
bool guardarObra(const Obra& obra, const QString& carpeta, QString* motivo = nullptr);

// Una huella de lo que tiene ahora el obra.json de la carpeta, para ver después si alguien lo
// cambió; vacía si no está o no se deja leer.
QByteArray huellaDeObra(const QString& carpeta);

// Los archivos de la obra que no están en su carpeta de recursos.
QStringList archivosQueFaltan(const Obra& obra, const QString& carpetaRecursos);

}  // namespace quimbal
