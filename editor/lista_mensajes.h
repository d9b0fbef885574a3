#pragma once

#include <QColor>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace tolvo {

// La lista «Mensajes» de la ventana principal: cada entrada con su color y,
// si apunta a un guion, la ruta y el renglón que un toque abre. También recibe
// lo que el juego escribe, ya en renglones enteros como los ve el chico.
class ListaMensajes : public QListWidget {
    Q_OBJECT

public:
    explicit ListaMensajes(QWidget* parent = nullptr);

    void agregar(const QString& texto, const QColor& color = QColor(), const QString& archivo = QString(),
                 int linea = 0);
    QStringList textos() const;
    // Renglones del juego, sin color.
    void agregarRenglones(const QStringList& renglones);

signals:
    void pidioRenglon(const QString& archivo, int linea);

private:
    void ponerItem(const QString& texto, const QColor& color = QColor(), const QString& archivo = QString(),
                   int linea = 0);
    void tocar(QListWidgetItem* item);
};

}  // namespace tolvo
