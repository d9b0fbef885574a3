#pragma once

#include <QString>

namespace tolvo {

struct AvisoDef;
struct Nodo;

// El nombre que se propone para la función que recibe un aviso: "_al_" y el
// aviso (sin su "al_" del principio), y el emisor cuando lo recibe otro nodo.
QString metodoParaAviso(const QString& aviso, const Nodo* emisor, const Nodo* receptor);

// La función que se le agrega al guion del receptor al conectar el aviso de `emisor`.
QString funcionParaAviso(const AvisoDef& aviso, const QString& emisor, const QString& metodo);

// "MonedaDeOro" → "moneda_de_oro": minúsculas sin tildes, palabras con "_".
// Puede quedar vacío si el nombre no tiene letras ni números.
QString enMinusculasConGuiones(QString nombre);

}  // namespace tolvo
