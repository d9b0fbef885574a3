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

void ListaMensajes::agregarRenglones(const QStringList& renglones) {
    for (const QString& renglon : renglones)
        ponerItem(renglon);
    // Bajar al final acomoda la lista en el acto: una vez por tanda, no por renglón.
    if (!renglones.isEmpty())
        scrollToBottom();
}

void ListaMensajes::tocar(QListWidgetItem* item) {
    const QString archivo = item->data(Qt::UserRole).toString();
    if (!archivo.isEmpty())
        emit pidioRenglon(archivo, item->data(Qt::UserRole + 1).toInt());
}

}  // namespace tolvo
