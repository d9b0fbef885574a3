#include "editor/linea_de_comandos.h"


namespace tolvo {

namespace {

int enteroODeCero(const QString& texto) {
    bool bien = false;
    const int valor = texto.toInt(&bien);
    return bien ? valor : 0;
}

}  // namespace

Opciones leerOpciones(const QStringList& argumentos, const QString& motorDelEntorno) {
    Opciones o;
    o.motor = motorDelEntorno;
    QString espera;
    bool conEspera = false;
    const QList<QPair<QString, QString*>> conValor = {
        {QStringLiteral("--motor"), &o.motor},         {QStringLiteral("--abrir"), &o.abrir},
        {QStringLiteral("--codigo"), &o.codigo},       {QStringLiteral("--espacio"), &o.espacio},
        {QStringLiteral("--captura"), &o.captura},     {QStringLiteral("--espera"), &espera},
        {QStringLiteral("--tamano"), &o.tamano},       {QStringLiteral("--nodo"), &o.nodo},
        {QStringLiteral("--inspector"), &o.inspector}, {QStringLiteral("--exportar"), &o.exportar},
    };
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        if (a == QLatin1String("--ejecutar")) {
            o.ejecutar = true;
            continue;
        }
        for (const auto& [nombre, valor] : conValor) {
            if (a != nombre || i + 1 >= argumentos.size())
                continue;
            *valor = argumentos.at(++i);
            conEspera = conEspera || valor == &espera;
            break;
        }
    }
    if (conEspera)
        o.espera = enteroODeCero(espera);
    return o;
}

QSize tamanoDe(const QString& texto) {
    const QStringList partes = texto.split(u'x');
    return QSize(enteroODeCero(partes.value(0)), enteroODeCero(partes.value(1)));
}

}  // namespace tolvo
