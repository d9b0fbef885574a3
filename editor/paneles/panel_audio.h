#pragma once

#include "modelo/canales.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tolvo {

struct Proyecto;

// La pestaña «Audio»: los canales de sonido del proyecto. El archivo
// res://default_bus_layout.tres es lo único que guarda los canales: cada
// cambio lo lee entero, cambia un valor, lo escribe entero y rehace las tiras.
class PanelAudio : public QWidget {
    Q_OBJECT
public:
    explicit PanelAudio(QWidget* padre = nullptr);

    void mostrar(const Proyecto* proyecto);
    // Los canales del archivo; sin proyecto, sin archivo o con uno que no se
    // puede leer (en `problema`, el motivo), solo el principal.
    QList<Canal> canales(QString* problema = nullptr) const;
    // Vacío si el archivo de los canales se puede cambiar; si no, el motivo.
    QString problema() const;
    void rehacer();
    void guardar(const QList<Canal>& lista);
    void agregarCanal(const QString& nombre);

signals:
    void cambiaron();

private:
    const Proyecto* proyecto = nullptr;
    QHBoxLayout* fila = nullptr;
    QLabel* ayuda = nullptr;
    QPushButton* botonAgregar = nullptr;

    QString archivo() const;
    void pedirCanal();
    QFrame* tira(const QList<Canal>& lista, int i);
    void agregarVolumen(QFrame* tira, const Canal& canal, int i);
    void agregarEnvio(QFrame* tira, const QList<Canal>& lista, int i);
    // Lee los canales de nuevo, cambia el i y guarda; nada si el i ya no está.
    void cambiarCanal(int i, const std::function<void(Canal&)>& cambio);
    void renombrar(int i, const QString& texto);
    void sacar(int i);
};

}  // namespace tolvo
