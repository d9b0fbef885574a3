#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QActionGroup;
class QMenu;
class QWidget;

namespace quimbal {

// Quién usa el programa; cada nivel vale por un grado de 1 a 6.
struct NivelDeUso {
    QString clave = QStringLiteral("principiantes");
    QString nombre = QStringLiteral("Principiantes");
    int nivel = 1;
};

// El nivel de una clave; una clave que no nombra ninguno es "principiantes".
NivelDeUso nivelDeUso(const QString& clave);

// Los 14 niveles que se ofrecen, en el orden del menú.
QList<NivelDeUso> nivelesParaElegir();

// La clave que dan las opciones de la línea de órdenes (el programa primero), o vacío; también
// vacío cuando la opción pide un nivel que no hay, y entonces `error` recibe el aviso.
QString nivelDeLosArgumentos(const QStringList& argumentos, QString* error = nullptr);

// El diálogo de bienvenida: la clave elegida, o vacío si se cerró sin elegir.
QString preguntarNivel(QWidget* parent = nullptr);

// Guarda en los ajustes la clave elegida en el menú.
void guardarNivel(const QString& clave);

// Llena el submenú "Nivel" con una acción marcable por nivel (la clave como dato),
// todas en el grupo exclusivo `grupo`.
void llenarMenuDeNiveles(QMenu* menu, QActionGroup* grupo);

// Marca la acción del nivel, titula el menú y las deja elegir salvo si lo fija la escuela.
void mostrarNivelEnElMenu(QMenu* menu, QActionGroup* grupo, const NivelDeUso& n, bool porEscuela);

}  // namespace quimbal
