#include "lenguaje/traductor.h"

namespace quimbal {

Traductor::Traduccion Traductor::traducir(const QString& guion, const QSet<QString>& declarados) const {
    Q_UNUSED(declarados);
    Traduccion resultado;
    resultado.texto = guion;
    return resultado;
}

QString Traductor::elegir(const QString& nombre, const QStringList& candidatos, const QString& clase, int linea,
                          QList<Aviso>* avisos) const {
    Q_UNUSED(nombre);
    Q_UNUSED(clase);
    Q_UNUSED(linea);
    Q_UNUSED(avisos);
    return candidatos.value(0);
}

}  // namespace quimbal
