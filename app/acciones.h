#pragma once

#include "app/bloques.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QScrollArea;

namespace quimbal {

// Tipo de lo que lleva un bloque arrastrado: solo su id en UTF-8.
inline constexpr char kMimeBloque[] = "application/x-mi-quimbal-bloque";

// Los bloques de una categoría que sirven al modelo elegido, dibujados como en el lienzo.
class PaletaBloques : public QWidget {
public:
    using QWidget::QWidget;

    void mostrar(const QString& categoria, const QString& modelo, bool conCodigo);

    QList<const DefBloque*> bloques;
    QList<QRectF> cajas;
    bool sinPieza = true;
    bool conCodigo = false;
    // En los grados sin la pestaña del código, el mensaje no manda a buscarla.
    bool codigoALaVista = true;

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    bool muestraMensaje() const;
};

// El panel «Acciones»: un botón por categoría y la paleta de bloques debajo.
class Acciones : public QWidget {
    Q_OBJECT

public:
    explicit Acciones(QWidget* parent = nullptr);

    void mostrarPara(const QString& modelo, bool conCodigo);
    // El lienzo pregunta si soltó encima del panel (ahí se borran los bloques).
    bool contiene(const QPoint& global) const;

    QButtonGroup* botones = nullptr;
    PaletaBloques* paleta = nullptr;
    QScrollArea* desplazable = nullptr;
    QString modelo;
    QString categoria;
    bool conCodigo = false;
};

}  // namespace quimbal
