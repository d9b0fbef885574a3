#pragma once

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <utility>

// Los valores de las escenas y recursos de Godot que no son tipos de Qt.
// Viajan en QVariant y se comparan con ==.
namespace tolvo {

// Recurso externo: se escribe como ExtResource("id").
struct Recurso {
    QString tipo;  // tipo de Godot: "Texture2D", "PackedScene", "Script"…
    QString ruta;  // empieza con "res://"
    QString uid = {};  // el uid://… leído, que se escribe de vuelta; no cuenta para ==
};

// Subrecurso (y el contenido entero de un .tres): se escribe como SubResource("id").
struct Interno {
    QString tipo;
    QList<std::pair<QString, QVariant>> propiedades;  // en el orden del archivo
    // El id de su sección en el archivo leído (en el contenido de un .tres, el
    // uid de su encabezado). Dos subrecursos con el mismo id son el mismo
    // objeto del motor; los que no tienen id se escriben cada uno aparte,
    // aunque sean iguales. No cuenta para ==.
    QString id = {};

    QVariant valor(const QString& clave) const;  // el primero con esa clave; nulo si no hay
    void poner(const QString& clave, const QVariant& valor);  // en su lugar, o al final
    void sacar(const QString& clave);  // todos los que tengan esa clave
};

// Diccionario de Godot, con sus pares en el orden del archivo.
struct Diccionario {
    QList<std::pair<QVariant, QVariant>> pares;

    QVariant valor(const QString& clave) const;  // compara el texto de la clave
    void poner(const QString& clave, const QVariant& valor);  // clave nueva: texto común
};

// Cualquier otro literal con tipo: Nombre(argumentos…). Un único argumento QByteArray son
// los bytes de un PackedByteArray: se escribe y se compara como la lista de sus números.
struct Constructor {
    QString nombre;
    QVariantList argumentos;
};

// StringName: &"texto".
struct NombreClave {
    QString texto;
};

// NodePath("ruta").
struct RutaNodo {
    QString ruta;
};

// Texto que el lector no entiende: se guarda tal cual y se escribe igual.
struct Crudo {
    QString texto;
    // Referencias ExtResource("…")/SubResource("…") que hay adentro del texto,
    // con lo que nombraban en su archivo: el escritor les da los ids nuevos.
    QList<std::pair<QString, QVariant>> referencias;
};

// Forma de choque rectangular o circular reducida a un solo valor.
struct Forma {
    QString tipo = QStringLiteral("RectangleShape2D");  // o "CircleShape2D"
    QPointF tamano = QPointF(32, 32);
    double radio = 16;
    QString id = {};  // como el de Interno
    // Leída de una sección sin "size" (o sin "radius"): tiene la medida que le da
    // el motor (20 × 20, radio 10) y se escribe sin ella, como estaba. No cuenta para ==.
    bool medidaDelMotor = false;
};

// Color de Godot con sus cuatro componentes como se leyeron o escribieron: un
// QColor los redondearía a 16 bits. Se convierte solo a QColor y desde QColor.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

bool operator==(const Recurso& a, const Recurso& b);
bool operator==(const Interno& a, const Interno& b);
bool operator==(const Diccionario& a, const Diccionario& b);
bool operator==(const Constructor& a, const Constructor& b);
bool operator==(const NombreClave& a, const NombreClave& b);
bool operator==(const RutaNodo& a, const RutaNodo& b);
bool operator==(const Crudo& a, const Crudo& b);
bool operator==(const Forma& a, const Forma& b);
bool operator==(const Color& a, const Color& b);
inline bool operator!=(const Recurso& a, const Recurso& b) { return !(a == b); }
inline bool operator!=(const Interno& a, const Interno& b) { return !(a == b); }
inline bool operator!=(const Diccionario& a, const Diccionario& b) { return !(a == b); }
inline bool operator!=(const Constructor& a, const Constructor& b) { return !(a == b); }
inline bool operator!=(const NombreClave& a, const NombreClave& b) { return !(a == b); }
inline bool operator!=(const RutaNodo& a, const RutaNodo& b) { return !(a == b); }
inline bool operator!=(const Crudo& a, const Crudo& b) { return !(a == b); }
inline bool operator!=(const Forma& a, const Forma& b) { return !(a == b); }
inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }

// Texto para mostrar un valor: un recurso externo muestra su ruta, una forma
// su tipo y un subrecurso su tipo de Godot.
QString valorATexto(const QVariant& valor);

// Un valor leído de un texto suelto (sin tablas de recursos); nunca falla:
// lo que no se entiende queda como Crudo con el texto recortado.
QVariant textoAValor(const QString& texto);

// Registra los tipos de valor (y Conexion) por su nombre calificado; se llama
// sola al leer, y se puede llamar cuantas veces se quiera.
void registrarTiposDeValor();

}  // namespace tolvo

Q_DECLARE_METATYPE(tolvo::Recurso)
Q_DECLARE_METATYPE(tolvo::Interno)
Q_DECLARE_METATYPE(tolvo::Diccionario)
Q_DECLARE_METATYPE(tolvo::Constructor)
Q_DECLARE_METATYPE(tolvo::NombreClave)
Q_DECLARE_METATYPE(tolvo::RutaNodo)
Q_DECLARE_METATYPE(tolvo::Crudo)
Q_DECLARE_METATYPE(tolvo::Forma)
Q_DECLARE_METATYPE(tolvo::Color)
