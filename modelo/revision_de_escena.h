#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Lo que se mira de un .tscn antes y después de leerlo: qué tiene de malo un texto que no es una
// escena de este motor (y no hay que abrir ni pisar), y si una escena que se leyó parece cortada.
namespace tolvo {

// Vacío si el texto puede ser una escena de Godot 4; si no, el mensaje para el chico: una escena
// de Godot 3 o de un formato más nuevo, un recurso, un archivo binario o un texto sin nodos.
QString problemaDeLaEscena(const QString& texto);

// Vacío si el texto de un recurso (.tres) se puede leer y escribir de vuelta; si no, el mensaje
// para el chico: un recurso de Godot 3, con ids numéricos que el lector no entiende.
QString problemaDelRecurso(const QString& texto);

// Los bytes de una escena o un recurso de Godot sin el uid://… de su encabezado, para una copia:
// dos archivos con el mismo uid hacen que el motor avise en cada corrida y que una referencia por
// ese uid cargue cualquiera de los dos. Sin uid el motor le da uno propio; lo demás queda igual.
QByteArray sinUidPropio(const QByteArray& texto);

// Si el lector conoce la sección de este encabezado; lo que hubiera en una que no conoce se
// perdería al guardar. Lo que no empieza con "[" y una letra no es una sección.
bool seccionConocida(QStringView encabezado);
QString problemaDeSeccion(QStringView encabezado);

// Un aviso si la escena parece cortada (faltan recursos de los que dice el encabezado, o el
// archivo termina a mitad de una línea que no cierra); vacío si no.
QString avisoDeEscenaCortada(const QString& texto);

}  // namespace tolvo
