/*
 * Exports the open project as a Windows executable by running the game engine as a child process.
 * The dialog picks a destination and hands over to exportarA, which saves, prepares the game
 * folder, writes the export settings and launches the engine without waiting for it. The result
 * arrives later through the signals of the process, or at once if an earlier step fails, and
 * exporto carries it to the listeners. A non-null exportacion marks an export in progress and
 * blocks a second one, while exeAnterior looks after the previous executable until the outcome is
 * known.
 */
#include "editor/ventana_tolvo.h"

#include "editor/exportacion.h"
#include "editor/lista_mensajes.h"
#include "editor/tema.h"
#include "plataforma/proceso.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace tolvo {

namespace {

void mostrarExportado(QWidget* padre, const QString& destino) {
    QMessageBox caja(QMessageBox::Information, QStringLiteral("Juego exportado"),
                     QStringLiteral("El juego quedó en «%1».").arg(QDir::toNativeSeparators(destino)),
                     QMessageBox::NoButton, padre);
    caja.setInformativeText(QStringLiteral("Es un solo archivo: se puede copiar a otra computadora con Windows y "
                                           "abrir con doble clic, sin instalar nada."));
    QPushButton* abrir = caja.addButton(QStringLiteral("Abrir la carpeta"), QMessageBox::ActionRole);
    caja.addButton(QMessageBox::Ok);
    caja.exec();
    // The pointer kept from addButton tells this click apart from OK or Escape. For
    // C:/juegos/nave.exe the folder opened is C:/juegos.
    if (caja.clickedButton() == abrir)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(destino).absolutePath()));
}

}  // namespace

void VentanaTolvo::exportarConDialogo() {
    if (proyecto.carpeta.isEmpty() || exportacion)
        return;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString destino = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar el juego para Windows"),
        QDir(documentos).filePath(nombreDeArchivo(proyecto.nombre) + QStringLiteral(".exe")),
        QStringLiteral("Programa de Windows (*.exe)"));
    if (destino.isEmpty())
        return;
    // A name typed without the extension gets it: «nave» becomes «nave.exe», while «Nave.EXE»
    // stays as it is because case is ignored.
    if (!destino.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        destino += QStringLiteral(".exe");
    // The connection drops itself after one result, or each later export would show the box again.
    // The lambda exists before connect() returns its handle, so it shares a pointer and reads the
    // handle when it runs. Connecting comes before exportarA because that call can fail and emit
    // exporto before it returns.
    auto una = std::make_shared<QMetaObject::Connection>();
    *una = connect(this, &VentanaTolvo::exporto, this, [this, una](bool bien, const QString& hecho) {
        disconnect(*una);
        if (bien)
            mostrarExportado(this, hecho);
    });
    exportarA(destino);
}

void VentanaTolvo::exportarA(const QString& destino) {
    if (proyecto.carpeta.isEmpty() || exportacion)
        return;
    // La importación que espera usaría la misma carpeta del juego.
    cancelarImportacion();
    // La versión se le pregunta al motor solo si no hay plantilla al lado: es la de sus carpetas.
    QString plantilla = paraWindows::plantillaWindows(rutaMotor);
    if (plantilla.isEmpty()) {
        const QString version = paraWindows::versionDelMotor(rutaMotor);
        plantilla = paraWindows::plantillaWindows(rutaMotor, version);
        if (plantilla.isEmpty())
            return fallarExportacion(destino, paraWindows::faltaLaPlantilla(rutaMotor, version));
    }
    if (!guardarTodo())
        return fallarExportacion(destino, QStringLiteral("no se pudo guardar el proyecto."));
    detener();
    quimbal::Proyecto descripcion;
    const QString carpeta = prepararCarpeta(false, &descripcion);
    if (carpeta.isEmpty())
        return fallarExportacion(destino, QStringLiteral("no se pudo preparar el juego."));
    // The same answer feeds the icon line and the presets, so both settings agree on whether there
    // are icons.
    const bool conIconos = paraWindows::ponerIconos(carpeta);
    paraWindows::ponerLineaDeIcono(carpeta, conIconos);
    const QString icono = QDir(carpeta).filePath(QStringLiteral("icono_mi_tolvo.ico"));
    QFile presets(QDir(carpeta).filePath(QStringLiteral("export_presets.cfg")));
    if (!presets.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fallarExportacion(destino, QStringLiteral("no se pudo escribir la configuración de exportación."));
    presets.write(paraWindows::presets(plantilla, icono, proyecto.nombre, conIconos).toUtf8());
    // Closing flushes the buffer now; the object lives until the function ends, so the engine
    // could otherwise read an incomplete file.
    presets.close();

    const QString absoluto = QFileInfo(destino).absoluteFilePath();
    if (!paraWindows::sePuedeEscribirJuntoA(absoluto))
        return fallarExportacion(destino, QStringLiteral("no se puede escribir en la carpeta «%1». Elegí otra.")
                                              .arg(QDir::toNativeSeparators(QFileInfo(absoluto).absolutePath())));
    // From here on the old executable is out of the way and each ending has to settle it:
    // descartar after a good export, devolver after a bad one or a failed launch. It goes after
    // the checks that can still refuse the export.
    if (!exeAnterior.apartar(absoluto))
        return fallarExportacion(destino, QStringLiteral("no se puede reemplazar «%1»: ¿está abierto?")
                                              .arg(QDir::toNativeSeparators(absoluto)));
    mensajes->clear();
    mensaje(QStringLiteral("Exportando el juego para Windows… (tarda unos segundos)"), tema::kPanelActivo);
    ponerBotonesDeEjecutar(false);
    exportacion = new QProcess(this);
    // Error output is joined to normal output so that the single readAll() in terminoExportacion
    // gets both.
    exportacion->setProcessChannelMode(QProcess::MergedChannels);
    quimbal::plataforma::sinConsola(*exportacion);
    connect(exportacion, &QProcess::finished, this,
            [this, destino, carpeta](int codigo) { terminoExportacion(codigo, destino, carpeta); });
    // A crash is also followed by finished, which already closes the export; closing it here too
    // would use exportacion after it became null. Both connections precede start() because a
    // failed launch can be reported from inside it.
    connect(exportacion, &QProcess::errorOccurred, this, [this, destino](QProcess::ProcessError problema) {
        if (problema == QProcess::FailedToStart)
            noArrancoExportacion(destino);
    });
    exportacion->start(rutaMotor, {QStringLiteral("--headless"), QStringLiteral("--path"), carpeta,
                                   QStringLiteral("--export-release"), QStringLiteral("Windows"),
                                   QDir::toNativeSeparators(absoluto)});
}

void VentanaTolvo::terminoExportacion(int codigo, const QString& destino, const QString& carpeta) {
    const QString salida = QString::fromUtf8(exportacion->readAll());
    // Deletion is deferred because this runs inside a signal of that process, and destino and
    // carpeta refer to copies held by the connected lambda.
    exportacion->deleteLater();
    exportacion = nullptr;
    ponerBotonesDeEjecutar(true);
    paraWindows::limpiarAlLado(QFileInfo(destino).absoluteFilePath());
    if (paraWindows::salioBien(codigo, destino)) {
        exeAnterior.descartar();
        mensaje(paraWindows::textoDeListo(destino), tema::kPanelActivo);
        // The signal goes out last, with exportacion already null and the buttons back, so a
        // listener can start another export right away.
        emit exporto(true, destino);
        return;
    }
    exeAnterior.devolver();
    const QString registro = paraWindows::guardarSalida(carpeta, salida);
    const QString razon = paraWindows::razonDelMotor(salida);
    QString texto = razon.isEmpty()
                        ? QStringLiteral("✖ No se pudo exportar el juego. Probá ejecutarlo (▶) primero: si tiene un "
                                         "error, aparece explicado acá.")
                        : QStringLiteral("✖ No se pudo exportar el juego. El motor dijo: «%1»").arg(razon);
    if (!registro.isEmpty())
        texto += QStringLiteral(" Todo lo que dijo el motor quedó en «%1».").arg(QDir::toNativeSeparators(registro));
    mensaje(texto, tema::kError);
    emit exporto(false, destino);
}

// Un motor que no arranca no termina nunca: se cierra la exportación acá, una sola vez.
void VentanaTolvo::noArrancoExportacion(const QString& destino) {
    exportacion->deleteLater();
    exportacion = nullptr;
    ponerBotonesDeEjecutar(true);
    exeAnterior.devolver();
    fallarExportacion(destino, QStringLiteral("no se encontró o no se puede abrir el motor de juegos «%1».")
                                   .arg(QDir::toNativeSeparators(rutaMotor)));
}

// Common ending for failures before or at the launch. It touches neither exportacion nor
// exeAnterior, so a caller that has changed them must restore both first, as noArrancoExportacion
// does.
void VentanaTolvo::fallarExportacion(const QString& destino, const QString& razon) {
    mensaje(QStringLiteral("✖ No se pudo exportar el juego: ") + razon, tema::kError);
    emit exporto(false, destino);
}

}  // namespace tolvo
