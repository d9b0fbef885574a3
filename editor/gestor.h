#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace tolvo {

// La primera ventana: los proyectos del chico; pide abrir uno con abrir(carpeta).
class Gestor : public QWidget {
    Q_OBJECT
public:
    explicit Gestor(QWidget* parent = nullptr);

    void refrescar();
    void nuevo();
    static void recordar(const QString& carpeta);
    static QString carpetaDeProyectos();

signals:
    void abrir(QString carpeta);

private:
    void abrirArchivo();
    void buscar();

    QListWidget* lista = nullptr;
    QPushButton* editar = nullptr;
};

}  // namespace tolvo
