/*
 * Draws one strip per audio channel and turns what the user does on a strip into an edit of the
 * channel list. The edits take a fresh list from canales(), change it in memory and pass it to
 * guardar(), which writes the file, rebuilds the strips and emits cambiaron. Strips know their
 * channel only by its position, so they are valid just until the next rebuild. Position 0 is the
 * principal channel: it can be neither renamed nor removed, and it takes over the sends of a
 * removed channel. mostrar() has to supply the project first, since without one there is no path
 * to read or write.
 */
#include "editor/paneles/panel_audio.h"

#include "editor/paneles/desplazable_de_costado.h"
#include "modelo/proyecto.h"
#include "modelo/texto_godot.h"
#include "plataforma/archivos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tolvo {

namespace {

const QString kArchivo = QStringLiteral("res://default_bus_layout.tres");
const QString kPrincipal = QStringLiteral("Master");
const QString kAyuda = QStringLiteral("Los canales de audio del proyecto: cada sonido o música va por uno, y acá "
                                      "se ajusta su volumen. Cada ReproductorAudio elige su canal en el Inspector "
                                      "(canal_audio).");

// Stand-alone list entry for when there is nothing readable to show; apart from the name, the
// fields keep the defaults of Canal.
Canal canalPrincipal() {
    Canal c;
    c.nombre = kPrincipal;
    return c;
}

// Lo que escribe el chico, con los espacios de adentro como "_" (el motor
// no quiere espacios en los nombres de los canales).
QString nombreLimpio(const QString& texto) {
    // The ends are trimmed first so that they don't turn into underscores: " Mi Musica " gives
    // "Mi_Musica". Text made only of spaces ends up empty, which callers reject.
    return texto.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString textoDb(int db) {
    return QStringLiteral("%1 dB").arg(db);
}

}  // namespace

PanelAudio::PanelAudio(QWidget* padre) : QWidget(padre) {
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(6, 4, 6, 4);

    auto* arriba = new QHBoxLayout;
    ayuda = new QLabel(kAyuda, this);
    ayuda->setObjectName(QStringLiteral("secundario"));
    ayuda->setWordWrap(true);
    arriba->addWidget(ayuda, 1);
    botonAgregar = new QPushButton(QStringLiteral("Agregar canal"), this);
    arriba->addWidget(botonAgregar, 0);
    todo->addLayout(arriba);

    // Muchos canales se corren de costado; a lo alto, cada tira se ve entera.
    auto* adentro = new QWidget(this);
    fila = new QHBoxLayout(adentro);
    fila->setAlignment(Qt::AlignLeft);
    todo->addWidget(new DesplazableDeCostado(adentro, this), 1);

    connect(botonAgregar, &QPushButton::clicked, this, &PanelAudio::pedirCanal);
}

void PanelAudio::mostrar(const Proyecto* p) {
    proyecto = p;
    rehacer();
}

QString PanelAudio::archivo() const {
    // An empty path means no project is open, and canales() checks for it before touching the
    // disk.
    return proyecto ? proyecto->enDisco(kArchivo) : QString();
}

QList<Canal> PanelAudio::canales(QString* problema) const {
    const QString ruta = archivo();
    QByteArray bytes;
    // Here `problema` is left untouched, so a missing file does not count as a problem: guardar()
    // goes ahead and the first edit creates it.
    if (ruta.isEmpty() || !quimbal::plataforma::leerEntero(ruta, &bytes))
        return {canalPrincipal()};
    QString error;
    const Interno recurso = leerRecurso(QString::fromUtf8(bytes), nullptr, &error);
    if (problema)
        *problema = error;
    // A parse error still yields a usable one-channel list, so callers that skip `problema` get at
    // least position 0. The error text is what stops guardar() from writing that substitute over
    // the real file.
    return error.isEmpty() ? leerCanales(recurso) : QList<Canal>{canalPrincipal()};
}

QString PanelAudio::problema() const {
    QString r;
    canales(&r);
    return r;
}

void PanelAudio::rehacer() {
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately: the item at once, the widget through deleteLater().
    while (QLayoutItem* item = fila->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // La tira vieja se borra después (puede ser la que pidió esto);
            // mientras tanto no tiene que cambiar nada: su número ya es de otro canal.
            for (QObject* hijo : w->findChildren<QObject*>())
                hijo->disconnect(this);
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QString motivo;
    const QList<Canal> lista = canales(&motivo);
    // Un archivo que no se puede escribir de vuelta sin perder partes no se toca.
    botonAgregar->setEnabled(motivo.isEmpty());
    ayuda->setText(motivo.isEmpty() ? kAyuda
                                    : QStringLiteral("No se pueden cambiar los canales de «default_bus_layout.tres». %1")
                                          .arg(motivo));
    // The row stays empty here, so no strip offers a change that guardar() would refuse.
    if (!motivo.isEmpty())
        return;
    for (int i = 0; i < lista.size(); ++i)
        fila->addWidget(tira(lista, i));
}

void PanelAudio::guardar(const QList<Canal>& lista) {
    // The file is read again right before writing, because it may have become unreadable since the
    // strips were drawn.
    if (!proyecto || !problema().isEmpty())
        return;
    // Todo o nada: un disco lleno no deja el archivo de los canales vacío.
    QString motivo;
    if (!quimbal::plataforma::escribirEntero(archivo(), escribirRecurso(escribirCanales(lista)).toUtf8(), &motivo))
        QMessageBox::warning(this, QStringLiteral("Audio"),
                             quimbal::plataforma::conMotivo(
                                 QStringLiteral("No se pudo guardar «default_bus_layout.tres»."), motivo));
    // Runs after a failed write too: the strips then go back to what the disk holds instead of
    // showing an edit that was not stored.
    rehacer();
    emit cambiaron();
}

void PanelAudio::agregarCanal(const QString& nombre) {
    // Channels are referred to by name in `envio`, so an exact duplicate is dropped without a
    // message. The comparison is case-sensitive: "musica" and "Musica" can coexist.
    QList<Canal> lista = canales();
    for (const Canal& c : lista) {
        if (c.nombre == nombre)
            return;
    }
    Canal nuevo;
    nuevo.nombre = nombre;
    nuevo.envio = kPrincipal;
    lista.append(nuevo);
    guardar(lista);
}

void PanelAudio::pedirCanal() {
    bool bien = false;
    const QString texto = QInputDialog::getText(this, QStringLiteral("Agregar canal"),
                                                QStringLiteral("Nombre (por ejemplo, Musica o Efectos):"),
                                                QLineEdit::Normal, QString(), &bien);
    // Cancelling leaves `bien` false, and a blank name cleans to empty; neither adds a channel.
    const QString nombre = nombreLimpio(texto);
    if (bien && !nombre.isEmpty())
        agregarCanal(nombre);
}

// Builds the strip for position i. The handlers capture i by value and not the channel, which
// belongs to a list that is gone by the time they run.
QFrame* PanelAudio::tira(const QList<Canal>& lista, int i) {
    const Canal& canal = lista[i];
    auto* t = new QFrame;
    t->setObjectName(QStringLiteral("seccion"));
    t->setFixedWidth(120);
    auto* capas = new QVBoxLayout(t);
    capas->setContentsMargins(6, 6, 6, 6);
    // Juntas, para que la tira entera quepa abajo sin quitarle tanto lugar a la vista 2D.
    capas->setSpacing(3);

    auto* nombre = new QLineEdit(canal.nombre, t);
    if (i == 0) {
        nombre->setReadOnly(true);
        nombre->setToolTip(QStringLiteral("El canal principal: por acá sale todo"));
    } else {
        nombre->setToolTip(QStringLiteral("Nombre del canal"));
        // editingFinished also fires when the box merely loses focus, so renombrar() has to ignore
        // a name that did not change.
        connect(nombre, &QLineEdit::editingFinished, this, [this, i, nombre] { renombrar(i, nombre->text()); });
    }
    capas->addWidget(nombre);

    agregarVolumen(t, canal, i);

    auto* silenciar = new QCheckBox(QStringLiteral("Silenciar"), t);
    // The state is set before connecting; the other way round, drawing a muted channel would
    // itself trigger a save and another rebuild.
    silenciar->setChecked(canal.mute);
    connect(silenciar, &QCheckBox::toggled, this, [this, i](bool si) { cambiarCanal(i, [si](Canal& c) { c.mute = si; }); });
    capas->addWidget(silenciar);

    auto* solo = new QCheckBox(QStringLiteral("Solo"), t);
    solo->setToolTip(QStringLiteral("Se escucha solo este canal (para probar)"));
    solo->setChecked(canal.solo);
    connect(solo, &QCheckBox::toggled, this, [this, i](bool si) { cambiarCanal(i, [si](Canal& c) { c.solo = si; }); });
    capas->addWidget(solo);

    if (i > 0) {
        agregarEnvio(t, lista, i);
        auto* sacarBoton = new QPushButton(QStringLiteral("Sacar"), t);
        connect(sacarBoton, &QPushButton::clicked, this, [this, i] { sacar(i); });
        capas->addWidget(sacarBoton);
    }
    return t;
}

void PanelAudio::agregarVolumen(QFrame* t, const Canal& canal, int i) {
    // Relies on tira() having already given the frame its QVBoxLayout; the cast is not checked.
    auto* capas = static_cast<QVBoxLayout*>(t->layout());
    // std::lround redondea las mitades lejos del cero: −2,5 dB se ve −3.
    const int db = int(std::lround(canal.volumenDb));
    auto* volumen = new QSlider(Qt::Vertical, t);
    // QSlider keeps its value within the range, so a channel stored at −80 dB puts the handle at
    // −60.
    volumen->setRange(-60, 6);
    volumen->setValue(db);
    volumen->setMinimumHeight(70);
    capas->addWidget(volumen, 1, Qt::AlignHCenter);
    auto* etiqueta = new QLabel(textoDb(db), t);
    etiqueta->setAlignment(Qt::AlignCenter);
    capas->addWidget(etiqueta);
    // La rueda y el teclado solo mueven el número; se guarda al soltar la manija.
    connect(volumen, &QSlider::valueChanged, etiqueta, [etiqueta](int v) { etiqueta->setText(textoDb(v)); });
    connect(volumen, &QSlider::sliderReleased, this, [this, i, volumen] {
        const int v = volumen->value();
        cambiarCanal(i, [v](Canal& c) { c.volumenDb = v; });
    });
}

void PanelAudio::agregarEnvio(QFrame* t, const QList<Canal>& lista, int i) {
    auto* envio = new QComboBox(t);
    envio->setToolTip(QStringLiteral("A qué canal manda lo suyo"));
    for (int j = 0; j < lista.size(); ++j) {
        // Leaving out the channel itself keeps it from sending to itself. With Master, Musica and
        // Efectos, the strip of Musica offers Master and Efectos.
        if (j != i)
            envio->addItem(lista[j].nombre);
    }
    // A send to a name that isn't in the list gives −1 and shows the first entry. The signal is
    // connected afterwards, so this choice is only displayed and the file keeps its value until
    // the user picks another.
    const int actual = envio->findText(lista[i].envio, Qt::MatchExactly | Qt::MatchCaseSensitive);
    envio->setCurrentIndex(actual >= 0 ? actual : 0);
    connect(envio, &QComboBox::currentTextChanged, this,
            [this, i](const QString& texto) { cambiarCanal(i, [texto](Canal& c) { c.envio = texto; }); });
    t->layout()->addWidget(envio);
}

void PanelAudio::cambiarCanal(int i, const std::function<void(Canal&)>& cambio) {
    // Works on the list as it is on disk now, which may be shorter than when the strip was drawn.
    QList<Canal> lista = canales();
    if (i < 0 || i >= lista.size())
        return;
    cambio(lista[i]);
    guardar(lista);
}

void PanelAudio::renombrar(int i, const QString& texto) {
    QList<Canal> lista = canales();
    const QString nuevo = nombreLimpio(texto);
    if (i < 1 || i >= lista.size() || nuevo.isEmpty() || nuevo == lista[i].nombre)
        return;
    const QString viejo = lista[i].nombre;
    lista[i].nombre = nuevo;
    // Sends point to channels by name, so they must follow the rename in the same save: if Efectos
    // sends to Musica and Musica becomes Fondo, Efectos now sends to Fondo.
    for (Canal& c : lista) {
        if (c.envio == viejo)
            c.envio = nuevo;
    }
    guardar(lista);
}

void PanelAudio::sacar(int i) {
    QList<Canal> lista = canales();
    if (i < 1 || i >= lista.size())
        return;
    const QString sacado = lista.takeAt(i).nombre;
    // Orphaned sends go straight to the principal, not to wherever the removed channel was
    // sending.
    for (Canal& c : lista) {
        if (c.envio == sacado)
            c.envio = kPrincipal;
    }
    guardar(lista);
}

}  // namespace tolvo
