// El lector de lo que escribe el motor: en cualquier tanda de bytes, cada lectura vuelve (el
// límite de tiempo por entrada lo vigila), lo que suelta mientras llegan las tandas son renglones
// enteros, al final suelta el resto, y entre todo está lo que llegó, en orden, igual que si
// hubiera llegado de una vez o de a un byte. Los renglones que ve el chico salen sin colgarse.
#include "azar/comun.h"
#include "lenguaje/motor.h"

#include <QList>
#include <QStringDecoder>

namespace {

// El byte 0x01 separa las tandas de la entrada: lo que el motor escribió en cada lectura.
QList<QByteArray> tandasDe(const QByteArray& entrada) {
    return entrada.split('\x01');
}

// Lo que sale del lector con esas tandas; false si una lectura soltó un renglón a medias.
bool leerEnTandas(const QList<QByteArray>& tandas, QString* todo, QStringList* trozos) {
    quimbal::LectorDeSalida lector;
    bool enteros = true;
    for (const QByteArray& tanda : tandas) {
        const QString listo = lector.leer(tanda);
        if (!listo.isEmpty()) {
            enteros = enteros && listo.endsWith(u'\n');
            *todo += listo;
            *trozos << listo;
        }
        // A veces el bloque que esperaba no sigue: salen los renglones enteros.
        if (!tanda.isEmpty() && tanda.at(0) == '\x02') {
            const QString suelto = lector.soltar();
            enteros = enteros && (suelto.isEmpty() || suelto.endsWith(u'\n'));
            *todo += suelto;
        }
    }
    *todo += lector.terminar();
    return enteros;
}

const quimbal::Motor& motor() {
    static const quimbal::Motor* m = new quimbal::Motor(QString(), &azar::traductor(), nullptr);
    return *m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    azar::aplicacion();
    motor();
    return 0;
}

// Lo que da el decodificador con esas tandas: con bytes que no son UTF-8 la cantidad de caracteres
// de reemplazo depende de dónde se cortó, y eso no es cosa del lector.
QString decodificado(const QList<QByteArray>& tandas) {
    QStringDecoder decodificador(QStringDecoder::Utf8);
    QString texto;
    for (const QByteArray& tanda : tandas)
        texto += decodificador.decode(tanda);
    return texto;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QByteArray entrada(reinterpret_cast<const char*>(datos), qsizetype(largo));
    const QList<QByteArray> tandas = tandasDe(entrada);
    const QByteArray junto = tandas.join();
    const bool esUtf8 = QString::fromUtf8(junto).toUtf8() == junto;

    QString enTandas;
    QStringList trozos;
    azar::exigir(leerEnTandas(tandas, &enTandas, &trozos), "una lectura soltó un renglón a medias", enTandas);
    const QString llego = decodificado(tandas);
    azar::exigir(enTandas == llego || enTandas == llego + QChar(QChar::ReplacementCharacter),
                 "lo que sale no es lo que llegó", enTandas);
    QString deUnaVez;
    QStringList sinUso;
    azar::exigir(leerEnTandas({junto}, &deUnaVez, &sinUso), "una lectura soltó un renglón a medias", deUnaVez);
    if (esUtf8)
        azar::exigir(enTandas == deUnaVez && deUnaVez == QString::fromUtf8(junto), "en tandas sale otra cosa que de una vez",
                     enTandas);
    if (junto.size() <= 2048) {
        QList<QByteArray> deAUno;
        for (const char c : junto)
            deAUno << QByteArray(1, c);
        QString deAUnByte;
        azar::exigir(leerEnTandas(deAUno, &deAUnByte, &sinUso), "una lectura soltó un renglón a medias", deAUnByte);
        if (esUtf8)
            azar::exigir(deAUnByte == deUnaVez, "de a un byte sale otra cosa que de una vez", deAUnByte);
    }
    for (const QString& trozo : trozos)
        for (const QString& dicho : motor().renglonesParaElChico(trozo))
            azar::exigir(!dicho.isEmpty() && !dicho.contains(u'\n'), "un renglón del chico vacío o con saltos", dicho);
    return 0;
}
