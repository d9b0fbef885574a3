// El documento obra.json con el generador del juego: una obra leída se escribe
// igual las dos veces; el juego que sale de ella tiene escenas que el lector de
// escenas lee y vuelve a escribir igual, guiones que se traducen línea por
// línea, y ningún archivo fuera de la carpeta del juego.
#include "app/generador/proyecto_de_obra.h"
#include "app/obra.h"
#include "azar/comun.h"
#include "modelo/escena.h"

#include <QJsonDocument>

namespace {

// Relativa y sin ".." ni "." de más: no sale de la carpeta del juego.
bool rutaAdentro(const QString& ruta) {
    if (ruta.isEmpty() || ruta.startsWith(u'/') || ruta.contains(u'\\') || ruta.contains(u':'))
        return false;
    for (const QString& parte : ruta.split(u'/'))
        if (parte.isEmpty() || parte == u"." || parte == u"..")
            return false;
    return true;
}

void revisarEscena(const QString& ruta, const QString& texto) {
    QString error;
    const auto escena = tolvo::Escena::leer(texto, &error);
    azar::exigir(bool(escena), "una escena del juego no se lee", ruta + u'\n' + error + u'\n' + texto);
    const QString escrito = escena->escribir();
    const auto otra = tolvo::Escena::leer(escrito);
    azar::exigir(otra && otra->escribir() == escrito, "una escena del juego no se vuelve a escribir igual", ruta);
}

void revisarGuion(const QString& ruta, const QString& guion) {
    const quimbal::Traductor& t = azar::traductor();
    const QString gd = t.traducir(guion, t.nombresDeclarados(guion)).texto;
    azar::exigir(gd.count(u'\n') == guion.count(u'\n'), "un guion del juego no se traduce línea por línea", ruta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    azar::traductor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QJsonDocument documento =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(datos), qsizetype(largo)));
    if (!documento.isObject())
        return 0;
    const quimbal::Obra obra = quimbal::Obra::deJson(documento.object());
    const QJsonObject escrito = obra.aJson();
    const QJsonObject otraVez = quimbal::Obra::deJson(escrito).aJson();
    azar::exigir(otraVez == escrito, "la obra no se vuelve a escribir igual",
                 QString::fromUtf8(QJsonDocument(escrito).toJson()) + QStringLiteral("\n----\n") +
                     QString::fromUtf8(QJsonDocument(otraVez).toJson()));

    const quimbal::Proyecto juego = quimbal::generarProyecto(obra, QString());
    azar::exigir(juego.archivos.contains(juego.escena), "el juego no tiene su escena principal", juego.escena);
    for (auto it = juego.archivos.cbegin(); it != juego.archivos.cend(); ++it) {
        azar::exigir(rutaAdentro(it.key()), "un archivo del juego sale de su carpeta", it.key());
        if (it.key().endsWith(QLatin1String(".tscn")))
            revisarEscena(it.key(), it.value());
        else if (it.key().endsWith(QLatin1String(".tlv")))
            revisarGuion(it.key(), it.value());
    }
    for (auto it = juego.copias.cbegin(); it != juego.copias.cend(); ++it)
        azar::exigir(rutaAdentro(it.key()), "una copia del juego sale de su carpeta", it.key());
    for (auto it = juego.autoloads.cbegin(); it != juego.autoloads.cend(); ++it)
        azar::exigir(rutaAdentro(it.value()), "un autoload sale de la carpeta del juego", it.value());
    return 0;
}
