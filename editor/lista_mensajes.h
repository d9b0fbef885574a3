#pragma once

#include <QColor>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <functional>

namespace tolvo {

// La lista «Mensajes» de la ventana principal: cada entrada con su color y,
// si apunta a un guion, la ruta y el renglón que un toque abre. También recibe
// la salida del motor en trozos y la corta en renglones enteros.
class ListaMensajes : public QListWidget {
    Q_OBJECT

public:
    explicit ListaMensajes(QWidget* parent = nullptr);

    // Cómo ve un chico un renglón del motor; vacío, no se muestra. Sin filtro, tal cual.
    std::function<QString(const QString&)> filtro;

    void agregar(const QString& texto, const QColor& color = QColor(), const QString& archivo = QString(),
                 int linea = 0);
    QStringList textos() const;
    // Un trozo de salida: solo pasan los renglones que ya terminaron; lo que
    // sigue al último salto espera al próximo trozo.
    void agregarSalida(const QString& trozo);
    // El juego terminó: el renglón a medias, si quedó uno, pasa también.
    void vaciarSalida();

signals:
    void pidioRenglon(const QString& archivo, int linea);

private:
    void ponerItem(const QString& texto, const QColor& color = QColor(), const QString& archivo = QString(),
                   int linea = 0);
    void agregarRenglon(const QString& renglon);
    void tocar(QListWidgetItem* item);

    QString resto;
};

}  // namespace tolvo
