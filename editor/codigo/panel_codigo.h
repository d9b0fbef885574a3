#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace quimbal {
class Traductor;
}

namespace tolvo {

class EditorTolvo;
struct Proyecto;

// El espacio de código: una pestaña cerrable por guion abierto, con el nombre del archivo,
// una búsqueda y la lista de sus funciones arriba y la posición del cursor abajo.
// Los archivos se nombran con rutas "res://" del proyecto.
class PanelCodigo : public QWidget {
    Q_OBJECT
public:
    explicit PanelCodigo(const quimbal::Traductor* traductor, QWidget* parent = nullptr);

    // Cierra todas las pestañas sin preguntar y recuerda el proyecto (no es nuestro).
    void setProyecto(const Proyecto* proyecto);
    // Abre el archivo o lo trae adelante; línea desde 1, 0 deja el cursor donde está.
    bool abrir(const QString& ruta, int linea);
    void marcarError(const QString& ruta, int linea);
    // La línea que sigue al encabezado de la función, agregándola con `texto` si falta; 0 si no.
    int agregarFuncion(const QString& ruta, const QString& nombre, const QString& texto);
    // Lo que cambió en el disco después de leerlo acá (otra ventana lo guardó) se reemplaza solo si
    // el chico dice que sí; sin `preguntar` (el autoguardado) queda sin guardar y se dice en `error`.
    bool guardarTodo(QString* error = nullptr, bool preguntar = true);
    bool hayCambios() const;
    void deshacer();
    void rehacer();
    void cerrar(int indice);
    void cerrarTodo();
    // El panel de archivos renombró o movió algo (rutas res://): las pestañas de lo que estaba
    // ahí pasan a la ruta nueva, y las rutas que nombraban lo viejo en los guiones abiertos también.
    void seguirRenombre(const QString& viejo, const QString& nuevo);
    EditorTolvo* editorActual() const;
    QString actual() const;

public slots:
    void actualizarBarra();

signals:
    void cambio();
    void pidioAyuda(const QString& palabra);

private:
    EditorTolvo* editorEn(int indice) const;
    EditorTolvo* mostrarArchivo(const QString& ruta, int linea);
    EditorTolvo* nuevaPestana(const QString& ruta, const QString& texto);
    void actualizarTitulo(EditorTolvo* editor);
    void irALinea(EditorTolvo* editor, int linea);
    void buscar();
    void irAFuncion(int indice);
    void quitarTodas();
    void seguirRutasEnElTexto(EditorTolvo* editor, const QString& viejo, const QString& nuevo);
    bool cambioEnElDisco(const EditorTolvo* editor) const;
    bool reemplazarCambioDeAfuera(const EditorTolvo* editor);
    bool escribirPestana(EditorTolvo* editor, QString* motivo = nullptr);

    const quimbal::Traductor* traductor = nullptr;
    const Proyecto* proyecto = nullptr;
    QTabWidget* pestanas = nullptr;
    QLabel* titulo = nullptr;
    QLineEdit* busqueda = nullptr;
    QComboBox* funciones = nullptr;
    QLabel* estado = nullptr;
    QString problema;  // por qué no se pudo leer el último archivo que se quiso mostrar
    // Los bytes de cada pestaña tal como se leyeron o se escribieron: si el archivo cambió afuera,
    // guardar no lo pisa sin preguntar.
    QHash<const EditorTolvo*, QByteArray> leidos;
};

}  // namespace tolvo
