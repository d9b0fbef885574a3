/*
 * Checks the text protocol of "clave:valor" lines in both directions. leerMensajes consumes the
 * complete lines of the buffer it is given and leaves the unfinished tail there, so the caller
 * must keep that buffer and append the next read to it. That is why the reading tests look at the
 * messages and also at what remains. escribirMensaje does the opposite trip, and claveValida holds
 * the rule for keys.
 */
#include "conexion/protocolo.h"

#include "comun/prueba.h"

#include <QtTest>

using quimbal::Mensaje;

namespace {

// Los mensajes leídos como "clave=valor", separados por "|".
QString enTexto(const QList<Mensaje>& mensajes) {
    QStringList partes;
    for (const Mensaje& m : mensajes)
        partes.append(m.clave + u'=' + m.valor);
    return partes.join(u'|');
}

}  // namespace

class ProtocoloPrueba : public QObject {
    Q_OBJECT

private slots:
    void leer_data();
    void leer();
    void lineaPartidaEntreLecturas();
    void restoSinFin_data();
    void restoSinFin();
    void escribir_data();
    void escribir();
    void idaYVueltaConAcentos();
    void claveValida_data();
    void claveValida();
};

void ProtocoloPrueba::leer_data() {
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("mensajes");
    QTest::addColumn<QByteArray>("resto");
    QTest::newRow("una medida") << QByteArray("luz:57\n") << "luz=57" << QByteArray();
    QTest::newRow("blancos y retorno") << QByteArray("  luz :  57 \r\n") << "luz=57" << QByteArray();
    // Only the first colon separates the key; the others belong to the value.
    QTest::newRow("dos puntos en el valor")
        << QByteArray("hora:12:30:05\n") << "hora=12:30:05" << QByteArray();
    QTest::newRow("valor vacío") << QByteArray("boton:\n") << "boton=" << QByteArray();
    // Here fail, in order, an empty key, a missing colon, a leading digit, a capital and a hyphen.
    // Each bad line is dropped on its own, so luz:6 still arrives.
    QTest::newRow("líneas malas no cortan las siguientes")
        << QByteArray(":57\nsinpuntos\n1luz:3\nLuz:4\nla-luz:5\nluz:6\n") << "luz=6" << QByteArray();
    QTest::newRow("solo saltos de línea") << QByteArray("\n\n\n") << "" << QByteArray();
    QTest::newRow("clave de 32")
        << QByteArray("a234567890123456789012345678901b:1\n") << "a234567890123456789012345678901b=1"
        << QByteArray();
    QTest::newRow("clave de 33")
        << QByteArray("a234567890123456789012345678901bc:1\n") << "" << QByteArray();
    QTest::newRow("varias líneas y un resto")
        << QByteArray("soy:Placa\ntiene:luz,sonido\nlu") << "soy=Placa|tiene=luz,sonido"
        << QByteArray("lu");
    // The literal is split in two because a hexadecimal escape swallows the digits that follow,
    // and "b" is one of them.
    QTest::newRow("utf-8 roto se reemplaza")
        << QByteArray("soy:a\xff" "b\n") << QStringLiteral("soy=a\uFFFDb") << QByteArray();
}

void ProtocoloPrueba::leer() {
    QFETCH(QByteArray, buffer);
    QFETCH(QString, mensajes);
    QFETCH(QByteArray, resto);
    // This call empties the buffer of complete lines, so it must come before the comparison with
    // the rest.
    QCOMPARE(enTexto(quimbal::leerMensajes(buffer)), mensajes);
    QCOMPARE(buffer, resto);
}

void ProtocoloPrueba::lineaPartidaEntreLecturas() {
    QByteArray buffer("luz:10\nson");
    QCOMPARE(enTexto(quimbal::leerMensajes(buffer)), QStringLiteral("luz=10"));
    QCOMPARE(buffer, QByteArray("son"));
    QCOMPARE(enTexto(quimbal::leerMensajes(buffer)), QString());
    // The tail "son" and the new bytes join into "sonido:33", which is read as one line.
    buffer.append("ido:33\n");
    QCOMPARE(enTexto(quimbal::leerMensajes(buffer)), QStringLiteral("sonido=33"));
    QVERIFY(buffer.isEmpty());
}

void ProtocoloPrueba::restoSinFin_data() {
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("mensajes");
    QTest::addColumn<int>("queda");
    // The limit applies to the tail without a line end: 4096 bytes are still kept, and one more
    // discards it whole.
    QTest::newRow("4096 se guardan") << QByteArray(4096, 'x') << "" << 4096;
    QTest::newRow("4097 se tiran") << QByteArray(4097, 'x') << "" << 0;
    // The complete line is read even though the tail behind it is too long and gets dropped.
    QTest::newRow("línea y 5000 sin fin") << QByteArray("luz:1\n") + QByteArray(5000, 'x') << "luz=1" << 0;
    // These are 6003 bytes, over 4096, but 6000 of them are complete lines and just the 3 of "son"
    // count as tail.
    QTest::newRow("muchas líneas no cuentan para el tope")
        << QByteArray("luz:1\n").repeated(1000) + "son" << QStringList(1000, "luz=1").join(u'|') << 3;
}

void ProtocoloPrueba::restoSinFin() {
    QFETCH(QByteArray, buffer);
    QFETCH(QString, mensajes);
    QFETCH(int, queda);
    QCOMPARE(enTexto(quimbal::leerMensajes(buffer)), mensajes);
    QCOMPARE(buffer.size(), queda);
}

void ProtocoloPrueba::escribir_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("parar") << "parar" << "1" << QByteArray("parar:1\n");
    // Line breaks inside the value become spaces; otherwise "lineas" would travel as a line of its
    // own and the message would be cut.
    QTest::newRow("saltos en el valor") << "soy" << "dos\nlineas\r" << QByteArray("soy:dos lineas \n");
    // Writing does not check the key, so a caller with a doubtful one must ask claveValida first:
    // the reader drops keys with capitals.
    QTest::newRow("la clave no se toca") << "Mal Clave" << "x" << QByteArray("Mal Clave:x\n");
    QTest::newRow("valor vacío") << "boton" << "" << QByteArray("boton:\n");
}

void ProtocoloPrueba::escribir() {
    QFETCH(QString, clave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, bytes);
    QCOMPARE(quimbal::escribirMensaje(clave, valor), bytes);
}

void ProtocoloPrueba::idaYVueltaConAcentos() {
    QByteArray buffer = quimbal::escribirMensaje(QStringLiteral("soy"), QStringLiteral("Botón ñandú"));
    QCOMPARE(buffer, QStringLiteral("soy:Botón ñandú\n").toUtf8());
    QCOMPARE(enTexto(quimbal::leerMensajes(buffer)), QStringLiteral("soy=Botón ñandú"));
}

void ProtocoloPrueba::claveValida_data() {
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("valida");
    QTest::newRow("letra") << "a" << true;
    QTest::newRow("con cifras y rayita") << "temperatura_agua2" << true;
    QTest::newRow("vacía") << "" << false;
    QTest::newRow("empieza con cifra") << "2luz" << false;
    QTest::newRow("empieza con rayita") << "_luz" << false;
    QTest::newRow("mayúscula") << "luZ" << false;
    QTest::newRow("acento") << "botón" << false;
    // A pattern ending in "$" can also match before a final line break, so this case needs its own
    // row.
    QTest::newRow("salto al final") << "luz\n" << false;
}

void ProtocoloPrueba::claveValida() {
    QFETCH(QString, clave);
    QFETCH(bool, valida);
    QCOMPARE(quimbal::claveValida(clave), valida);
}

MI_TOLVO_PRUEBA(ProtocoloPrueba)
#include "protocolo_prueba.moc"
