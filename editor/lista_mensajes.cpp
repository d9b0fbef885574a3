#include "editor/lista_mensajes.h"

#include "editor/tema.h"

#include <QStyledItemDelegate>

namespace tolvo {

namespace {

// Sobre los fondos claros (error, advertencia) va letra oscura.
constexpr int kLuzDeFondoClaro = 160;
const QColor kLetraSobreClaro = QColor::fromString("#1a1f1a");

// La regla :hover del tema pone su fondo oscuro debajo de la letra oscura de un error o
// un consejo: justo cuando el chico va a tocarlo no se lee. Un renglón con fondo propio
// se marca con ese mismo fondo, un poco más hondo.
class PintorDeMensajes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        const QVariant fondo = indice.data(Qt::BackgroundRole);
        if (!fondo.canConvert<QBrush>() || !(opcion->state & QStyle::State_MouseOver))
            return;
        opcion->state &= ~QStyle::State_MouseOver;
        opcion->backgroundBrush = QBrush(fondo.value<QBrush>().color().darker(112));
    }
};

}  // namespace

ListaMensajes::ListaMensajes(QWidget* parent) : QListWidget(parent) {
    setWordWrap(true);
    // Un juego que escribe sin parar agrega miles de renglones: acomodarlos de a tandas
    // evita rearmar la lista entera con cada uno.
    setLayoutMode(QListView::Batched);
    setStyleSheet(QStringLiteral("QListWidget{font-family:Consolas;font-size:10pt;}"));
    setItemDelegate(new PintorDeMensajes(this));
    connect(this, &QListWidget::itemClicked, this, &ListaMensajes::tocar);
}

void ListaMensajes::agregar(const QString& texto, const QColor& color, const QString& archivo, int linea) {
    ponerItem(texto, color, archivo, linea);
    scrollToBottom();
}

void ListaMensajes::ponerItem(const QString& texto, const QColor& color, const QString& archivo, int linea) {
    auto* item = new QListWidgetItem(texto);
    if (color.isValid()) {
        item->setBackground(QBrush(color));
        item->setForeground(QBrush(color.lightness() > kLuzDeFondoClaro ? kLetraSobreClaro : tema::kTexto));
    }
    if (!archivo.isEmpty()) {
        item->setData(Qt::UserRole, archivo);
        item->setData(Qt::UserRole + 1, linea);
        item->setToolTip(QStringLiteral("Tocá para ir a ese renglón"));
    }
    addItem(item);
}

QStringList ListaMensajes::textos() const {
    QStringList lista;
    lista.reserve(count());
    for (int i = 0; i < count(); ++i)
        lista << item(i)->text();
    return lista;
}

void ListaMensajes::agregarSalida(const QString& trozo) {
    resto += trozo;
    const qsizetype ultimo = resto.lastIndexOf(QLatin1Char('\n'));
    if (ultimo < 0)
        return;
    const QStringList renglones = resto.left(ultimo).split(QLatin1Char('\n'));
    resto = resto.mid(ultimo + 1);
    const int antes = count();
    for (const QString& renglon : renglones)
        agregarRenglon(renglon);
    // Bajar al final acomoda la lista en el acto: una vez por trozo, no por renglón.
    if (count() != antes)
        scrollToBottom();
}

void ListaMensajes::vaciarSalida() {
    const QString pendiente = resto;
    resto.clear();
    const int antes = count();
    if (!pendiente.isEmpty())
        agregarRenglon(pendiente);
    if (count() != antes)
        scrollToBottom();
}

void ListaMensajes::agregarRenglon(const QString& renglon) {
    const QString dicho = filtro ? filtro(renglon) : renglon;
    if (!dicho.isEmpty())
        ponerItem(dicho);
}

void ListaMensajes::tocar(QListWidgetItem* item) {
    const QString archivo = item->data(Qt::UserRole).toString();
    if (!archivo.isEmpty())
        emit pidioRenglon(archivo, item->data(Qt::UserRole + 1).toInt());
}

}  // namespace tolvo
