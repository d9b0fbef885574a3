#pragma once

#include "modelo/escena.h"
#include "modelo/nodo.h"
#include "lenguaje/proyecto.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tolvo {

// El proyecto abierto en el editor: la carpeta con su «proyecto.mitolvo».
// Todo lo que mira archivos los lee de nuevo en cada llamada.
struct Proyecto {
    QString carpeta;                                           // absoluta después de abrir()
    QString nombre = QStringLiteral("Mi proyecto");
    QString escenaPrincipal = QStringLiteral("principal.tscn");
    int ancho = 1152;
    int alto = 648;

    // La carpeta dada o la que tiene el archivo dado; si no es un proyecto,
    // falso y los campos quedan como estaban.
    bool abrir(const QString& ruta, QString* error = nullptr);
    // En `motivo`, por qué no se pudo (como plataforma::escribirEntero).
    bool guardar(QString* motivo = nullptr) const;
    // Un proyecto nuevo en disco con su escena principal; después se abre con abrir().
    static bool crear(const QString& carpeta, const QString& nombre, QString* error = nullptr);

    // La ruta en disco de una ruta del proyecto, con "res://" o sin él.
    // Vacía cuando la ruta se saldría de la carpeta (también una absoluta de afuera).
    QString enDisco(const QString& ruta) const;
    QString comoRes(const QString& ruta) const;
    // La ruta en disco donde se puede escribir `ruta`, o vacía con el motivo para el chico (como
    // plataforma::escribirEntero): la carpeta del proyecto ya no está, o el archivo cae afuera de
    // ella, también a través de un enlace (escribir lo seguiría hasta donde apunta).
    QString paraEscribir(const QString& ruta, QString* motivo = nullptr) const;
    // Cada archivo del proyecto, sin "res://", ordenado sin mirar mayúsculas.
    QStringList archivos() const;
    // Borra la copia aparte entera que deja un guardado cortado justo al reemplazar el archivo
    // ("principal.tscn.hZfugy") cuando el archivo al que pertenece está entero. Al abrir el
    // proyecto en el editor; devuelve cuántas borró.
    int limpiarSobras() const;

    std::unique_ptr<Escena> leerEscena(const QString& ruta) const;
    QString tipoDeEscena(const QString& ruta) const;
    QString tipoDe(const Nodo* nodo) const;
    // Si la escena a es la b o la instancia a cualquier hondura; se llama con 0.
    bool contieneA(const QString& a, const QString& b, int profundidad = 0) const;
    QString codigoDe(const Nodo* nodo) const;

    // La descripción del juego para el motor; `escena` vacía es la principal.
    // Los guiones van en castellano: los traduce el motor.
    quimbal::Proyecto paraElMotor(const QString& escena = {}) const;
};

// El texto de un guion nuevo basado en `clase` (su nombre en castellano).
QString guionNuevo(const QString& clase);

}  // namespace tolvo
