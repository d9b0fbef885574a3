// Los ejemplos del editor en el motor Godot 4.6 de verdad: se importan, se juegan unos cientos de
// cuadros con teclas apretadas desde un guion de la prueba, y el jugador se mueve sin que el motor
// se queje.

#include "comun/motor_real.h"
#include "comun/prueba.h"
#include "comun/tablas.h"
#include "lenguaje/motor.h"
#include "modelo/proyecto.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr int kCuadros = 300;

// Corre como carga automática: busca al jugador (el del grupo «jugador»), aprieta y suelta
// flechas y espacio en cuadros fijos, y al final dice hasta dónde llegó a alejarse.
const char* const kTeclas = R"(extends Node

const TECLAS := [[10, 130, KEY_RIGHT], [40, 46, KEY_SPACE], [140, 280, KEY_LEFT], [150, 210, KEY_UP], [220, 280, KEY_DOWN]]

var cuadro := 0
var jugador: Node2D
var inicio := Vector2.ZERO
var lejos := 0.0


func _physics_process(_delta):
	cuadro += 1
	if jugador == null or not is_instance_valid(jugador):
		jugador = get_tree().get_first_node_in_group("jugador")
		if jugador:
			inicio = jugador.global_position
	else:
		lejos = max(lejos, jugador.global_position.distance_to(inicio))
	for t in TECLAS:
		if cuadro == t[0]:
			_tecla(t[2], true)
		elif cuadro == t[1]:
			_tecla(t[2], false)
	if cuadro >= %1:
		print("CUADROS %d JUGADOR %s LEJOS %d" % [cuadro, jugador != null, int(lejos)])
		get_tree().quit()


func _tecla(codigo: Key, apretada: bool):
	var e := InputEventKey.new()
	e.keycode = codigo
	e.physical_keycode = codigo
	e.pressed = apretada
	Input.parse_input_event(e)
)";

bool copiarEjemplo(const QString& desde, const QString& hacia) {
    QDir().mkpath(hacia);
    for (const QString& archivo : QDir(desde).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(desde).filePath(archivo), QDir(hacia).filePath(archivo)))
            return false;
    }
    return true;
}

// Las líneas con que el motor dice que algo anduvo mal.
QStringList quejasDelMotor(const QByteArray& salida) {
    static const QRegularExpression queja(QStringLiteral("^(?:USER |SCRIPT )?(?:ERROR|WARNING): "));
    QStringList quejas;
    for (const QString& linea : QString::fromUtf8(salida).split(u'\n')) {
        if (queja.match(linea).hasMatch())
            quejas << linea;
    }
    return quejas;
}

}  // namespace

class EjemplosMotorRealPrueba : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void juegaConTeclas_data();
    void juegaConTeclas();
};

void EjemplosMotorRealPrueba::initTestCase() {
    MI_TOLVO_PIDE_MOTOR_REAL();
}

void EjemplosMotorRealPrueba::juegaConTeclas_data() {
    QTest::addColumn<QString>("ejemplo");
    QTest::newRow("Salto y monedas") << QStringLiteral("Salto y monedas");
    QTest::newRow("Que no te alcance") << QStringLiteral("Que no te alcance");
}

void EjemplosMotorRealPrueba::juegaConTeclas() {
    QFETCH(QString, ejemplo);
    QTemporaryDir temporal;
    const QString fuente = temporal.filePath(QStringLiteral("proyecto"));
    QVERIFY(copiarEjemplo(QStringLiteral(MI_TOLVO_EJEMPLOS "/") + ejemplo, fuente));
    tolvo::Proyecto proyecto;
    QString error;
    QVERIFY2(proyecto.abrir(fuente, &error), qPrintable(error));
    quimbal::Proyecto descripcion = proyecto.paraElMotor();
    descripcion.archivos.insert(QStringLiteral("prueba_teclas.gd"), QString::fromUtf8(kTeclas).arg(kCuadros));
    descripcion.autoloads.insert(QStringLiteral("PruebaTeclas"), QStringLiteral("prueba_teclas.gd"));
    const QString juego = temporal.filePath(QStringLiteral("juego"));
    quimbal::Motor motor(pruebas::motorReal(), &pruebas::traductorIncluido(), nullptr);
    QVERIFY(motor.preparar(descripcion, juego));

    QByteArray importada;
    QVERIFY2(pruebas::importarConMotorReal(juego, &importada), importada.constData());
    QVERIFY2(quejasDelMotor(importada).isEmpty(), importada.constData());

    // --fixed-fps: cada cuadro de física dura 1/60 s, pero corren tan rápido como se pueda.
    const pruebas::Corrida corrida = pruebas::correrMotorReal(
        {QStringLiteral("--headless"), QStringLiteral("--fixed-fps"), QStringLiteral("60"), QStringLiteral("--path"),
         juego},
        120000);
    const QString salida = QString::fromUtf8(corrida.salida);
    QVERIFY2(corrida.termino && corrida.codigo == 0, qPrintable(salida));
    QVERIFY2(quejasDelMotor(corrida.salida).isEmpty(), qPrintable(salida));
    static const QRegularExpression final(QStringLiteral(R"(CUADROS (\d+) JUGADOR true LEJOS (\d+))"));
    const QRegularExpressionMatch m = final.match(salida);
    QVERIFY2(m.hasMatch(), qPrintable(salida));
    QCOMPARE(m.captured(1).toInt(), kCuadros);
    QVERIFY2(m.captured(2).toInt() > 100, qPrintable(salida));
    qInfo("%s: %d cuadros, el jugador se alejó hasta %d px", qPrintable(ejemplo), kCuadros, m.captured(2).toInt());
}

MI_TOLVO_PRUEBA(EjemplosMotorRealPrueba)
#include "ejemplos_motor_real_prueba.moc"
