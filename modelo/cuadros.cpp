/*
 * Converts a SpriteFrames value into a list of animations and back, and produces the pixmaps for
 * textures. Each animation is a dictionary whose frames are dictionaries in turn, and the writing
 * half builds the same keys that the reading half looks up. A frame's texture travels as an
 * unopened variant until imagenDeTextura resolves it, following an AtlasTexture down to an image
 * file and cutting the region on the way back.
 */
#include "modelo/cuadros.h"

#include "modelo/leer_valores.h"
#include "modelo/proyecto.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace tolvo {

namespace {

Cuadro cuadroDe(const Diccionario& d) {
    Cuadro c;
    c.textura = d.valor(QStringLiteral("texture"));
    const QVariant duracion = d.valor(QStringLiteral("duration"));
    if (duracion.isValid())
        c.duracion = duracion.toDouble();
    return c;
}

AnimacionDeCuadros animacionDe(const Diccionario& d) {
    AnimacionDeCuadros a;
    a.nombre = nombreDe(d.valor(QStringLiteral("name")));
    // A missing speed or loop gives 0 or false, not the 5.0 and true that the struct starts with.
    a.velocidad = d.valor(QStringLiteral("speed")).toDouble();
    a.bucle = d.valor(QStringLiteral("loop")).toBool();
    // An entry that is not a dictionary still adds a frame, so the ones after it keep their index.
    for (const QVariant& cuadro : listaDe(d.valor(QStringLiteral("frames"))))
        a.cuadros.append(cuadroDe(cuadro.value<Diccionario>()));
    return a;
}

Diccionario diccionarioDe(const AnimacionDeCuadros& a) {
    QVariantList cuadros;
    for (const Cuadro& c : a.cuadros) {
        Diccionario d;
        d.pares = {{QStringLiteral("duration"), c.duracion}, {QStringLiteral("texture"), c.textura}};
        cuadros.append(QVariant::fromValue(d));
    }
    Diccionario d;
    d.pares = {{QStringLiteral("frames"), cuadros},
               {QStringLiteral("loop"), a.bucle},
               {QStringLiteral("name"), QVariant::fromValue(NombreClave{a.nombre})},
               {QStringLiteral("speed"), a.velocidad}};
    return d;
}

QPixmap imagenDeArchivo(const QString& ruta) {
    // Sin límite ni poda: un proyecto de la escuela tiene pocas imágenes.
    static QHash<QString, std::pair<qint64, QPixmap>> cache;
    const QFileInfo info(ruta);
    const QString archivo = info.absoluteFilePath();
    const qint64 fecha = info.lastModified().toMSecsSinceEpoch();
    const auto it = cache.constFind(archivo);
    // The date is read from disk on each call, so a file with a new date is decoded again and the
    // insert below replaces its old entry.
    if (it != cache.constEnd() && it->first == fecha)
        return it->second;
    // A file that cannot be decoded is cached too, as a null pixmap, and is not tried again until
    // its date changes.
    const QPixmap imagen(archivo);
    cache.insert(archivo, {fecha, imagen});
    return imagen;
}

}  // namespace

QList<AnimacionDeCuadros> leerCuadros(const QVariant& valor) {
    QList<AnimacionDeCuadros> lista;
    if (valor.metaType() != QMetaType::fromType<Interno>())
        return lista;
    const Interno recurso = valor.value<Interno>();
    for (const QVariant& animacion : listaDe(recurso.valor(QStringLiteral("animations"))))
        lista.append(animacionDe(animacion.value<Diccionario>()));
    return lista;
}

QVariant escribirCuadros(const QList<AnimacionDeCuadros>& animaciones) {
    QVariantList lista;
    for (const AnimacionDeCuadros& a : animaciones)
        lista.append(QVariant::fromValue(diccionarioDe(a)));
    Interno recurso;
    recurso.tipo = QStringLiteral("SpriteFrames");
    recurso.propiedades = {{QStringLiteral("animations"), lista}};
    return QVariant::fromValue(recurso);
}

QVariant pedazoDeImagen(const QString& ruta, const QRectF& region) {
    Interno atlas;
    atlas.tipo = QStringLiteral("AtlasTexture");
    atlas.propiedades = {{QStringLiteral("atlas"), QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), ruta})},
                         {QStringLiteral("region"), region}};
    return QVariant::fromValue(atlas);
}

QPixmap imagenDeTextura(const QVariant& textura, const Proyecto& proyecto) {
    if (textura.metaType() == QMetaType::fromType<Recurso>()) {
        const QString archivo = proyecto.enDisco(textura.value<Recurso>().ruta);
        return archivo.isEmpty() ? QPixmap() : imagenDeArchivo(archivo);
    }
    if (textura.metaType() != QMetaType::fromType<Interno>())
        return {};
    const Interno atlas = textura.value<Interno>();
    if (atlas.tipo != QLatin1String("AtlasTexture"))
        return {};
    // The recursion lets the atlas be another AtlasTexture, whose cut piece then serves as the
    // sheet.
    const QPixmap hoja = imagenDeTextura(atlas.valor(QStringLiteral("atlas")), proyecto);
    const QRectF region = atlas.valor(QStringLiteral("region")).toRectF();
    // Without a usable region the whole sheet is the result. From a 128x32 sheet, region (32, 0,
    // 32, 32) gives the second of four squares.
    if (hoja.isNull() || region.width() <= 0 || region.height() <= 0)
        return hoja;
    return hoja.copy(region.toRect());
}

}  // namespace tolvo
