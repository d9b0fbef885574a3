#pragma once

#include "app/obra.h"
#include "lenguaje/explicador.h"
#include "lenguaje/traductor.h"

#include <QColor>
#include <QMainWindow>
#include <QString>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace quimbal {

class Acciones;
class ComoEs;
class Corrida;
class EnEscena;
class EscenarioVista;
class Guion;
class Motor;
class PanelCodigo;
class Puente;
class VentanaSensores;

// La ventana de Mi Quimbal: arma los paneles, los conecta con la obra y entre sí, y tiene la
// obra abierta, el motor que la corre y el puente con las placas.
class Ventana : public QMainWindow {
    Q_OBJECT

public:
    explicit Ventana(const QString& motor, QWidget* parent = nullptr);
    ~Ventana() override;

    void elegir(const QString& id);
    void refrescar(bool completo);
    void refrescarFichas();
    void decir(const QString& texto, const QColor& color = QColor());
    QString carpetaRecursos() const;
    QString carpetaDeProyectos() const;
    void abrirSensores();
    void abrirBiblioteca();
    void parar();
    void verCodigo();
    bool puedeEditarCodigo() const;

    void ensayar();
    void presentar();
    void avisarCuidados();

    void setNivelDeUso(const QString& clave, bool porEscuela);
    void setGrado(int grado);

    // Archivos de la obra.
    void nuevo();
    void abrir();
    bool abrirCarpeta(const QString& ruta);
    bool guardar();
    void traer();
    QString traerArchivo(TipoRecurso tipo);
    void traerImagen(const QString& destino);

    Obra obra;
    QString elegida;
    QString carpeta;
    int grado = 1;
    bool codigoEnQuinto = false;
    // Cambios que todavía no están en obra.json.
    bool modificada = false;
    // La de obra.json como se leyó o se escribió acá (huellaDeObra): si otra ventana lo guardó
    // después, guardar pregunta antes de pisarlo.
    QByteArray huella;

    Traductor traductor;
    Explicador explicador;
    Motor* motor = nullptr;
    Puente* puente = nullptr;
    Corrida* corrida = nullptr;
    VentanaSensores* sensores = nullptr;

    EnEscena* enEscena = nullptr;
    EscenarioVista* vista = nullptr;
    Guion* guion = nullptr;
    ComoEs* comoEs = nullptr;
    QLabel* estado = nullptr;
    Acciones* acciones = nullptr;
    QTabBar* fichas = nullptr;
    QLabel* tituloGuion = nullptr;
    QLabel* tituloComoEs = nullptr;
    QLabel* tituloEscenario = nullptr;
    QAction* accionEnsayar = nullptr;
    QAction* accionParar = nullptr;
    QActionGroup* niveles = nullptr;
    QMenu* menuNivel = nullptr;
    QString claveDeNivel = QStringLiteral("principiantes");
    QAction* accionCodigoEnQuinto = nullptr;
    PanelCodigo* codigo = nullptr;
    QTabBar* pestanasCodigo = nullptr;
    QStackedWidget* paginas = nullptr;
    // La página del guion de una pieza con código escrito a mano, en los grados sin código.
    QLabel* aMano = nullptr;

protected:
    // Con cambios sin guardar pregunta antes de cerrar.
    void closeEvent(QCloseEvent* evento) override;

private:
    void armarMenus();
    void armarCinta();
    void armarCentro();
    QWidget* armarColumnaEscenario();
    QWidget* armarAreaGuion();
    void conectar();
    void saludar(const QString& rutaDelMotor);

    void ponerTitulos(const Pieza* p);
    bool codigoEscondido(const Pieza* p) const;
    void mostrarCodigoAMano(const Pieza* p);
    void fichaElegida(int indice);
    void pestanaDeCodigo(int indice);
    void agregarPieza(const QString& modelo);
    void reordenar(const QString& id, const QString& destino, bool despues);
    void moverPieza(const QString& id, const QPointF& posicion);
    void sacarDelEscenario();
    void borrarPieza(const QString& id);
    void cambioComoEs(bool rehacer);
    void cambioNombre();
    void ponerTitulo();
    void cambioCodigo(bool deModo);
    void cambioGuion();
    void empezoElEnsayo();
    void terminoElJuego();
    void elegirNivel(QAction* accion);
    void permisoDeQuinto(bool permitido);
    void acercaDe();

    // Pregunta si hay cambios sin guardar; false cuando el chico cancela o no se pudo guardar.
    bool sePuedeDejarLaObra();
    void ponerObra(const Obra& nueva, const QString& carpetaNueva);
    bool reemplazarObraCambiada();

    bool ocupado = false;
};

}  // namespace quimbal
