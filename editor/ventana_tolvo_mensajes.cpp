/*
 * Turns errors from a run into rows of the message list, worded in terms of the source the user
 * wrote. error and avisarConexionesRotas build the text and pass it to errorDeLaCorrida, which
 * uses corridaConError to bring the list into view at the first failure and leave the chosen tab
 * alone after that.
 */
#include "editor/ventana_tolvo.h"

#include "editor/codigo/panel_codigo.h"
#include "editor/lista_mensajes.h"
#include "editor/tema.h"
#include "editor/vistas/panel_avisos.h"
#include "lenguaje/conexiones_rotas.h"

#include <utility>

namespace tolvo {

void VentanaTolvo::mensaje(const QString& texto, const QColor& color, const QString& archivo, int linea) {
    mensajes->agregar(texto, color, archivo, linea);
}

void VentanaTolvo::error(const quimbal::ErrorExplicado& explicado) {
    // El motor nombra el .gd traducido; el chico escribió el .tlv del mismo nombre,
    // con los renglones en el mismo lugar.
    QString archivo = explicado.archivo;
    if (archivo.startsWith(QLatin1String("res://")))
        archivo.remove(0, 6);
    if (archivo.endsWith(QLatin1String(".gd")))
        archivo = archivo.chopped(3) + QStringLiteral(".tlv");
    QString ruta;
    QString prefijo;
    if (!archivo.isEmpty()) {
        ruta = QStringLiteral("res://") + archivo;
        prefijo = QStringLiteral("%1, línea %2: ").arg(archivo).arg(explicado.linea);
    }
    errorDeLaCorrida(QStringLiteral("✖ ") + prefijo + explicado.texto, ruta, explicado.linea);
    if (!ruta.isEmpty())
        codigo->marcarError(ruta, explicado.linea);
}

void VentanaTolvo::avisarConexionesRotas(const quimbal::Proyecto& descripcion) {
    QList<PanelAvisos::ConexionMarcada> marcadas;
    for (const quimbal::ConexionRota& rota : quimbal::conexionesRotas(descripcion, traductor)) {
        const QString texto = explicador ? explicador->explicarConexion(rota, quimbal::Nivel::SegundoCiclo).texto
                                         : QString();
        const Conexion conexion{rota.senal, rota.desde, rota.hacia, rota.metodo, QString()};
        marcadas.append({QStringLiteral("res://") + rota.escena, conexion, texto});
        // Without an explanation the connection gets no row, but it is already in marcadas and
        // still reaches the warnings panel.
        if (!texto.isEmpty())
            errorDeLaCorrida(QStringLiteral("✖ ") + texto);
    }
    avisos->marcarRotas(marcadas);
}

void VentanaTolvo::errorDeLaCorrida(const QString& texto, const QString& archivo, int linea) {
    mensaje(texto, tema::kError, archivo, linea);
    if (std::exchange(corridaConError, true))
        return;
    for (int i = 0; i < pestanasAbajo->count(); ++i) {
        // The page is found by ancestry and not by a fixed index, so tabs can be reordered;
        // mensajes has to sit inside a page, since a widget is not its own ancestor.
        if (pestanasAbajo->widget(i)->isAncestorOf(mensajes))
            pestanasAbajo->setCurrentIndex(i);
    }
}

QStringList VentanaTolvo::textoDeMensajes() const {
    return mensajes->textos();
}

}  // namespace tolvo
