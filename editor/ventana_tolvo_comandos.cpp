/*
 * Turns editing commands into new nodes in the current scene and into links between nodes and
 * scripts. A node command takes the selected node as parent, or the root if nothing is selected,
 * fills in a Nodo, hangs it from the parent, announces the tree change and selects it last. Script
 * commands first find or create the file, then save the scene and open the code panel. They all
 * work on escenaActual; when there is none they do nothing, except agregarNodo, which starts a new
 * scene.
 */
#include "editor/ventana_tolvo.h"

#include "editor/codigo/panel_codigo.h"
#include "editor/escena_abierta.h"
#include "editor/sistema_archivos.h"
#include "editor/tema.h"
#include "editor/vistas/agregar_nodo.h"
#include "editor/vistas/inspector.h"
#include "editor/vistas/nombres_de_manejadores.h"
#include "modelo/catalogo.h"
#include "modelo/valores.h"
#include "plataforma/archivos.h"

#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QTransform>

#include <cmath>

namespace tolvo {

namespace {

QString sinRes(const QString& ruta) {
    return ruta.startsWith(QLatin1String("res://")) ? ruta.mid(6) : ruta;
}

// A type the catalogue does not know counts as false, so its node gets no starting position.
bool es2DOControl(const QString& tipo) {
    const NodoDef* def = Catalogo::el().porGodot(tipo);
    return def && (def->es2D() || def->esControl());
}

// Escala, después gira, después traslada; el del nodo antes que los de sus padres.
QTransform global(const Nodo* nodo) {
    // Climbs from the node to the root, adding each parent on the right, so its transform applies
    // later. With a node at (10, 0) inside a parent at (100, 0) with scale 2, the node's origin
    // lands at (120, 0).
    QTransform t;
    for (const Nodo* n = nodo; n; n = n->padre) {
        // A property the node does not have takes its neutral value (position 0, scale 1, rotation
        // 0), so that node leaves the result unchanged.
        const QPointF posicion = n->propiedades.value(QStringLiteral("position"), QPointF()).toPointF();
        const QPointF escala = n->propiedades.value(QStringLiteral("scale"), QPointF(1, 1)).toPointF();
        QTransform local;
        // QTransform applies to a point the last call first, which is why the calls are written in
        // the reverse of the order wanted.
        local.translate(posicion.x(), posicion.y());
        local.rotateRadians(n->propiedades.value(QStringLiteral("rotation"), 0.0).toDouble());
        local.scale(escala.x(), escala.y());
        t = t * local;
    }
    return t;
}

// El nombre de un nodo que sale de un archivo: sin lo que Godot no acepta en un nombre.
QString nombreDesdeArchivo(const QString& base, const QString& siNoQuedaNada) {
    const QString limpio = nombreDeNodo(base);
    return limpio.isEmpty() ? siNoQuedaNada : limpio;
}

// Como en Godot, el nodo de una escena instanciada se llama como la raíz de esa escena.
QString nombreDeInstancia(const Proyecto& proyecto, const QString& ruta) {
    // The scene is read from disk just for its root's name. If it cannot be read or the root has
    // no name, the file name without its last extension is used, and "Escena" if nothing valid
    // remains of that.
    const std::unique_ptr<Escena> escena = proyecto.leerEscena(ruta);
    const QString raiz = escena && escena->raiz ? escena->raiz->nombre : QString();
    return nombreDesdeArchivo(raiz.isEmpty() ? QFileInfo(ruta).completeBaseName() : raiz, QStringLiteral("Escena"));
}

}  // namespace

void VentanaTolvo::agregarNodo() {
    if (!escenaActual) {
        nuevaEscena();
        return;
    }
    AgregarNodo dialogo(this);
    // exec() keeps handling events while the dialog is open, so the current scene is checked
    // again, and the parent is picked only afterwards.
    if (dialogo.exec() != QDialog::Accepted || dialogo.elegido.isEmpty() || !escenaActual)
        return;
    const QString tipo = dialogo.elegido;
    Nodo* padre = escenaActual->elegido ? escenaActual->elegido : escenaActual->escena->raiz.get();
    auto* nodo = new Nodo;
    nodo->nombre = padre->nombreLibre(Catalogo::el().nombre(tipo));
    nodo->tipo = tipo;
    if (tipo == QLatin1String("CollisionShape2D"))
        nodo->propiedades.insert(QStringLiteral("shape"), QVariant::fromValue(Forma{}));
    else if (tipo == QLatin1String("Label"))
        nodo->propiedades.insert(QStringLiteral("text"), QStringLiteral("Texto"));
    else if (tipo == QLatin1String("Button"))
        nodo->propiedades.insert(QStringLiteral("text"), QStringLiteral("Botón"));
    // Only a direct child of the root is centred on the game screen: at 1152 x 648 it starts at
    // (576, 324). Deeper nodes get no position and so start at their parent's origin.
    if (es2DOControl(tipo) && !padre->padre)
        nodo->propiedades.insert(QStringLiteral("position"), QPointF(proyecto.ancho * 0.5, proyecto.alto * 0.5));
    padre->agregar(nodo, -1);
    escenaActual->cambioElArbol();
    escenaActual->elegir(nodo);
    irA(EspacioEscena);
}

void VentanaTolvo::instanciar() {
    if (!escenaActual)
        return;
    const QString actual = escenaActual->ruta;
    QStringList candidatas;
    for (const QString& archivo : proyecto.archivos()) {
        if (archivo.endsWith(QLatin1String(".tscn")) &&
            !proyecto.contieneA(QStringLiteral("res://") + archivo, actual, 0))
            candidatas << archivo;
    }
    const QString titulo = QStringLiteral("Agregar escena como nodo");
    if (candidatas.isEmpty()) {
        QMessageBox::information(this, titulo,
                                 QStringLiteral("No hay otra escena para poner. Armá una con Archivo → Nueva escena "
                                                "(por ejemplo, una moneda) y después ponela acá las veces que "
                                                "quieras."));
        return;
    }
    bool bien = false;
    const QString elegida = QInputDialog::getItem(this, titulo, QStringLiteral("¿Qué escena ponés acá?"), candidatas,
                                                  0, false, &bien);
    // El diálogo es modal: la escena mostrada pudo cambiar mientras estaba abierto.
    if (!bien || elegida.isEmpty() || !escenaActual)
        return;
    Nodo* padre = escenaActual->elegido ? escenaActual->elegido : escenaActual->escena->raiz.get();
    instanciarEn(QStringLiteral("res://") + elegida, padre);
}

// Returns null if nothing was added. The circle check is repeated here because the scene on screen
// may have changed since the candidates were filtered. padre must not be null and must belong to
// the current scene.
Nodo* VentanaTolvo::instanciarEn(const QString& ruta, Nodo* padre) {
    if (!escenaActual || proyecto.contieneA(ruta, escenaActual->ruta, 0))
        return nullptr;
    auto* nodo = new Nodo;
    nodo->nombre = padre->nombreLibre(nombreDeInstancia(proyecto, ruta));
    // An instance carries the scene's path and leaves tipo empty; soltaron and codigoDe tell the
    // two kinds of node apart by these fields.
    nodo->instancia = ruta;
    // The node has no type of its own, so the one of the instanced scene decides whether it is
    // centred.
    if (!padre->padre && es2DOControl(proyecto.tipoDeEscena(ruta)))
        nodo->propiedades.insert(QStringLiteral("position"), QPointF(proyecto.ancho * 0.5, proyecto.alto * 0.5));
    padre->agregar(nodo, -1);
    escenaActual->cambioElArbol();
    escenaActual->elegir(nodo);
    irA(EspacioEscena);
    return nodo;
}

void VentanaTolvo::soltaron(const QString& ruta, const QPointF& enLaEscena) {
    if (!escenaActual)
        return;
    Nodo* raiz = escenaActual->escena->raiz.get();
    Nodo* padre = escenaActual->elegido ? escenaActual->elegido : raiz;
    // An instance or a Node2D is accepted as parent directly. Another type must be 2D according to
    // the catalogue; otherwise the drop goes to the root, even though a node is selected.
    if (!padre->tipo.isEmpty() && padre->tipo != QLatin1String("Node2D")) {
        const NodoDef* def = Catalogo::el().porGodot(padre->tipo);
        if (!def || !def->es2D())
            padre = raiz;
    }
    const QString archivo = QFileInfo(ruta).fileName();
    // "Foto.PNG" gives the base "Foto" and the extension "png". Without a dot the extension is
    // empty, no branch takes it and nothing is added.
    const qsizetype punto = archivo.lastIndexOf(u'.');
    const QString extension = punto < 0 ? QString() : archivo.mid(punto + 1).toLower();
    const QString base = punto < 0 ? archivo : archivo.left(punto);
    static const QStringList imagenes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("webp"), QStringLiteral("svg")};
    static const QStringList sonidos = {QStringLiteral("wav"), QStringLiteral("ogg"), QStringLiteral("mp3")};
    // Created before knowing whether the file is of use, so each branch that gives up has to
    // delete it; from agregar on, it hangs from the parent.
    auto* nodo = new Nodo;
    if (imagenes.contains(extension)) {
        nodo->tipo = QStringLiteral("Sprite2D");
        nodo->propiedades.insert(QStringLiteral("texture"),
                                 QVariant::fromValue(Recurso{QStringLiteral("Texture2D"), ruta}));
    } else if (sonidos.contains(extension)) {
        nodo->tipo = QStringLiteral("AudioStreamPlayer2D");
        nodo->propiedades.insert(QStringLiteral("stream"),
                                 QVariant::fromValue(Recurso{QStringLiteral("AudioStream"), ruta}));
    } else if (extension == QLatin1String("tscn")) {
        if (proyecto.contieneA(ruta, escenaActual->ruta, 0)) {
            delete nodo;
            mensaje(QStringLiteral("«%1» no se puede poner adentro de sí misma.").arg(sinRes(ruta)),
                    tema::kAdvertencia);
            return;
        }
        nodo->instancia = ruta;
    } else {
        delete nodo;
        return;
    }
    const QString siNoQuedaNada = nodo->tipo.isEmpty() ? QStringLiteral("Escena") : Catalogo::el().nombre(nodo->tipo);
    nodo->nombre = padre->nombreLibre(nodo->instancia.isEmpty() ? nombreDesdeArchivo(base, siNoQuedaNada)
                                                                : nombreDeInstancia(proyecto, ruta));
    // enLaEscena is in scene coordinates and position is relative to the parent, hence the
    // inverse. With the parent at (100, 50) and scale 2, a drop at (140, 90) is stored as (20,
    // 20). A parent with scale 0 has no inverse: Qt returns the identity and the point stays as it
    // came.
    const QPointF local = global(padre).inverted().map(enLaEscena);
    nodo->propiedades.insert(QStringLiteral("position"), QPointF(std::round(local.x()), std::round(local.y())));
    padre->agregar(nodo, -1);
    escenaActual->cambioElArbol();
    escenaActual->elegir(nodo);
}

// True means the node has a script when it returns. It needs a node and a current scene, which
// codigoDe and conectarAviso check before calling.
bool VentanaTolvo::asegurarCodigo(Nodo* nodo) {
    if (!nodo->guion.isEmpty())
        return true;
    const QString carpeta = QFileInfo(sinRes(escenaActual->ruta)).path();
    const QString prefijo = carpeta == QLatin1String(".") ? QString() : carpeta + u'/';
    const QString ruta = QStringLiteral("res://") + prefijo + nombreDeArchivo(nodo->nombre) + QStringLiteral(".tlv");
    const QString enDisco = proyecto.enDisco(ruta);
    // A file that already exists is attached as it is, never overwritten; names that reduce to the
    // same file name therefore share a script.
    if (!QFileInfo::exists(enDisco)) {
        const QByteArray texto = guionNuevo(Catalogo::el().nombre(nodo->tipo)).toUtf8();
        QString motivo;
        const QString destino = proyecto.paraEscribir(ruta, &motivo);
        if (destino.isEmpty() || !quimbal::plataforma::escribirEntero(destino, texto, &motivo)) {
            QMessageBox::warning(this, QStringLiteral("Adjuntar código"),
                                 quimbal::plataforma::conMotivo(
                                     QStringLiteral("No se pudo crear el archivo del código."), motivo));
            return false;
        }
    }
    // Set only once the file is there, so a failed write leaves the node without a script.
    nodo->guion = ruta;
    escenaActual->cambioUnNodo(nodo, nullptr);
    guardarEscena(escenaActual, true);
    archivos->refrescar();
    inspector->rehacer();
    mensaje(QStringLiteral("«%1» tiene código: %2").arg(nodo->nombre, sinRes(ruta)));
    return true;
}

void VentanaTolvo::codigoDe(Nodo* nodo) {
    if (!nodo || !escenaActual)
        return;
    // An instance without its own script uses the one of its scene. If that has none either, the
    // scene is opened so the code can be attached to its root, not to this copy.
    if (!nodo->instancia.isEmpty() && nodo->guion.isEmpty()) {
        const QString guion = proyecto.codigoDe(nodo);
        if (!guion.isEmpty()) {
            if (codigo->abrir(guion, 0))
                irA(EspacioCodigo);
            return;
        }
        const QString instancia = nodo->instancia;
        mensaje(QStringLiteral("«%1» es la escena %2: para darle código, abrila y adjuntáselo a su nodo de arriba.")
                    .arg(nodo->nombre, sinRes(instancia)),
                tema::kAdvertencia);
        abrirEscena(instancia);
        return;
    }
    if (asegurarCodigo(nodo) && codigo->abrir(nodo->guion, 0))
        irA(EspacioCodigo);
}

void VentanaTolvo::conectarAviso(const QString& desde, const AvisoDef& aviso, const QString& hacia,
                                 const QString& metodo) {
    if (!escenaActual)
        return;
    Nodo* raiz = escenaActual->escena->raiz.get();
    Nodo* emisor = raiz->buscar(desde);
    Nodo* receptor = raiz->buscar(hacia);
    if (!emisor || !receptor)
        return;
    // The receiver may get its code from the scene it instances, so the project is asked instead
    // of looking at guion alone.
    QString guion = proyecto.codigoDe(receptor);
    if (guion.isEmpty()) {
        if (!receptor->instancia.isEmpty()) {
            QMessageBox::information(this, QStringLiteral("Conectar un aviso"),
                                     QStringLiteral("«%1» es la escena %2, que todavía no tiene código. Abrila, "
                                                    "adjuntale código a su nodo de arriba y volvé a conectar.")
                                         .arg(receptor->nombre, sinRes(receptor->instancia)));
            return;
        }
        if (!asegurarCodigo(receptor))
            return;
        guion = receptor->guion;
    }
    const Conexion nueva{aviso.en, desde, hacia, metodo, QString()};
    // Connecting the same thing twice leaves a single connection, but the steps below still run
    // and take the user to the function.
    if (!escenaActual->escena->conexiones.contains(nueva))  // la igualdad no mira `extra`
        escenaActual->escena->conexiones.append(nueva);
    const QString funcion = funcionParaAviso(aviso, emisor->nombre, metodo);
    const int linea = codigo->agregarFuncion(guion, metodo, funcion);
    escenaActual->cambioElArbol();
    // With true, this save asks and warns just like a manual one.
    guardarEscena(escenaActual, true);
    mensaje(QStringLiteral("Conectado: cuando «%1» manda «%2», se llama %3() en «%4».")
                .arg(emisor->nombre, aviso.es, metodo, receptor->nombre));
    if (linea > 0) {
        codigo->abrir(guion, linea);
        irA(EspacioCodigo);
    }
}

void VentanaTolvo::verFuncion(const Conexion& conexion) {
    if (!escenaActual)
        return;
    Nodo* receptor = escenaActual->escena->raiz->buscar(conexion.hacia);
    if (!receptor)
        return;
    const QString guion = proyecto.codigoDe(receptor);
    if (guion.isEmpty())
        return;
    const int linea = codigo->agregarFuncion(guion, conexion.metodo, QString());
    codigo->abrir(guion, linea > 0 ? linea : 1);
    irA(EspacioCodigo);
}

}  // namespace tolvo
