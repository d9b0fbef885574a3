// Las filas del inspector que ofrecen una lista del proyecto: imágenes y
// sonidos, canales de sonido y nombres de animaciones.
#include "editor/vistas/inspector.h"

#include "editor/iconos.h"
#include "editor/vistas/inspector_comun.h"
#include "modelo/canales.h"
#include "modelo/nodo.h"
#include "modelo/proyecto.h"
#include "modelo/texto_godot.h"
#include "modelo/valores.h"
#include "plataforma/archivos.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include <memory>

namespace tolvo {

namespace {

// More than a label: elegidorDeNombre looks for this ending to recognize entries added for missing
// names.
const QString kNoEsta = QStringLiteral(" (no está)");

// AudioStream gets the sound endings; any other type gets the image ones.
QStringList extensionesDe(const QString& tipo) {
    if (tipo == QLatin1String("AudioStream"))
        return {QStringLiteral(".wav"), QStringLiteral(".ogg"), QStringLiteral(".mp3")};
    return {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".webp"),
            QStringLiteral(".svg")};
}

// Case doesn't matter, so "FOTO.PNG" counts as an image.
bool terminaEnAlguna(const QString& archivo, const QStringList& extensiones) {
    for (const QString& e : extensiones)
        if (archivo.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

// Elige el elemento con ese dato; uno que no está en la lista se agrega marcado.
void elegirOAgregar(QComboBox* lista, const QString& dato, const QString& texto) {
    int i = lista->findData(dato);
    if (i < 0 && !dato.isEmpty()) {
        lista->addItem(texto + kNoEsta, dato);
        i = lista->count() - 1;
    }
    lista->setCurrentIndex(i < 0 ? 0 : i);
}

}  // namespace

void Inspector::leerArchivos() {
    archivos = proyecto ? proyecto->archivos() : QStringList();
    archivosAlDia = true;
    // The file pickers compare this number with the one they were built with, so each new reading
    // makes them rebuild.
    ++versionDeArchivos;
}

// Reads the files only when the list is out of date, so several rows can share one reading. The
// returned reference points to the member, so a later leerArchivos changes what it shows.
const QStringList& Inspector::archivosDelProyecto() {
    if (!archivosAlDia)
        leerArchivos();
    return archivos;
}

// Only marks the list as old; the next call to archivosDelProyecto does the reading.
void Inspector::releerArchivos() {
    archivosAlDia = false;
    refrescarTodo();
}

QWidget* Inspector::elegidorDeArchivo(Nodo* nodo, const PropiedadDef& def) {
    auto* lista = inspector::listaAngosta();
    // Shared because refrescos keeps a copy of the callback, and both copies must see the same
    // version. -1 means not built yet.
    auto armadaCon = std::make_shared<int>(-1);  // la versión de la lista que muestra
    auto refrescar = [this, nodo, def, lista, armadaCon] {
        // Must come before the version check, because it may read the files and raise the version.
        // As a reference, it also sees the new list if leerArchivos runs again below.
        const QStringList& todos = archivosDelProyecto();
        // Solo el valor propio: ni el de su escena ni el de fábrica.
        const QVariant valor = nodo->propiedades.value(def.en);
        const QString ruta =
            valor.metaType() == QMetaType::fromType<Recurso>() ? valor.value<Recurso>().ruta : QString();
        // Con la misma lista y el mismo valor no hay nada que rehacer.
        if (*armadaCon == versionDeArchivos && lista->currentData().toString() == ruta)
            return;
        // Nombra un archivo que está en disco pero no en la lista: la lista quedó vieja.
        if (proyecto && !ruta.isEmpty() && !todos.contains(ruta.mid(6)) && QFileInfo::exists(proyecto->enDisco(ruta)))
            leerArchivos();
        *armadaCon = versionDeArchivos;
        // clear() moves the index to -1, whose empty data would make the handler below remove the
        // property during a plain refresh.
        const QSignalBlocker b(lista);
        lista->clear();
        lista->addItem(QStringLiteral("(vacío)"), QString());
        if (proyecto) {
            const QStringList extensiones = extensionesDe(def.tipo);
            const QIcon dibujo = icono(def.tipo == QLatin1String("AudioStream") ? QStringLiteral("sonido")
                                                                                 : QStringLiteral("imagen"));
            for (const QString& archivo : todos)
                if (terminaEnAlguna(archivo, extensiones))
                    lista->addItem(dibujo, archivo, QStringLiteral("res://") + archivo);
        }
        elegirOAgregar(lista, ruta, ruta.mid(6));
    };
    refrescar();
    refrescos.append(refrescar);

    connect(lista, &QComboBox::currentIndexChanged, this, [this, nodo, def, lista](int i) {
        const QString ruta = lista->itemData(i).toString();
        if (ruta.isEmpty())
            nodo->propiedades.remove(def.en);
        else
            nodo->propiedades.insert(def.en, QVariant::fromValue(Recurso{def.tipo, ruta}));
        avisar(nodo);
    });
    return lista;
}

// Returns the channel names in the order leerCanales gives them. It needs a non-null proyecto,
// which editor checks before calling.
QStringList Inspector::nombresDeCanales() const {
    QByteArray bytes;
    quimbal::plataforma::leerEntero(proyecto->enDisco(QStringLiteral("res://default_bus_layout.tres")), &bytes);
    const QString texto = QString::fromUtf8(bytes);
    QStringList nombres;
    for (const Canal& canal : leerCanales(leerRecurso(texto)))
        nombres << canal.nombre;
    return nombres;
}

// Calls nombres on each refresh and rebuilds the list only if the names differ, then selects the
// node's value. The function is copied into the callback, so the caller's temporary may go away.
QWidget* Inspector::elegidorDeNombre(Nodo* nodo, const PropiedadDef& def,
                                     const std::function<QStringList()>& nombres) {
    auto* lista = inspector::listaAngosta();
    auto refrescar = [nodo, def, lista, nombres] {
        const QSignalBlocker b(lista);
        const QStringList ahora = nombres();
        // Un nombre marcado «(no está)» que ahora sí está también obliga a rearmar la lista.
        bool igual = lista->count() == ahora.size();
        // With "correr" and a marked "saltar (no está)", adding a real "saltar" leaves the count
        // and data equal; only the ending shows that the entry is out of date.
        for (int i = 0; igual && i < lista->count(); ++i)
            igual = lista->itemData(i).toString() == ahora[i] && !lista->itemText(i).endsWith(kNoEsta);
        if (!igual) {
            lista->clear();
            for (const QString& nombre : ahora)
                lista->addItem(nombre.isEmpty() ? QStringLiteral("(ninguna)") : nombre, nombre);
        }
        const QString actual = inspector::textoDe(inspector::valorDe(nodo, def));
        elegirOAgregar(lista, actual, actual);
    };
    refrescar();
    refrescos.append(refrescar);

    // Writes the name with the property's own type. "(ninguna)" carries an empty name, so choosing
    // it writes an empty value instead of removing the property.
    connect(lista, &QComboBox::currentIndexChanged, this, [this, nodo, def, lista](int i) {
        const QString nombre = lista->itemData(i).toString();
        if (def.tipo == QLatin1String("StringName"))
            ponerValor(nodo, def, QVariant::fromValue(NombreClave{nombre}));
        else
            ponerValor(nodo, def, nombre);
    });
    return lista;
}

}  // namespace tolvo
