#pragma once
// The look of the program's menus: a flat, light menu with a column for the pictures on
// the left of every popup, a light blue selection with a blue border, grey embossed text
// for disabled entries and the shortcut right-aligned; menu-bar entries light up blue
// under the mouse and look pushed while their menu is open. The desktop's palette gives
// every colour but the selection's, so a dark theme stays readable.

#include <QColor>
#include <QProxyStyle>

class QWidget;

namespace vs {

class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    static const QColor kSelectionFill;      // 193, 210, 238
    static const QColor kSelectionFillDark;  // 152, 181, 226
    static const QColor kSelectionBorder;    // 49, 106, 197

    MenuStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Row height and picture column width: at least 22 and 24 pixels.
    int itemHeight(const QWidget* widget) const;
    int columnWidth(const QWidget* widget) const;
    // "STRG+DEL" is shown "Strg+Del": each word of a shortcut text capitalised.
    static QString capitalisedShortcut(const QString& text);
};

// The program's one menu style, made on first use and kept for the run.
MenuStyle* menuStyle();
// Gives a menu, menu bar or toolbar the program's menu look.
void applyMenuStyle(QWidget* widget);

}  // namespace vs
