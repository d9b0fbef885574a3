#pragma once

#include <QColor>
#include <QScrollArea>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QVBoxLayout;

namespace quimbal {

struct Obra;
struct Pieza;

// Los dieciséis colores que ofrece cada cuadrícula de colores.
inline const std::array<QColor, 16> kMuestras{
    QColor(0xE8590C), QColor(0xF2C230), QColor(0x2F9E44), QColor(0x1C7ED6),
    QColor(0x7B2CBF), QColor(0xC2255C), QColor(0xC62828), QColor(0x8D6E63),
    QColor(0x6D4C41), QColor(0x9E9E9E), QColor(0x2C2C2C), QColor(0xFFFFFF),
    QColor(0xCDEBF7), QColor(0xFFE8CC), QColor(0xD3F9D8), QColor(0x0B1E3F)};

// Dato de la entrada «Traer una imagen…»: ningún nombre de imagen lleva caracteres de control.
inline const QString kTraer = QStringLiteral("\u0001traer");

// El panel «Cómo es»: las propiedades del escenario o de la pieza elegida.
// Cada control escribe en la obra y avisa con `cambio`.
class ComoEs : public QScrollArea {
    Q_OBJECT
public:
    ComoEs(Obra* obra, QWidget* parent = nullptr);

    void mostrar(const QString& id);
    // Rearma en diferido: el control que lo pide vive en el contenido que se borra.
    void rearmar();
    void armarEscenario();
    void armarPieza(Pieza& pieza);

    QWidget* colores(const QColor& actual, std::function<void(const QColor&)> alElegir);
    QComboBox* imagenes(const QString& actual, const QString& id,
                        std::function<void(const QString&)> alElegir);

    QString mostrado() const { return idMostrado; }

signals:
    void cambio(bool rehacer);
    void cambioNombre();  // el nombre del juego: solo cambia lo que lo muestra
    void borrar(QString id);
    void pedirImagen(QString id);

private:
    QVBoxLayout* contenidoNuevo();
    // Los deslizadores y las listas del contenido no cambian con la rueda si no tienen el foco.
    void cuidarLaRueda();
    void pedirImagenLuego(const QString& id);
    // Busca la pieza otra vez; null si la obra ya no la tiene.
    Pieza* piezaViva(const QString& id);

    void seccionesDeCartel(QVBoxLayout* capa, const Pieza& pieza);
    void seccionImagen(QVBoxLayout* capa, const Pieza& pieza);
    void seccionDisfraces(QVBoxLayout* capa, const Pieza& pieza);
    void seccionTamano(QVBoxLayout* capa, const Pieza& pieza);
    void seccionOrden(QVBoxLayout* capa, const Pieza& pieza);
    void seccionEscenas(QVBoxLayout* capa);
    void renombrarEscena();
    void sacarEscena();

    Obra* obra = nullptr;
    QString idMostrado;
    bool rearmeEnCamino = false;
    QObject* rueda = nullptr;  // el filtro de la rueda de los controles
};

}  // namespace quimbal
