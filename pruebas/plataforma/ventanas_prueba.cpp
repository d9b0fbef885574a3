/*
 * Runs estiloDeHija over a table of window styles and compares each result with the style expected
 * of a child window. QTest calls estiloDeHija_data first to fill the rows, then estiloDeHija once
 * per row, matching the columns by name and type. In each row the result gains kHija and kVisible,
 * loses the popup and frame bits, and keeps the rest.
 */
#include "plataforma/ventanas.h"

#include "comun/prueba.h"

#include <QtTest>

// Los bits de estilo de Windows que nombra la prueba, con sus valores de winuser.h.
namespace {
constexpr quint32 kPopup = 0x80000000;
constexpr quint32 kHija = 0x40000000;
constexpr quint32 kVisible = 0x10000000;
constexpr quint32 kDeshabilitada = 0x08000000;
constexpr quint32 kRecortaHijas = 0x02000000;
constexpr quint32 kTitulo = 0x00C00000;
constexpr quint32 kBarraVertical = 0x00200000;
constexpr quint32 kMenuDeSistema = 0x00080000;
constexpr quint32 kMarcoGrueso = 0x00040000;
constexpr quint32 kMinimizar = 0x00020000;
constexpr quint32 kMaximizar = 0x00010000;
// The five parts add up to 0x00CF0000.
constexpr quint32 kVentanaComun = kTitulo | kMenuDeSistema | kMarcoGrueso | kMinimizar | kMaximizar;
}  // namespace

class VentanasPrueba : public QObject {
    Q_OBJECT

private slots:
    void estiloDeHija_data();
    void estiloDeHija();
};

void VentanasPrueba::estiloDeHija_data() {
    QTest::addColumn<quint32>("estilo");
    QTest::addColumn<quint32>("esperado");
    QTest::newRow("ventana común") << kVentanaComun << (kHija | kVisible);
    QTest::newRow("emergente visible") << (kPopup | kVisible) << (kHija | kVisible);
    // 0x00CFBEEF goes in and 0x5000BEEF is expected: the low 16 bits belong to the window class
    // and must survive.
    QTest::newRow("quedan los bits de la clase") << (kVentanaComun | 0x0000BEEFu) << (kHija | kVisible | 0xBEEFu);
    QTest::newRow("quedan los otros bits") << (kVentanaComun | kRecortaHijas | kDeshabilitada | kBarraVertical)
                                           << (kHija | kVisible | kRecortaHijas | kDeshabilitada | kBarraVertical);
    QTest::newRow("nada") << 0u << (kHija | kVisible);
}

void VentanasPrueba::estiloDeHija() {
    QFETCH(quint32, estilo);
    QFETCH(quint32, esperado);
    QCOMPARE(quimbal::plataforma::estiloDeHija(estilo), esperado);
}

MI_TOLVO_PRUEBA(VentanasPrueba)
#include "ventanas_prueba.moc"
