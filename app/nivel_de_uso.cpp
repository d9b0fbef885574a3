/*
 * Turns a text key such as "grado:3" into a usage level with a name and a grade from 1 to 6, and
 * obtains that key from the command line or a welcome dialog. nivelDeUso is the single parser: the
 * menu's list is built through it, and a command-line key is accepted only if it comes back
 * unchanged. Both sources just return a key; storing it takes a separate call to guardarNivel. The
 * menu has to be filled before mostrarNivelEnElMenu can tick the action whose data equals the
 * current key.
 */
#include "app/nivel_de_uso.h"

#include "plataforma/archivos.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace quimbal {

namespace {

// Built on the first call and shared afterwards. The names are given explicitly, so the store does
// not depend on what main sets in QApplication.
QSettings& ajustes() {
    static QSettings s(QStringLiteral("Orvalia"), QStringLiteral("Mi Quimbal"));
    return s;
}

NivelDeUso hacer(const QString& clave, const QString& nombre, int grado) {
    return NivelDeUso{clave, nombre, grado};
}

QString textoDelMenu(const NivelDeUso& n) {
    if (n.clave == u"principiantes") return QStringLiteral("Principiantes (solo bloques)");
    if (n.clave == u"avanzados") return QStringLiteral("Avanzados (fichas y código)");
    return n.nombre;
}

// La clave que da una opción con su valor; false si no es una opción de nivel.
bool claveDeOpcion(const QString& opcion, const QString& valor, QString* clave) {
    // Only builds the key; nivelDeUso judges it later. "--grado 9" yields "grado:9" here and is
    // rejected there. An unrecognised option leaves *clave untouched, which lets the caller keep
    // the key of an earlier option while it goes on scanning.
    if (opcion == u"--grado")
        *clave = QStringLiteral("grado:") + valor;
    else if (opcion == u"--anio" || opcion == u"--año")
        *clave = QStringLiteral("anio:") + valor;
    else if (opcion == u"--nivel")
        *clave = valor.toLower();
    else if (opcion == u"--grados")
        *clave = valor == u"4-6"   ? QStringLiteral("grado:4")
                 : valor == u"1-3" ? QStringLiteral("grado:1")
                                   : QStringLiteral("grados:") + valor;  // no nombra ningún nivel
    else
        return false;
    return true;
}

// El aviso de una opción cuyo valor no es ningún nivel que el programa conozca.
QString nivelDesconocido(const QString& opcion, const QString& valor) {
    // Both texts go into one arg() call because it substitutes in a single pass: a typed value
    // containing "%1" stays literal, while chained calls would expand it.
    const QString pedido = QStringLiteral("«%1 %2»").arg(opcion, plataforma::textoAcotado(valor, 40));
    QString cual;
    if (opcion == u"--grado")
        cual = QStringLiteral("no es un grado de Mi Quimbal, que va de 1° a 6° grado.");
    else if (opcion == u"--grados")
        cual = QStringLiteral("no es un ciclo de Mi Quimbal, que puede ser «1-3» o «4-6».");
    else if (opcion == u"--nivel")
        cual = QStringLiteral("no es un nivel de Mi Quimbal, que puede ser «principiantes» o «avanzados».");
    else
        cual = QStringLiteral("no es un año de Mi Quimbal, que va de 1° a 7° año.");
    return QStringLiteral("Cuidado: %1 %2 Elegí el nivel en Proyecto → Nivel.").arg(pedido, cual);
}

QPushButton* botonDeNivel(const QString& texto, const QString& clave, QDialog* dialogo, QString* elegida) {
    auto* boton = new QPushButton(texto, dialogo);
    boton->setMinimumHeight(72);
    boton->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 16px;"));
    boton->setObjectName(clave);
    // The key is stored before accept(), so it is already there when exec() returns. elegida must
    // stay alive for as long as the button can be clicked.
    QObject::connect(boton, &QPushButton::clicked, dialogo, [dialogo, elegida, clave] {
        *elegida = clave;
        dialogo->accept();
    });
    return boton;
}

}  // namespace

NivelDeUso nivelDeUso(const QString& clave) {
    if (clave == u"avanzados") return hacer(clave, QStringLiteral("Avanzados"), 6);
    const int dos = clave.indexOf(u':');
    if (dos >= 0) {
        const QString tipo = clave.left(dos);
        const int otro = clave.indexOf(u':', dos + 1);
        // The number ends at a second colon, if there is one. In "grado:3" dos is 5 and otro is
        // -1, so mid(6, -1) takes the rest, "3"; in "grado:3:x" otro is 7 and the length is 7 - 5
        // - 1 = 1, again "3".
        const QString numero = clave.mid(dos + 1, otro < 0 ? -1 : otro - dos - 1);
        bool leido = false;
        const int n = numero.toInt(&leido, 10);
        if (leido && tipo == u"grado" && n >= 1 && n <= 6)
            return hacer(clave, QStringLiteral("%1° grado").arg(n), n);
        // Every secondary year counts as grade 6, the top of the scale; only the name tells the
        // years apart.
        if (leido && tipo == u"anio" && n >= 1 && n <= 7)
            return hacer(clave, QStringLiteral("%1° año").arg(n), 6);
    }
    // The default level carries the key "principiantes". That key itself ends up here too, so it
    // comes back unchanged, while an unknown one comes back different.
    return {};
}

QList<NivelDeUso> nivelesParaElegir() {
    QList<NivelDeUso> niveles{nivelDeUso(QStringLiteral("principiantes")),
                              nivelDeUso(QStringLiteral("avanzados"))};
    for (int n = 1; n <= 6; ++n) niveles << nivelDeUso(QStringLiteral("grado:%1").arg(n));
    for (int n = 1; n <= 6; ++n) niveles << nivelDeUso(QStringLiteral("anio:%1").arg(n));
    return niveles;
}

QString nivelDeLosArgumentos(const QStringList& argumentos, QString* error) {
    if (argumentos.size() < 3) return {};
    QString clave;
    int opcion = -1;
    // Un valor se prueba también como opción: se avanza de a uno.
    for (int i = 1; i + 1 < argumentos.size(); ++i) {
        // The last recognised option wins: "--grado 2 --nivel avanzados" gives "avanzados". opcion
        // remembers where it was, so the warning can quote that option and its value.
        if (claveDeOpcion(argumentos[i], argumentos[i + 1], &clave))
            opcion = i;
    }
    if (opcion < 0) return {};
    const QString nivel = nivelDeUso(clave).clave;
    // «--grado 7» no es principiantes: la escuela pidió algo que no hay, y se le dice.
    if (nivel != clave) {
        if (error) *error = nivelDesconocido(argumentos[opcion], argumentos[opcion + 1]);
        return {};
    }
    return nivel;
}

QString preguntarNivel(QWidget* parent) {
    QDialog dialogo(parent);
    dialogo.setWindowTitle(QStringLiteral("Bienvenidos a Mi Quimbal"));
    dialogo.setMinimumWidth(460);
    auto* capa = new QVBoxLayout(&dialogo);
    capa->setSpacing(12);

    auto* pregunta = new QLabel(QStringLiteral("¿Cómo querés empezar?"), &dialogo);
    QFont letra = dialogo.font();
    letra.setPointSizeF(letra.pointSizeF() * 1.4);
    letra.setWeight(QFont::Bold);
    pregunta->setFont(letra);
    capa->addWidget(pregunta);

    QString elegida;
    capa->addWidget(botonDeNivel(QStringLiteral("Principiantes\nSolo bloques, para empezar desde cero."),
                                 QStringLiteral("principiantes"), &dialogo, &elegida));
    capa->addWidget(botonDeNivel(
        QStringLiteral("Avanzados\nBloques, una ficha por pieza, y el código en Mi Tolvo para leer y escribir."),
        QStringLiteral("avanzados"), &dialogo, &elegida));

    auto* pista = new QLabel(QStringLiteral("Se puede cambiar cuando quieras en Proyecto → Nivel."), &dialogo);
    pista->setStyleSheet(QStringLiteral("color: #6B5E73;"));
    capa->addWidget(pista);

    // Closing the dialog or pressing Escape counts as no choice, and the empty result tells the
    // caller so.
    if (dialogo.exec() != QDialog::Accepted) return {};
    return elegida;
}

void guardarNivel(const QString& clave) {
    ajustes().setValue(QStringLiteral("nivel"), clave);
    // Writes to disk now instead of waiting for the event loop to do it.
    ajustes().sync();
}

void llenarMenuDeNiveles(QMenu* menu, QActionGroup* grupo) {
    grupo->setExclusive(true);
    QMenu* primaria = nullptr;
    QMenu* secundaria = nullptr;
    for (const NivelDeUso& n : nivelesParaElegir()) {
        QMenu* donde = menu;
        // Submenus are created when their first level turns up, so the menu follows the order of
        // nivelesParaElegir: the two general levels, a separator, primary, then secondary.
        if (n.clave.startsWith(u"grado:")) {
            if (!primaria) {
                menu->addSeparator();
                primaria = menu->addMenu(QStringLiteral("Primaria, por grado"));
            }
            donde = primaria;
        } else if (n.clave.startsWith(u"anio:")) {
            if (!secundaria) secundaria = menu->addMenu(QStringLiteral("Secundaria, por año"));
            donde = secundaria;
        }
        QAction* accion = donde->addAction(textoDelMenu(n));
        accion->setCheckable(true);
        accion->setData(n.clave);
        grupo->addAction(accion);
    }
}

void mostrarNivelEnElMenu(QMenu* menu, QActionGroup* grupo, const NivelDeUso& n, bool porEscuela) {
    for (QAction* accion : grupo->actions()) {
        // setChecked emits toggled but not triggered, so refreshing the ticks does not look like a
        // user's choice to a slot connected to triggered.
        accion->setChecked(accion->data().toString() == n.clave);
        accion->setEnabled(!porEscuela);
    }
    menu->setTitle(porEscuela ? QStringLiteral("Nivel: %1 (lo elige la escuela)").arg(n.nombre)
                              : QStringLiteral("Nivel: %1").arg(n.nombre));
}

}  // namespace quimbal
