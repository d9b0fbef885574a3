// El arranque del editor de escenas: la aplicación, su traducción, el tema, el motor, el
// traductor y el explicador, los ejemplos, el gestor y la ventana principal.

#include "editor/gestor.h"
#include "editor/linea_de_comandos.h"
#include "editor/tema.h"
#include "editor/ventana_tolvo.h"
#include "lenguaje/explicador.h"
#include "lenguaje/ruta_del_motor.h"
#include "lenguaje/traductor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Copia la carpeta sin pisar nada; lo que no se puede copiar se saltea.
void copiarCarpeta(const QDir& origen, const QString& destino) {
    QDir().mkpath(destino);
    const QFileInfoList entradas = origen.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entrada : entradas) {
        const QString adonde = QDir(destino).filePath(entrada.fileName());
        if (entrada.isDir())
            copiarCarpeta(QDir(entrada.filePath()), adonde);
        else
            QFile::copy(entrada.filePath(), adonde);
    }
}

// Cada ejemplo que el chico no tiene en Documentos/"Mi Tolvo" se copia entero; uno que ya
// está no se toca.
void copiarEjemplos() {
    const QDir ejemplos(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ejemplos")));
    if (!ejemplos.exists())
        return;
    const QDir proyectos(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                             .filePath(QStringLiteral("Mi Tolvo")));
    for (const QString& nombre : ejemplos.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QFileInfo::exists(proyectos.filePath(nombre)))
            copiarCarpeta(QDir(ejemplos.filePath(nombre)), proyectos.filePath(nombre));
    }
}

// Tras la primera pintura de `mirada`, y ya mostrada en la pantalla, hace `despues` una vez.
class PrimeraPintura : public QObject {
public:
    PrimeraPintura(QObject* mirada, std::function<void()> despues) : QObject(mirada), despues(std::move(despues)) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && !pedido) {
            pedido = true;
            objeto->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                despues();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> despues;
    bool pedido = false;
};

void sacarFoto(QWidget* mostrada, tolvo::VentanaTolvo* ventana, const QString& archivo) {
    QPixmap foto;
    if (mostrada == ventana) {
        const QRect marco = ventana->frameGeometry();
        foto = ventana->screen()->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height());
    } else {
        foto = mostrada->grab();
    }
    foto.save(archivo);  // si no se puede guardar, se sale igual
    if (ventana)
        ventana->detener();
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mi Tolvo"));
    QApplication::setOrganizationName(QStringLiteral("Orvalia"));
    QApplication::setApplicationVersion(QStringLiteral("0.2.4"));
    QTranslator deQt;
    if (deQt.load(QStringLiteral(":/traducciones/qtbase_es.qm")))
        QApplication::installTranslator(&deQt);
    tolvo::tema::aplicar(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tolvo/mitolvo.ico")));

    const tolvo::Opciones opciones =
        tolvo::leerOpciones(QApplication::arguments().mid(1), qEnvironmentVariable("MI_TOLVO_MOTOR"));
    const QString rutaMotor = quimbal::rutaDelMotor(opciones.motor, QCoreApplication::applicationDirPath());
    copiarEjemplos();

    // El gestor sale primero; la ventana principal (con el traductor y el explicador) se arma
    // recién cuando el gestor ya se pintó, o antes si se abre un proyecto.
    quimbal::Traductor traductor;
    quimbal::Explicador explicador;
    tolvo::Gestor gestor;
    std::unique_ptr<tolvo::VentanaTolvo> ventana;
    const auto armarVentana = [&]() -> tolvo::VentanaTolvo* {
        if (ventana)
            return ventana.get();
        traductor.cargarIncluida();
        explicador.traductor = &traductor;
        explicador.cargarIncluida();
        ventana = std::make_unique<tolvo::VentanaTolvo>(rutaMotor, &traductor, &explicador);
        if (!opciones.tamano.isEmpty())
            ventana->resize(tolvo::tamanoDe(opciones.tamano));
        QObject::connect(ventana.get(), &tolvo::VentanaTolvo::volverAlGestor, &gestor, [&gestor, &ventana] {
            ventana->hide();
            gestor.refrescar();
            gestor.show();
        });
        return ventana.get();
    };
    if (!opciones.tamano.isEmpty())
        gestor.resize(tolvo::tamanoDe(opciones.tamano));
    QObject::connect(&gestor, &tolvo::Gestor::abrir, &gestor, [&gestor, &armarVentana](const QString& carpeta) {
        tolvo::VentanaTolvo* principal = armarVentana();
        QString error;
        if (!principal->abrirProyecto(carpeta, &error)) {
            gestor.refrescar();
            return;
        }
        tolvo::Gestor::recordar(QDir(carpeta).absolutePath());
        gestor.hide();
        principal->show();
    });

    if (!opciones.abrir.isEmpty())
        armarVentana();
    QWidget* mostrada = tolvo::mostrarAlArrancar(&gestor, ventana.get(), opciones);
    if (!ventana) {
        PrimeraPintura* pintada = new PrimeraPintura(&gestor, [&armarVentana] { armarVentana(); });
        gestor.installEventFilter(pintada);
    }
    if (!opciones.captura.isEmpty()) {
        const QString archivo = opciones.captura;
        QTimer::singleShot(opciones.espera, mostrada,
                           [mostrada, &ventana, archivo] { sacarFoto(mostrada, ventana.get(), archivo); });
    }
    return app.exec();
}
