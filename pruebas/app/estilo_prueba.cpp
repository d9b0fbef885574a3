/*
 * Checks the shared look of the application: the palette constants, the style sheet text and the
 * titled frame that estilo::panel builds. The sheet is tested twice over, first as text and then
 * applied to real windows whose painted pixels are read back with colorDelCentro. Parsing problems
 * reach the tests only as Qt messages, so guardarAviso collects them in the global avisos while it
 * is installed as message handler.
 */
#include "app/estilo.h"

#include "comun/prueba.h"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quimbal;

namespace {

// Global because a Qt message handler is a plain function and cannot carry state. It keeps its
// content between tests, so a test must clear it before use.
QStringList avisos;

void guardarAviso(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo != QtDebugMsg && tipo != QtInfoMsg)
        avisos << texto;
}

// Color del centro de un widget pintado con la hoja aplicada a su ventana.
QColor colorDelCentro(QWidget* widget) {
    const QImage imagen = widget->grab().toImage();
    // Row 2 lies close to the top edge, clear of the button text, so the pixel read is background
    // and not a letter.
    return imagen.pixelColor(imagen.width() / 2, 2);
}

}  // namespace

class EstiloPrueba : public QObject {
    Q_OBJECT

private slots:
    void paleta_data();
    void paleta();
    void hojaLlena();
    void hojaSinErrores();
    void ensayarApagado();
    void panelConEtiqueta_data();
    void panelConEtiqueta();
};

void EstiloPrueba::paleta_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");
    QTest::newRow("marca") << estilo::kMarca << "#9B2FA6";
    QTest::newRow("banda") << estilo::kBanda << "#6A1B76";
    QTest::newRow("banda clara") << estilo::kBandaClara << "#F3E6F5";
    QTest::newRow("crema") << estilo::kCrema << "#FAF6F1";
    QTest::newRow("carbón") << estilo::kCarbon << "#2C2C2C";
    QTest::newRow("borde") << estilo::kBorde << "#E3D6E6";
    QTest::newRow("cuidado") << estilo::kCuidado << "#FFF0B9";
    QTest::newRow("algo no funciona") << estilo::kAlgoNoFunciona << "#FFBDBD";
}

void EstiloPrueba::paleta() {
    QFETCH(QColor, color);
    QFETCH(QString, hex);
    // QColor::name() writes lowercase hex, hence the lowering of the expected text.
    QCOMPARE(color.name(), hex.toLower());
}

// Las seis marcas se llenan en minúsculas y quedan los literales fijos; ninguna marca sin llenar.
void EstiloPrueba::hojaLlena() {
    const QString hoja = estilo::hojaDeEstilo();
    for (const char* hex : {"#faf6f1", "#2c2c2c", "#6a1b76", "#e3d6e6", "#f3e6f5", "#9b2fa6"})
        QVERIFY2(hoja.contains(QLatin1String(hex)), hex);
    for (const char* fijo : {"#E7DDEA", "#9A8E9E", "#B9AFBC", "#7A6E7D", "#EFE6F1", "#FFFFFF"})
        QVERIFY2(hoja.contains(QLatin1String(fijo)), fijo);
    // QString::arg leaves a marker it has no value for in the text, so a leftover "%1" would show
    // up here.
    QVERIFY(!hoja.contains(QRegularExpression(QStringLiteral("%\\d"))));
    QVERIFY(!hoja.contains(QStringLiteral("#FFF0B9"), Qt::CaseInsensitive));
    QVERIFY(!hoja.contains(QStringLiteral("#FFBDBD"), Qt::CaseInsensitive));
    // el orden: la regla de "ensayar" apagado va antes de la de cualquier botón apagado de la cinta
    QVERIFY(hoja.indexOf(QStringLiteral("#E7DDEA")) < hoja.indexOf(QStringLiteral("#B9AFBC")));
}

// Qt avisa cuando no entiende una hoja; aplicada a una ventana con todo lo que nombra, no debe avisar.
void EstiloPrueba::hojaSinErrores() {
    avisos.clear();
    // The old handler has to be back before QVERIFY2 runs, because a failing check returns from
    // the function at once and would leave guardarAviso installed for later tests.
    const auto anterior = qInstallMessageHandler(guardarAviso);
    {
        QMainWindow ventana;
        ventana.setStyleSheet(estilo::hojaDeEstilo());
        auto* cinta = ventana.addToolBar(QStringLiteral("cinta"));
        cinta->setObjectName(QStringLiteral("cinta"));
        cinta->addAction(QStringLiteral("Abrir"));
        ventana.setCentralWidget(new QPushButton(QStringLiteral("+  Agregar")));
        ventana.resize(300, 200);
        // Grabbing renders the window without showing it, which makes Qt parse the sheet and apply
        // it to the children.
        ventana.grab();
    }
    qInstallMessageHandler(anterior);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
}

// El "Ensayar" apagado tiene su fondo claro propio; los demás botones apagados de la cinta no.
void EstiloPrueba::ensayarApagado() {
    QMainWindow ventana;
    ventana.setStyleSheet(estilo::hojaDeEstilo());
    auto* cinta = ventana.addToolBar(QStringLiteral("cinta"));
    cinta->setObjectName(QStringLiteral("cinta"));
    QAction* ensayar = cinta->addAction(QStringLiteral("▶  Ensayar"));
    QAction* otra = cinta->addAction(QStringLiteral("Otra"));
    auto* boton = qobject_cast<QToolButton*>(cinta->widgetForAction(ensayar));
    QVERIFY(boton);
    // The name goes on the button the toolbar created for the action, and before show(), so the
    // rule for "ensayar" already applies at the first painting.
    boton->setObjectName(QStringLiteral("ensayar"));
    ventana.setCentralWidget(new QWidget);
    ventana.resize(400, 200);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    QCOMPARE(colorDelCentro(boton), estilo::kBanda);
    // Disabling the action also disables its toolbar button, so the same widget can be sampled
    // again in its other state.
    ensayar->setEnabled(false);
    otra->setEnabled(false);
    QCOMPARE(colorDelCentro(boton), QColor(QStringLiteral("#E7DDEA")));
    QVERIFY(colorDelCentro(cinta->widgetForAction(otra)) != QColor(QStringLiteral("#E7DDEA")));
}

void EstiloPrueba::panelConEtiqueta_data() {
    QTest::addColumn<bool>("pideEtiqueta");
    QTest::newRow("con lugar para la etiqueta") << true;
    QTest::newRow("sin lugar para la etiqueta") << false;
}

void EstiloPrueba::panelConEtiqueta() {
    QFETCH(bool, pideEtiqueta);
    auto* contenido = new QWidget;
    QLabel* etiqueta = nullptr;
    // The frame comes back without a parent, so the scoped pointer owns it; contenido becomes its
    // child and is destroyed with it.
    QScopedPointer<QFrame> marco(estilo::panel(QStringLiteral("Guion"), contenido, pideEtiqueta ? &etiqueta : nullptr));
    QVERIFY(!marco->parent());
    QCOMPARE(marco->objectName(), QStringLiteral("panel"));
    auto* capa = qobject_cast<QVBoxLayout*>(marco->layout());
    QVERIFY(capa);
    QCOMPARE(capa->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(capa->spacing(), 0);
    QCOMPARE(capa->count(), 2);
    auto* titulo = qobject_cast<QLabel*>(capa->itemAt(0)->widget());
    QVERIFY(titulo);
    QCOMPARE(titulo->objectName(), QStringLiteral("tituloPanel"));
    QCOMPARE(titulo->text(), QStringLiteral("Guion"));
    QCOMPARE(capa->stretch(0), 0);
    QCOMPARE(capa->itemAt(1)->widget(), contenido);
    // Stretch 0 for the title and 1 for the content: extra height goes to the content.
    QCOMPARE(capa->stretch(1), 1);
    QCOMPARE(contenido->parentWidget(), marco.data());
    // When no address was passed, etiqueta keeps its initial null; otherwise it must be the very
    // label placed in the layout.
    QCOMPARE(etiqueta, pideEtiqueta ? titulo : nullptr);
}

MI_TOLVO_PRUEBA(EstiloPrueba)
#include "estilo_prueba.moc"
