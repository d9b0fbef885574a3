#pragma once

#include "editor/exportacion.h"
#include "editor/seguir_rutas.h"
#include "lenguaje/explicador.h"
#include "lenguaje/proyecto.h"
#include "modelo/catalogo.h"
#include "modelo/conexion.h"
#include "modelo/proyecto.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointF>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCloseEvent;
class QProcess;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace quimbal {
class Explicador;
class Motor;
class Traductor;
}  // namespace quimbal

namespace tolvo {

class ArbolEscena;
class EscenaAbierta;
class Guia;
class Inspector;
class ListaMensajes;
class PanelAnimaciones;
class PanelAudio;
class PanelAvisos;
class PanelBaldosas;
class PanelCodigo;
class PanelCuadros;
class PanelGrupos;
class SistemaArchivos;
class Vista2D;
struct Nodo;

// La forma de nombre de archivo de un nombre tecleado: minúsculas, sin acentos
// castellanos, lo demás "_"; "nodo" si no queda nada.
QString nombreDeArchivo(const QString& nombre);

// El anfitrión de la ventana del juego: una ventana nativa para que el motor
// meta la suya adentro, y que la vuelve a acomodar cuando cambia de tamaño.
class Pantalla : public QWidget {
public:
    using QWidget::QWidget;
    quimbal::Motor* motor = nullptr;  // no es suyo; nulo, cambiar de tamaño no hace nada

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// La ventana principal del editor de escenas: el proyecto abierto, sus escenas
// en pestañas, los cuatro espacios (2D, código, juego y guía) y todos los
// paneles. Arma y conecta; lo que cada panel hace vive en el panel.
class VentanaTolvo : public QMainWindow {
    Q_OBJECT

public:
    enum Espacio { EspacioEscena = 0, EspacioCodigo = 1, EspacioJuego = 2, EspacioGuia = 3 };
    Q_ENUM(Espacio)

    VentanaTolvo(const QString& rutaMotor, const quimbal::Traductor* traductor,
                 const quimbal::Explicador* explicador, QWidget* parent = nullptr);
    ~VentanaTolvo() override;

    // Espacios y título (ventana_tolvo.cpp).
    void irA(tolvo::VentanaTolvo::Espacio espacio);
    void actualizarTitulo();

    // Proyectos y escenas (ventana_tolvo_escenas.cpp).
    bool abrirProyecto(const QString& carpeta, QString* error = nullptr);
    bool abrirEscena(const QString& ruta);
    void mostrarEscena(tolvo::EscenaAbierta* abierta);
    bool guardarEscena(tolvo::EscenaAbierta* abierta, bool avisar);
    bool guardarTodo();
    bool autoguardar();
    bool preguntarSiGuardar();
    bool cerrarEscena(tolvo::EscenaAbierta* abierta);
    void nuevaEscena();
    // El panel de archivos renombró o borró algo (rutas res://): las escenas
    // abiertas lo siguen, para que el autoguardado no reviva el archivo viejo.
    void seguirRenombre(const QString& viejo, const QString& nuevo, const QList<tolvo::Reescrito>& reescritos);
    void cerrarEliminadas(const QString& ruta);

    // Menús y comandos de la ventana (ventana_tolvo_menus.cpp).
    void armarMenus(QWidget* barra);
    void deshacer();
    void rehacer();
    void abrirCodigo(const QString& ruta);
    void elegirNodo(const QString& ruta, bool conexiones);
    bool abrirGuia(const QString& clave);
    void configuracion();

    // Mensajes (ventana_tolvo_mensajes.cpp).
    void mensaje(const QString& texto, const QColor& color = QColor(), const QString& archivo = QString(),
                 int linea = 0);
    void error(const quimbal::ErrorExplicado& explicado);
    QStringList textoDeMensajes() const;
    // El primer error de una corrida trae «Mensajes» adelante, aunque otra pestaña de abajo
    // estuviera a la vista; los que siguen no se la vuelven a sacar al chico.
    void errorDeLaCorrida(const QString& texto, const QString& archivo = QString(), int linea = 0);

    // Correr el juego (ventana_tolvo_ejecutar.cpp).
    void ejecutar(bool escena);
    QString prepararCarpeta(bool escena, quimbal::Proyecto* descripcion);
    // Godot no avisa de un aviso conectado a una función que no está: se avisa acá, al preparar.
    void avisarConexionesRotas(const quimbal::Proyecto& descripcion);
    void detener();

    // Exportar (ventana_tolvo_exportar.cpp).
    void exportarConDialogo();
    void exportarA(const QString& destino);

    // Comandos de nodos y guiones (ventana_tolvo_comandos.cpp).
    void agregarNodo();
    void instanciar();
    tolvo::Nodo* instanciarEn(const QString& ruta, tolvo::Nodo* padre);
    void soltaron(const QString& ruta, const QPointF& enLaEscena);
    bool asegurarCodigo(tolvo::Nodo* nodo);
    void codigoDe(tolvo::Nodo* nodo);
    void conectarAviso(const QString& desde, const tolvo::AvisoDef& aviso, const QString& hacia,
                       const QString& metodo);
    void verFuncion(const tolvo::Conexion& conexion);

signals:
    void volverAlGestor();
    void exporto(bool bien, QString destino);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    // Armado (ventana_tolvo.cpp).
    QWidget* armarBarraDeArriba();
    QWidget* armarColumnaIzquierda();
    QWidget* armarPagina2D();
    QWidget* armarPaginaJuego();
    QWidget* armarColumnaDelMedio();
    QWidget* armarColumnaDerecha();
    void conectar();
    void abrirDelPanel(const QString& ruta);
    void pedirAyuda(const QString& palabra);
    void ponerPincel(bool prendido);
    void seguirElegido(tolvo::Nodo* nodo);
    void cambioDeEstado(Qt::ApplicationState estado);
    // Escenas (ventana_tolvo_escenas.cpp).
    EscenaAbierta* abiertaEn(const QString& ruta) const;
    QString textoDePestana(const EscenaAbierta* abierta) const;
    bool cambioEnElDisco(const EscenaAbierta* abierta) const;
    bool guardarEnDisco(EscenaAbierta* abierta, QString* motivo = nullptr);
    // proyecto.mitolvo: si cambió afuera desde que se leyó o se escribió acá, pregunta antes de
    // pisarlo (verdadero si se puede escribir); guardarlo deja anotado lo escrito.
    bool reemplazarProyectoCambiado(const QString& titulo);
    bool guardarProyecto(QString* motivo = nullptr);
    void quitarEscena(EscenaAbierta* abierta);
    void seguirRutasDelProyecto(const QString& viejo, const QString& nuevo, const QList<tolvo::Reescrito>& reescritos);
    // Menús (ventana_tolvo_menus.cpp).
    void elegirEscenaParaAbrir();
    void guardarEscenaComo();
    void irAlGestor();
    void acercaDe();
    void avisarEnLaBarra(const QString& texto);

public:
    // El estado: lo leen y cambian los temas de la ventana (y las pruebas).
    QString rutaMotor;
    QProcess* exportacion = nullptr;
    QString errorAutoguardado;
    QString motivoDelAutoguardado;  // el mensaje del último guardado sin aviso que falló
    const quimbal::Traductor* traductor = nullptr;
    const quimbal::Explicador* explicador = nullptr;
    quimbal::Motor* motor = nullptr;
    Proyecto proyecto;
    QList<EscenaAbierta*> escenas;
    EscenaAbierta* escenaActual = nullptr;
    QTabBar* pestanas = nullptr;
    QStackedWidget* espacios = nullptr;
    QWidget* barraVista = nullptr;
    Vista2D* vista = nullptr;
    PanelCodigo* codigo = nullptr;
    QWidget* paginaJuego = nullptr;
    Pantalla* pantalla = nullptr;
    QButtonGroup* botonesEspacio = nullptr;
    ArbolEscena* arbol = nullptr;
    SistemaArchivos* archivos = nullptr;
    Guia* guia = nullptr;
    Inspector* inspector = nullptr;
    PanelGrupos* grupos = nullptr;
    PanelAvisos* avisos = nullptr;
    ListaMensajes* mensajes = nullptr;
    QToolButton* botonEjecutar = nullptr;
    QToolButton* botonEjecutarEscena = nullptr;
    QToolButton* botonDetener = nullptr;
    QTabWidget* pestanasDerecha = nullptr;
    QTabWidget* pestanasAbajo = nullptr;
    PanelCuadros* cuadros = nullptr;
    PanelBaldosas* baldosas = nullptr;
    PanelAnimaciones* animaciones = nullptr;
    PanelAudio* audio = nullptr;
    QMetaObject::Connection conexionElegido;

    // Lo que no está en la tabla de arriba: la barra de herramientas de la vista,
    // el reloj del autoguardado y la huella de cada escena en el disco.
    QButtonGroup* herramientas = nullptr;
    QToolButton* botonZoom = nullptr;
    // Las notas pasajeras (autoguardado, nada para deshacer): en la barra de arriba, en el lugar
    // que ya hay entre los botones, para que ir y venir no corra los paneles.
    QStatusBar* notas = nullptr;
    QTimer* relojAutoguardado = nullptr;
    // Los bytes de cada escena abierta tal como se leyeron o escribieron: si el
    // archivo cambió afuera, guardar no lo pisa sin preguntar.
    QHash<const EscenaAbierta*, QByteArray> huellas;
    QByteArray huellaDelProyecto;  // la de proyecto.mitolvo, igual que las de las escenas

    // Correr y exportar: lo que se agregue para esos temas va en este bloque.
    // La importación que corre antes de un juego, nula cuando no hay ninguna; mientras
    // corre una importación o una exportación, F5 y F6 no hacen nada.
    QProcess* importacion = nullptr;
    // Si esta corrida ya mostró un error (y con él trajo «Mensajes» adelante).
    bool corridaConError = false;
    // El ejecutable de la exportación anterior, apartado hasta que la nueva sale bien.
    paraWindows::Anterior exeAnterior;
    void importarYJugar(const QString& carpeta);
    void terminoImportacion();
    void cancelarImportacion();
    void terminoExportacion(int codigo, const QString& destino, const QString& carpeta);
    void noArrancoExportacion(const QString& destino);
    void fallarExportacion(const QString& destino, const QString& razon);
    void ponerBotonesDeEjecutar(bool prendidos);
    QString noArrancaElMotor() const;
};

}  // namespace tolvo
