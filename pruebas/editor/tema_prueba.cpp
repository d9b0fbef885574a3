/*
 * Puts the theme on the shared QApplication once and then reads the result back: style, font,
 * palette, style sheet, one disabled button painted into an image and two kinds of label. Qt Test
 * runs initTestCase before the other slots, and they depend on it, since none of them applies the
 * theme again. Each slot ending in _data fills the rows for the slot of the same name, which runs
 * once per row. The theme stays on the application between tests, so a test that altered it would
 * affect those after it.
 */
#include "editor/tema.h"

#include "comun/prueba.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

class TemaPrueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void estiloYLetra();
    void paleta_data();
    void paleta();
    void hoja_data();
    void hoja();
    void botonApagado();
    void etiquetas_data();
    void etiquetas();

private:
    QString familiaAntes;
};

void TemaPrueba::initTestCase() {
    // Una letra de partida distinta de 9 puntos: aplicar la deja en 9 y no cambia la familia.
    QFont grande = QApplication::font();
    grande.setPointSize(14);
    QApplication::setFont(grande);
    // Read back from the application, so it holds the family in force just before the theme;
    // estiloYLetra compares against it.
    familiaAntes = QApplication::font().family();
    tolvo::tema::aplicar(*qApp);
}

void TemaPrueba::estiloYLetra() {
    // Con hoja de estilo el estilo de la aplicación la envuelve: Fusion queda debajo.
    QStringList estilos;
    // Looks at the styles hanging below the application, because QApplication::style() would
    // answer with the wrapper.
    for (const QStyle* estilo : qApp->findChildren<QStyle*>())
        estilos << estilo->name();
    QVERIFY2(estilos.contains(QStringLiteral("fusion")), qPrintable(estilos.join(u',')));
    QCOMPARE(QApplication::font().pointSize(), 9);
    QCOMPARE(QApplication::font().family(), familiaAntes);
}

void TemaPrueba::paleta_data() {
    using namespace tolvo::tema;
    QTest::addColumn<int>("grupo");
    QTest::addColumn<int>("rol");
    QTest::addColumn<QColor>("color");
    // Group and role travel as int and paleta() casts them back. Both columns share a type, so
    // swapping them here would compile and query the wrong colour.
    const auto fila = [](const char* nombre, QPalette::ColorGroup g, QPalette::ColorRole r, const QColor& c) {
        QTest::newRow(nombre) << int(g) << int(r) << c;
    };
    fila("ventana", QPalette::Active, QPalette::Window, kPanel);
    fila("texto de ventana", QPalette::Inactive, QPalette::WindowText, kTexto);
    fila("base", QPalette::Active, QPalette::Base, kFondo);
    fila("base alternada", QPalette::Active, QPalette::AlternateBase, kPanel);
    fila("botón", QPalette::Active, QPalette::Button, kPanelActivo);
    fila("selección", QPalette::Active, QPalette::Highlight, kSeleccion);
    fila("texto elegido", QPalette::Active, QPalette::HighlightedText, kTexto);
    fila("fondo de ayuda", QPalette::Active, QPalette::ToolTipBase, kPanelActivo);
    fila("texto de ayuda", QPalette::Active, QPalette::ToolTipText, kTexto);
    fila("texto de muestra", QPalette::Active, QPalette::PlaceholderText, kTextoApagado);
    fila("enlace", QPalette::Active, QPalette::Link, kAcentoHover);
    // Disabled keeps the panel colour for the window and dims just the text roles.
    fila("ventana apagada", QPalette::Disabled, QPalette::Window, kPanel);
    fila("texto apagado", QPalette::Disabled, QPalette::Text, kTextoApagado);
    fila("texto de ventana apagado", QPalette::Disabled, QPalette::WindowText, kTextoApagado);
    fila("texto de botón apagado", QPalette::Disabled, QPalette::ButtonText, kTextoApagado);
    fila("texto de botón", QPalette::Active, QPalette::ButtonText, kTexto);
}

void TemaPrueba::paleta() {
    QFETCH(int, grupo);
    QFETCH(int, rol);
    QFETCH(QColor, color);
    const QPalette p = QApplication::palette();
    QCOMPARE(p.color(QPalette::ColorGroup(grupo), QPalette::ColorRole(rol)), color);
}

void TemaPrueba::hoja_data() {
    QTest::addColumn<QString>("regla");
    // Una regla por marcador, para ver que cada uno recibió su color.
    QTest::newRow("%1 y %4") << "QMenuBar { background: #1a1f1a; color: #e8ede8; padding: 2px; }";
    QTest::newRow("%2 y %5") << "QMenu { background: #232823; color: #e8ede8; border: 1px solid #3a4a3a; padding: 4px; }";
    QTest::newRow("%3") << "QMenuBar::item:selected { background: #2d362d; }";
    QTest::newRow("%6 y %7") << "QToolButton:checked { background: #2d5c3a; border-color: #4a8c5c; }";
    QTest::newRow("%8") << "QPushButton:disabled { color: #556055; }";
    QTest::newRow("%9") << "QToolButton:pressed { background: #3a7048; }";
    // Two-digit markers are where replacing %1 first would go wrong: %10 would become a colour
    // followed by a stray 0, and this rule would not be found.
    QTest::newRow("%10") << "QStatusBar { background: #1a1f1a; color: #8a9e8a; }";
    QTest::newRow("%11") << "QScrollBar::handle:hover { background: #5aac6e; }";
    QTest::newRow("sección") << "QFrame#seccion { background: #2d362d; border-radius: 3px; }";
}

void TemaPrueba::hoja() {
    QFETCH(QString, regla);
    const QString hoja = qApp->styleSheet();
    // The match is literal, spaces included, so reformatting a rule in the sheet breaks its row
    // even if it looks the same on screen.
    QVERIFY2(hoja.contains(regla), qPrintable(regla));
    QVERIFY(!hoja.contains(QRegularExpression(QStringLiteral("%\\d"))));
}

// Un botón apagado escribe en #556055, por la paleta y por la regla de la hoja.
void TemaPrueba::botonApagado() {
    QPushButton boton(QStringLiteral("HHHHHHHH"));
    boton.setEnabled(false);
    boton.resize(160, 40);
    // The button is never shown, so the sheet has to be applied by hand before its palette is
    // read.
    boton.ensurePolished();
    QCOMPARE(boton.palette().color(QPalette::Disabled, QPalette::ButtonText), tolvo::tema::kTextoApagado);
    QImage imagen(boton.size(), QImage::Format_RGB32);
    boton.render(&imagen);
    int apagados = 0;
    int claros = 0;
    for (int y = 0; y < imagen.height(); ++y) {
        for (int x = 0; x < imagen.width(); ++x) {
            // The mask drops the alpha byte, so 0xff556055 and 0x00556055 both compare as
            // 0x556055.
            const QRgb p = imagen.pixel(x, y) & RGB_MASK;
            apagados += p == (tolvo::tema::kTextoApagado.rgb() & RGB_MASK);
            claros += p == (tolvo::tema::kTexto.rgb() & RGB_MASK);
        }
    }
    // A minimum and not an exact count, because the number of fully inked pixels depends on the
    // font and its smoothing.
    QVERIFY2(apagados > 10, qPrintable(QString::number(apagados)));
    QCOMPARE(claros, 0);
}

void TemaPrueba::etiquetas_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("negrita");
    QTest::newRow("título") << "titulo" << tolvo::tema::kTexto << true;
    QTest::newRow("secundario") << "secundario" << tolvo::tema::kTextoSecundario << false;
}

void TemaPrueba::etiquetas() {
    QFETCH(QString, nombre);
    QFETCH(QColor, color);
    QFETCH(bool, negrita);
    QLabel etiqueta(QStringLiteral("Hola"));
    // The name goes in before polishing, since the sheet picks its rule by object name at that
    // moment.
    etiqueta.setObjectName(nombre);
    etiqueta.ensurePolished();
    QCOMPARE(etiqueta.palette().color(QPalette::WindowText), color);
    QCOMPARE(etiqueta.font().bold(), negrita);
}

MI_TOLVO_PRUEBA(TemaPrueba)
#include "tema_prueba.moc"
