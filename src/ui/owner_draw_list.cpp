#include "ui/owner_draw_list.h"

#include <QPainter>
#include <QVariantMap>

#include "foundation/value.h"
#include "ui/meta_access.h"
#include "ui/named_colours.h"

namespace vs {

namespace {
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit OwnerDrawDelegate(OwnerDrawListBox* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        list_->drawItem(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), option.fontMetrics.height() + 4));
        return s;
    }

private:
    OwnerDrawListBox* list_;
};

ColorListBox::StateReader& readerRef() {
    static ColorListBox::StateReader reader;
    return reader;
}

std::optional<bool> defaultState(const QVariant& value, const QString& name) {
    if (QObject* object = value.value<QObject*>()) {
        const QMetaProperty p = findProperty(object, name);
        if (!p.isValid() || !p.isReadable()) return std::nullopt;
        return p.read(object).toBool();
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toBool();
    }
    return std::nullopt;
}

bool displayState(const QVariant& value, const char* name) {
    if (isEmptyValue(value)) return false;
    const QString n = QString::fromLatin1(name);
    const std::optional<bool> s = readerRef() ? readerRef()(value, n) : defaultState(value, n);
    return s.value_or(false);
}
}  // namespace

OwnerDrawListBox::OwnerDrawListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new OwnerDrawDelegate(this));
    setUniformItemSizes(true);
}

QListWidgetItem* OwnerDrawListBox::addEntry(const QString& text, const QVariant& value) {
    auto* item = new QListWidgetItem(text, this);
    item->setData(kValueRole, value);
    return item;
}

void OwnerDrawListBox::fillUsing(const QList<QPair<QString, QVariant>>& entries) {
    clear();
    for (const auto& [text, value] : entries) addEntry(text, value);
}

QVariant OwnerDrawListBox::itemValue(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kValueRole) : QVariant();
}

QVariant OwnerDrawListBox::getItemByText(const QString& text, bool beginsWith) const {
    const QString wanted = text.toUpper();
    for (int i = 0; i < count(); ++i) {
        const QString t = item(i)->text().toUpper();
        if (t == wanted || (beginsWith && t.startsWith(wanted))) return itemValue(i);
    }
    return {};
}

bool OwnerDrawListBox::isItemIgnored(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemInvalid(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemDeprecated(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemNewer(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemSpecial(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemSpecial2(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemSpecial3(const QVariant&) const { return false; }
bool OwnerDrawListBox::isItemBold(const QVariant&) const { return false; }

void OwnerDrawListBox::drawItem(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QRect r = option.rect;
    // Each line's own value: two lines of the same text may stand for different objects.
    const QVariant value = index.data(kValueRole);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QPalette& pal = option.palette;
    painter->save();

    QColor background;
    QColor foreground;
    const bool enabled = option.state.testFlag(QStyle::State_Enabled) &&
                         (index.flags() & Qt::ItemIsEnabled);
    if (!enabled) {
        background = disabledBackground.value_or(pal.color(QPalette::Disabled, QPalette::Button));
        foreground = disabledText.value_or(pal.color(QPalette::Disabled, QPalette::Text));
    } else if (option.state.testFlag(QStyle::State_Selected)) {
        background = brushSelect();
        if (isItemInvalid(value)) foreground = QColor(128, 0, 0);
        else if (isItemIgnored(value)) foreground = QColor(96, 96, 96);
        else if (isItemDeprecated(value)) foreground = QColor(96, 96, 0);
        else if (isItemNewer(value)) foreground = QColor(0, 128, 0);
        else foreground = selectedText.value_or(pal.color(QPalette::HighlightedText));
    } else {
        const QColor base = pal.color(QPalette::Base);
        if (isItemInvalid(value)) background = brushRed();
        else if (isItemIgnored(value)) background = base;
        else if (isItemNewer(value)) background = brushDarkGreen();
        else if (isItemDeprecated(value)) background = brushYellow();
        else if (isItemSpecial(value)) background = brushBlue();
        else if (isItemSpecial2(value)) background = brushSpecial2();
        else if (isItemSpecial3(value)) background = brushSpecial3();
        else background = base;
        if (isItemIgnored(value)) foreground = QColor(196, 196, 196);
        // The light state colours keep dark text, also under a dark desktop theme.
        else if (background != base) foreground = Qt::black;
        else foreground = pal.color(QPalette::Text);
    }
    painter->fillRect(r, background);

    painter->setPen(QPen(QColor(210, 210, 210), 0));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

    QFont f = option.font;
    if (isItemBold(value)) f.setBold(true);
    painter->setFont(f);
    painter->setPen(foreground);
    drawItemText(painter, text, r);
    painter->restore();

    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r;
        focus.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
}

void OwnerDrawListBox::drawItemText(QPainter* painter, const QString& text, const QRect& rect) const {
    QRect r = rect;
    Qt::Alignment align = Qt::AlignVCenter;
    switch (textAlignment) {
        case 0:
            r.setLeft(r.left() + 2);
            align |= Qt::AlignLeft;
            break;
        case 2:
            r.setRight(r.right() - 4);
            align |= Qt::AlignRight;
            break;
        default:
            r.setLeft(r.left() + 2);
            r.setRight(r.right() - 4);
            align |= Qt::AlignHCenter;
    }
    painter->drawText(r, static_cast<int>(align) | Qt::TextSingleLine, text);
}

ColorListBox::ColorListBox(QWidget* parent) : OwnerDrawListBox(parent) {}

void ColorListBox::setStateReader(StateReader reader) { readerRef() = std::move(reader); }

bool ColorListBox::isItemInvalid(const QVariant& v) const { return displayState(v, "DISPLAYRED"); }
bool ColorListBox::isItemIgnored(const QVariant& v) const { return displayState(v, "DISPLAYGREY"); }
bool ColorListBox::isItemDeprecated(const QVariant& v) const { return displayState(v, "DISPLAYYELLOW"); }
bool ColorListBox::isItemNewer(const QVariant& v) const { return displayState(v, "DISPLAYGREEN"); }
bool ColorListBox::isItemSpecial(const QVariant& v) const { return displayState(v, "DISPLAYSPECIAL"); }
bool ColorListBox::isItemSpecial2(const QVariant& v) const {
    return displayState(v, "DISPLAYSPECIAL2COLOR");
}
bool ColorListBox::isItemSpecial3(const QVariant& v) const {
    return displayState(v, "DISPLAYSPECIAL3COLOR");
}

void ColorListBox::markAll() {
    if (count() > 0) selectAll();
}

}  // namespace vs
