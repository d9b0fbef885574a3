#include "lenguaje/ruta_del_motor.h"

#include <QDir>
#include <QFileInfo>

namespace quimbal {

namespace {

// Donde está el motor cuando no viene al lado del programa: en Linux, el lanzador que dejan los
// comandos de instalación (hacer.sh) junto a la raíz propia del motor.
#ifdef Q_OS_WIN
const QString kMotorDeDesarrollo = QStringLiteral("C:/Godot/Godot_v4.6.3-stable_win64.exe");
#else
const QString kMotorDeDesarrollo = QStringLiteral("/opt/mi-tolvo/godot");
#endif

}  // namespace

QString rutaDelMotor(const QString& pedido, const QString& carpetaDelPrograma) {
    if (!pedido.isEmpty())
        return pedido;
    const QString alLado = QDir(carpetaDelPrograma).filePath(QStringLiteral("motor/motor.exe"));
    return QFileInfo(alLado).isFile() ? alLado : kMotorDeDesarrollo;
}

}  // namespace quimbal
