#include "lenguaje/ruta_del_motor.h"

#include <QDir>
#include <QFileInfo>

namespace quimbal {

namespace {

// Donde está el motor en la máquina en que se hace el programa.
#ifdef Q_OS_WIN
const QString kMotorDeDesarrollo = QStringLiteral("C:/Godot/Godot_v4.6.3-stable_win64.exe");
#else
const QString kMotorDeDesarrollo = QStringLiteral("/usr/local/bin/godot");
#endif

}  // namespace

QString rutaDelMotor(const QString& pedido, const QString& carpetaDelPrograma) {
    if (!pedido.isEmpty())
        return pedido;
    const QString alLado = QDir(carpetaDelPrograma).filePath(QStringLiteral("motor/motor.exe"));
    return QFileInfo(alLado).isFile() ? alLado : kMotorDeDesarrollo;
}

}  // namespace quimbal
