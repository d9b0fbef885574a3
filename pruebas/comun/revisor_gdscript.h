#pragma once

#include <QList>
#include <QString>

namespace pruebas {

// Un error de sintaxis de GDScript 4 según tree-sitter-gdscript.
struct ErrorGdscript {
    QString archivo;
    int linea = 0;  // desde 1
    QString texto;
};

// Revisa la sintaxis de los archivos .gd dados con el revisor de Node.
// Devuelve false si el revisor no pudo correr (y lo cuenta en *falla).
bool revisarGdscript(const QStringList& archivos, QList<ErrorGdscript>* errores, QString* falla = nullptr);

// Lo mismo para textos sueltos: los escribe en archivos temporales con el nombre dado.
bool revisarTextosGdscript(const QList<QPair<QString, QString>>& nombreYTexto,
                           QList<ErrorGdscript>* errores, QString* falla = nullptr);

// Para mensajes de QVERIFY2.
QString describir(const QList<ErrorGdscript>& errores);

}  // namespace pruebas
