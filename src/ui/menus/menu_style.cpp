#include "ui/menus/menu_style.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "app/debug_flags.h"

namespace vs {

const QColor MenuStyle::kSelectionFill(193, 210, 238);
const QColor MenuStyle::kSelectionFillDark(152, 181, 226);
const QColor MenuStyle::kSelectionBorder(49, 106, 197);

namespace {

constexpr int kTextGap = 7;     // between the picture column and the text
constexpr int kRightGap = 18;   // between the shortcut and the right edge
constexpr int kShortcutGap = 24;

int iconExtent() { return runFlags().largeDisplay ? 24 : 16; }

QColor grayText(const QPalette& p) { return p.color(QPalette::Disabled, QPalette::WindowText); }
QColor menuText(const QPalette& p) { return p.color(QPalette::Active, QPalette::WindowText); }

// The selection's fill is always light: text on it stays dark whatever the theme.
QColor textOnSelection(const QPalette& p) {
    const QColor text = menuText(p);
    return text.lightness() > 128 ? QColor(Qt::black) : text;
}

// The selection frame: light blue with a blue border, darker blue when dark, only the
// border when hollow, and a button-face box with a grey border and a shadow on its right
// when pushed (an open menu-bar entry).
void drawSelection(QPainter* p, QRect r, const QPalette& pal, bool pushed, bool hollow, bool dark) {
    p->save();
    if (pushed && dark) pushed = false, hollow = true;
    if (pushed) {
        r.adjust(0, 0, -2, 0);
        p->setPen(grayText(pal));
        p->setBrush(pal.color(QPalette::Active, QPalette::Button));
        p->drawRect(r.adjusted(1, 0, -1, 0));
        p->fillRect(QRect(QPoint(r.right() + 1, r.top() + 4), QPoint(r.right() + 2, r.bottom())),
                    pal.color(QPalette::Active, QPalette::Shadow));
    } else {
        p->setPen(MenuStyle::kSelectionBorder);
        p->setBrush(hollow ? QBrush(Qt::NoBrush)
                           : QBrush(dark ? MenuStyle::kSelectionFillDark : MenuStyle::kSelectionFill));
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    p->restore();
}

void drawCheckMark(QPainter* p, int x, int y, const QColor& colour) {
    p->save();
    p->setPen(QPen(colour, 1));
    p->drawPolyline(QPolygon({QPoint(x + 4, y + 7), QPoint(x + 6, y + 9), QPoint(x + 11, y + 4)}));
    p->drawPolyline(QPolygon({QPoint(x + 4, y + 8), QPoint(x + 6, y + 10), QPoint(x + 11, y + 5)}));
    p->restore();
}

// Grey text with a light copy one pixel right and down behind it.
void drawEmbossed(QPainter* p, const QRect& r, int flags, const QString& text, const QPalette& pal,
                  bool embossed, const QColor& colour) {
    if (embossed) {
        p->setPen(pal.color(QPalette::Active, QPalette::Base));
        p->drawText(r.translated(1, 1), flags, text);
    }
    p->setPen(colour);
    p->drawText(r, flags, text);
}

}  // namespace

MenuStyle::MenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int MenuStyle::itemHeight(const QWidget* widget) const {
    const int font = widget ? widget->fontMetrics().height() : 16;
    return std::max({22, font + 8, iconExtent() + 6});
}

int MenuStyle::columnWidth(const QWidget* widget) const {
    return std::max(24, itemHeight(widget));
}

QString MenuStyle::capitalisedShortcut(const QString& text) {
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (c == QLatin1Char('+') || c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            wordStart = true;
            continue;
        }
        if (wordStart) c = c.toUpper();
        wordStart = false;
    }
    return result;
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_SmallIconSize:
            if (qobject_cast<const QMenu*>(widget)) return iconExtent();
            break;
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 0;
        case PM_MenuBarItemSpacing:
            return 0;
        case PM_MenuBarHMargin:
        case PM_MenuBarVMargin:
        case PM_MenuBarPanelWidth:
            return 0;
        default:
            break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_UnderlineShortcut:
            return 1;
        case SH_Menu_AllowActiveAndDisabled:
            return 0;
        case SH_DrawMenuBarSeparator:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QFontMetrics fm(item->font);
    if (type == CT_MenuItem) {
        if (item->menuItemType == QStyleOptionMenuItem::Separator) return QSize(10, 3);
        const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
        const QString label = tab >= 0 ? item->text.left(tab) : item->text;
        int width = columnWidth(widget) + kTextGap + fm.horizontalAdvance(label) + kRightGap;
        if (tab >= 0) width += kShortcutGap + fm.horizontalAdvance(capitalisedShortcut(item->text.mid(tab + 1)));
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) width += 12;
        return QSize(width, itemHeight(widget));
    }
    if (type == CT_MenuBarItem) {
        const QString label = QString(item->text).remove(QLatin1Char('&'));
        return QSize(fm.horizontalAdvance(label) + 2 * kTextGap + 2, itemHeight(widget));
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Base));
            painter->fillRect(QRect(option->rect.left(), option->rect.top(), columnWidth(widget) + 1,
                                    option->rect.height()),
                              option->palette.color(QPalette::Active, QPalette::Button));
        }
        painter->save();
        painter->setPen(grayText(option->palette));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QPalette& pal = option->palette;
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, pal.color(QPalette::Active, QPalette::Button));
        return;
    }
    if (!item || (element != CE_MenuItem && element != CE_MenuBarItem && element != CE_MenuEmptyArea)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, pal.color(QPalette::Active, QPalette::Base));
        painter->fillRect(QRect(option->rect.left(), option->rect.top(), columnWidth(widget) + 1,
                                option->rect.height()),
                          pal.color(QPalette::Active, QPalette::Button));
        return;
    }
    const bool enabled = option->state & State_Enabled;
    const bool selected = option->state & State_Selected;
    const int textFlags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter->save();

    if (element == CE_MenuBarItem) {
        QRect r = option->rect;
        painter->fillRect(r, pal.color(QPalette::Active, QPalette::Button));
        if (selected && enabled) {
            const bool pushed = option->state & State_Sunken;
            drawSelection(painter, r.adjusted(0, 1, 0, 0), pal, pushed, false, false);
        }
        const QRect text = r.adjusted(kTextGap, 0, -kTextGap, 0);
        const QColor colour = !enabled ? grayText(pal)
                              : (selected && !(option->state & State_Sunken)) ? textOnSelection(pal)
                                                                              : menuText(pal);
        painter->setPen(colour);
        painter->drawText(text, textFlags | Qt::AlignLeft, item->text);
        painter->restore();
        return;
    }

    // A popup entry: the text area, and the picture column on its left.
    const int column = columnWidth(widget);
    QRect r = option->rect;
    painter->fillRect(r, pal.color(QPalette::Active, QPalette::Base));
    painter->fillRect(QRect(r.left(), r.top(), column + 1, r.height()), pal.color(QPalette::Active, QPalette::Button));
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = r.top() + r.height() / 2;
        painter->setPen(grayText(pal));
        painter->drawLine(r.left() + column + kTextGap, y, r.right(), y);
        painter->restore();
        return;
    }
    if (selected && enabled) drawSelection(painter, r, pal, false, false, false);
    if (selected && !enabled) drawSelection(painter, r, pal, false, true, false);

    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const int extent = iconExtent();
    int x = r.left() + 3 + (column > 24 ? (column - 24) / 2 : 0);
    int y = r.top() + 3 + (r.height() > 22 ? (r.height() - 22) / 2 : 0);
    if (extent > 16) x = r.left() + (column - extent) / 2, y = r.top() + (r.height() - extent) / 2;
    if (checked) {
        const QRect frame(QPoint(x - 2, y - 2), QPoint(x + extent + 1, y + extent + 1));
        drawSelection(painter, frame, pal, !enabled, !enabled, selected || !enabled);
        if (!enabled) {
            painter->setPen(grayText(pal));
            painter->drawRect(frame.adjusted(0, 0, -1, -1));
        }
    }
    if (!item->icon.isNull()) {
        const QSize iconSize(extent, extent);
        if (!enabled) {
            painter->drawPixmap(x, y, item->icon.pixmap(iconSize, QIcon::Disabled));
        } else {
            const QPixmap picture = item->icon.pixmap(iconSize);
            if (selected && !checked) {
                // Raised: a shadow of the picture's shape below right, the picture above left.
                QPixmap shadow(picture.size());
                shadow.fill(Qt::transparent);
                QPainter sp(&shadow);
                sp.drawPixmap(0, 0, picture);
                sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
                sp.fillRect(shadow.rect(), pal.color(QPalette::Active, QPalette::Dark));
                sp.end();
                painter->drawPixmap(x + 1, y + 1, shadow);
                --x, --y;
            }
            painter->drawPixmap(x, y, picture);
        }
    } else if (checked) {
        drawCheckMark(painter, x, y, enabled ? menuText(pal) : grayText(pal));
    }

    // The text, and the shortcut right-aligned behind a tab.
    QFont font = item->font;
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) font.setBold(true);
    painter->setFont(font);
    const QRect text = r.adjusted(column + kTextGap, 0, -kRightGap, 0);
    const QColor colour = !enabled ? grayText(pal) : selected ? textOnSelection(pal) : menuText(pal);
    const bool embossed = !enabled && !selected;
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    drawEmbossed(painter, text, textFlags | Qt::AlignLeft, tab >= 0 ? item->text.left(tab) : item->text,
                 pal, embossed, colour);
    if (tab >= 0)
        drawEmbossed(painter, text, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine,
                     capitalisedShortcut(item->text.mid(tab + 1)), pal, embossed, colour);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption arrow = *option;
        const int size = r.height() / 3;
        arrow.rect = QRect(r.right() - 4 - size, r.top() + (r.height() - size) / 2, size, size);
        arrow.palette.setColor(QPalette::ButtonText, colour);
        arrow.palette.setColor(QPalette::WindowText, colour);
        arrow.palette.setColor(QPalette::Text, colour);
        arrow.state &= ~State_Selected;
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
    painter->restore();
}

MenuStyle* menuStyle() {
    static QPointer<MenuStyle> style;
    if (!style) {
        style = new MenuStyle;
        style->setParent(qApp);
    }
    return style;
}

void applyMenuStyle(QWidget* widget) {
    widget->setStyle(menuStyle());
}

}  // namespace vs
