#pragma once

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <utility>

class QKeyEvent;
class QPaintEvent;
class QResizeEvent;
class QTextDocument;

// El editor de los guiones en castellano y su resaltador, para los dos frentes.
namespace quimbal {

class Traductor;

// Los nueve colores de una paleta del resaltador, como texto "#rrggbb".
struct Colores {
    const char* claves;
    const char* tiposYClases;
    const char* funciones;
    const char* numeros;
    const char* nodos;
    const char* textos;
    const char* comentarios;
    const char* heredado;
    const char* fondoHeredado;
};

inline constexpr Colores kOscuros = {"#ff7085", "#42ffc2", "#57b3ff", "#a1ffe0", "#63c259",
                                     "#ffeda1", "#7d857d", "#ffd27a", "#4a3b14"};
inline constexpr Colores kClaros = {"#9B2FA6", "#1971C2", "#0B7285", "#D9480F", "#5C940D",
                                    "#2B8A3E", "#868E96", "#8A4B00", "#FFE8B8"};

// Colorea un guion en castellano línea por línea, sin estado entre líneas: un texto o un
// comentario nunca sigue en la línea de abajo. Marca además lo que le presta su clase base.
class Resaltador : public QSyntaxHighlighter {
    Q_OBJECT
public:
    Resaltador(QTextDocument* documento, const Traductor* traductor, const Colores& colores);

    // La clase que el guion nombra tras «basado_en» en sus 12 primeras líneas; vacío si ninguna.
    QString claseDelGuion() const;

protected:
    void highlightBlock(const QString& texto) override;

private:
    using Regla = std::pair<QRegularExpression, QTextCharFormat>;

    void revisarClase();
    void pedirRecoloreo();
    void recolorearTodo();
    void aplicar(const QList<Regla>& lista, const QString& texto);

    QList<Regla> reglas;
    QList<Regla> reglasFinales;  // textos y comentarios: ganan sobre todo lo anterior
    QTextCharFormat formatoHeredado;
    QString claseBase;  // nula hasta que se registra una clase
    QStringList heredadosDeLaClase;
    QRegularExpression patronHeredados;
    bool recoloreandoTodo = false;
};

class Numeros;

// Editor de texto de los guiones en castellano, para los dos frentes: números de línea a la
// izquierda, una línea de error marcada, coloreo, sangría al cortar una línea, claro u oscuro.
class EditorCodigo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorCodigo(const Traductor* traductor, QWidget* parent = nullptr);

    void setOscuro(bool oscuro);
    // Marca la línea (desde 1) y la muestra; 0 quita la marca.
    void marcarLinea(int linea);
    // Vuelve a dibujar la marca según lineaDeError.
    void actualizarMarcas();
    int anchoNumeros() const;
    void pintarNumeros(QPaintEvent* event);

private:
    Numeros* margen = nullptr;

public:
    // Desde 1; 0 o menos: ninguna. La pestaña de código de bloques la escribe directamente.
    int lineaDeError = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool oscuro = false;
    const Traductor* traductor = nullptr;  // no es nuestro; puede faltar
    Resaltador* resaltador = nullptr;
};

}  // namespace quimbal
