#pragma once

#include <QString>
#include <QStringList>

#include "app/codigo.h"

class QCompleter;
class QStringListModel;

namespace tolvo {

// El editor de una pestaña de código: oscuro, con sugerencias de palabras, constantes tras
// «Clase.», cierre de paréntesis y ayuda con F1 sobre la palabra del cursor.
class EditorTolvo : public quimbal::EditorCodigo {
    Q_OBJECT
public:
    explicit EditorTolvo(const quimbal::Traductor* traductor, QWidget* parent = nullptr);

    QString palabraDelCursor() const;
    QString palabraAntesDelCursor() const;

    QString ruta;  // "res://…" del archivo; lo escribe el panel de código
    QString finDeLinea = QStringLiteral("\n");  // el que traía el archivo; se guarda con ese

signals:
    void pidioAyuda(const QString& palabra);

public slots:
    void mostrarSugerencias(bool forzar);
    void completarCon(const QString& texto);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mostrarMiembros(const QString& prefijo);
    void abrirLista(int anchoExtra);

    QCompleter* completador = nullptr;
    QStringListModel* modelo = nullptr;
    QStringList palabras;  // sin repetir, en orden sin mayúsculas
    const quimbal::Traductor* traductor = nullptr;
};

}  // namespace tolvo
