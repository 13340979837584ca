#pragma once
// EXTSTATUSBAR: the main window's status bar. A left click on an item calls the owner
// window's invokable method "notify" + item name + "click" (names compared without regard
// to case, so the item MAGNETIC reaches notifyMagneticClick()); items without such a
// method are not clickable. sizeText() measures a text in the bar's font, so that the
// owner can size an item to its text.

#include <QLabel>
#include <QSize>
#include <QStatusBar>

namespace vs {

class ExtStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit ExtStatusBar(QWidget* owner);

    // Adds a named item (a label) at the right end; answers it.
    QLabel* addItem(const QString& name, const QString& text = QString(), int stretch = 0);
    QLabel* item(const QString& name) const;

    // The name of the item under the point (bar coordinates; a point on an item's border
    // hits nothing); empty when none.
    QString getSymbolFromPoint(const QPoint& point) const;
    // Calls the owner's method for the item; TRUE whether or not there is one.
    bool onItemClick(const QString& name);
    // The text's size in the bar's font; (0, 0) before the bar exists as a window.
    QSize sizeText(const QString& text) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<QLabel*> items_;
};

}  // namespace vs
