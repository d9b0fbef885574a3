#pragma once

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace pruebas {

// Lleva HOME, las carpetas XDG, TMPDIR y QSettings a una carpeta temporal:
// una prueba nunca toca los archivos de un usuario de verdad.
void aislar(const QString& carpeta);

// Escribe el archivo entero, con las carpetas que falten; false si no se pudo.
bool escribirArchivo(const QString& ruta, const QByteArray& bytes);
// Los bytes del archivo; vacío si no se puede leer.
QByteArray leerArchivo(const QString& ruta);

// Carpeta compartida con el corpus de escenas y los datos de clases de Godot.
QString compartido();

}  // namespace pruebas

// Como QTEST_MAIN, pero con las carpetas del usuario aisladas.
#define MI_TOLVO_PRUEBA(Clase)                                  \
    int main(int argc, char** argv) {                            \
        QTemporaryDir casa;                                      \
        pruebas::aislar(casa.path());                            \
        QApplication app(argc, argv);                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                 \
        Clase prueba;                                            \
        QTEST_SET_MAIN_SOURCE_PATH                               \
        return QTest::qExec(&prueba, argc, argv);                \
    }
