#pragma once

#include "editor/seguir_rutas.h"

#include <QFileSystemWatcher>
#include <QWidget>

class QLineEdit;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvo {

struct Proyecto;

// El panel de archivos: el árbol del proyecto desde "res://", con búsqueda,
// traer, crear carpetas, renombrar, duplicar, eliminar y arrastrar rutas.
class SistemaArchivos : public QWidget {
    Q_OBJECT
public:
    explicit SistemaArchivos(QWidget* padre = nullptr);

    void mostrar(const Proyecto* proyecto);
    void refrescar();
    void traer();
    void menu(const QPoint& posicion);
    QString carpetaElegida() const;

signals:
    void abrir(QString ruta);
    void cambiaron();
    // Rutas res:// de lo que cambió, una vez hecho en disco, con los archivos que se
    // reescribieron para seguirlo: las escenas abiertas los siguen.
    void renombro(QString viejo, QString nuevo, QList<tolvo::Reescrito> reescritos);
    void elimino(QString ruta);
    // El vigilante vio cambiar una carpeta del proyecto (lo haya hecho el panel u otro programa).
    void discoCambio();

private:
    void dobleClic(QTreeWidgetItem* item);
    void crearCarpeta();
    void renombrar(const QString& enDisco, bool esCarpeta);
    void duplicar(const QString& enDisco);
    void eliminar(const QString& ruta, const QString& enDisco, bool esCarpeta);

    const Proyecto* proyecto = nullptr;
    QTreeWidget* lista = nullptr;
    QLineEdit* filtro = nullptr;
    QFileSystemWatcher vigilante;
};

}  // namespace tolvo
