#pragma once

#include <QString>

namespace tolvo {

// Lo que la exportación para Windows escribe y mira, aparte de la ventana que la corre.
namespace paraWindows {

// Un valor entre comillas de export_presets.cfg: "\" pasa a "/", las comillas dobles a simples
// y los saltos de línea a un blanco (un nombre no puede agregarle renglones al archivo).
QString entreComillas(QString texto);

// El texto entero de export_presets.cfg con el único preset "Windows".
QString presets(const QString& plantilla, const QString& icono, const QString& nombre, bool conIconos);

// La versión del motor como la escribe Godot en sus carpetas de plantillas ("4.6.3.stable"),
// sacada de lo que contesta a --version; vacía si no contesta.
QString versionDelMotor(const QString& rutaMotor);
QString versionDeTexto(const QString& respuesta);

// Donde Godot guarda sus plantillas de exportación en este sistema (…/export_templates/<version>):
// ~/.local/share/godot en Linux, %APPDATA%/Godot en Windows; vacía sin versión.
QString carpetaDePlantillas(const QString& version);

// La plantilla de Windows del motor: al lado del ejecutable del motor, o entre las plantillas de
// Godot de esa versión (las de este sistema y las de APPDATA); vacía cuando no está ninguna.
QString plantillaWindows(const QString& rutaMotor, const QString& version = {});

// Qué falta y dónde ponerlo, para decírselo al chico o al docente.
QString faltaLaPlantilla(const QString& rutaMotor, const QString& version);

// La salida del motor sin los códigos de color de la terminal.
QString sinColores(QString salida);

// Lo que el motor dijo para explicar por qué no exportó (sus ERROR:, sin los internos); vacío si nada.
QString razonDelMotor(const QString& salida);

// Lo que el motor deja al lado del destino mientras escribe (juego.tmp para juego.exe).
void limpiarAlLado(const QString& destino);

// Copia los íconos del juego a la carpeta (borrando antes los que haya); true si copió los dos.
bool ponerIconos(const QString& carpeta);

// Agrega la línea del ícono a project.godot cuando `conIconos`; si no se lee o no se escribe,
// lo deja como está.
void ponerLineaDeIcono(const QString& carpeta, bool conIconos);

// El motor terminó bien y dejó un ejecutable de más de 999 999 bytes.
bool salioBien(int codigo, const QString& destino);

// "✔ Listo: …" con el destino y su tamaño en MB.
QString textoDeListo(const QString& destino);

// Guarda lo que dijo el motor, sin colores, en exportar.txt de la carpeta del juego y en uno que
// dura (la carpeta de datos del programa), donde el docente lo puede buscar; devuelve la ruta
// de ese, vacía si no se pudo escribir.
QString guardarSalida(const QString& carpeta, const QString& salida);

// El ejecutable de una exportación anterior se aparta mientras se hace el nuevo: si el nuevo
// sale bien se descarta, y si sale mal vuelve a su lugar.
class Anterior {
public:
    // false cuando hay uno y no se pudo mover.
    bool apartar(const QString& destino);
    void devolver();
    void descartar();
    QString apartado() const { return aparte; }

private:
    QString destino;
    QString aparte;  // vacío cuando no había ninguno
};

// Si se puede crear un archivo en la carpeta del destino.
bool sePuedeEscribirJuntoA(const QString& destino);

}  // namespace paraWindows

}  // namespace tolvo
