#pragma once

#include "app/bloques.h"

#include <QList>
#include <QPair>
#include <QString>

namespace quimbal {

struct Obra;

// Una elección de un hueco de lista: primero el texto que se muestra, después el valor guardado.
using Opcion = QPair<QString, QString>;
using Opciones = QList<Opcion>;

// Las listas de piezas, escenas, disfraces y sonidos propios salen de la última obra recordada.
void recordarPiezas(const Obra& obra);
void recordarCarpetaRecursos(const QString& carpeta);

Opciones opciones(TipoHueco tipo);
QString textoDeValor(TipoHueco tipo, const QString& valor);
const Opciones& sensoresConocidos();

// URL del archivo para escuchar un sonido o una música; vacía si no hay nada que tocar.
QString archivoParaEscuchar(TipoHueco tipo, const QString& valor);
// Ruta del archivo de una imagen de la obra, para mostrarla; vacía si no se sabe dónde está.
QString archivoDeImagen(const QString& nombre);

}  // namespace quimbal
