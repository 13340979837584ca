#pragma once
// One step of the random pilot, as the record keeps it: what he did, to which window and
// which part of it, so that a failing run can be played again step by step. A step names
// its targets as the pilot would find them again (a window by its kind and caption, a menu
// entry by its command, a button by its text), not by pointers.

#include <QJsonObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

class QWidget;

namespace vs::explore {

struct Step {
    int number = 0;
    int run = 0;        // which start of the program
    qint64 atMs = 0;    // since the start of the exploration
    QString kind;       // menu, popup, tool, keys, row, click, type, combo, button, close, minimise,
                        // restore, title, file, drop, wheel, move, resize, wait
    QString window;     // windowKey() of the window it is done in
    QString target;     // widgetKey() of the part of the window, or a menu path
    QStringList path;   // a menu's entries from the bar down
    QString keys;       // a key combination, or the text typed
    QString modifiers;  // "Ctrl", "Shift", "Ctrl+Shift"
    int row = -1;       // a list's row
    int item = -1;      // a drop-down's entry; the wheel's notches (positive: down)
    QPointF at{0.5, 0.5};  // where in the part, as fractions of its size; moved or resized by,
                           // in pixels
    bool right = false;    // the right button
    bool twice = false;    // a double click
    bool enter = false;    // Return after the text
    int waitMs = 0;
    QString then;       // a key the pilot presses in the main window as soon as the work the
                        // step starts shows its progress, as an impatient pilot does after OK
    QString note;       // what the pilot meant, for the record's reader

    QJsonObject toJson() const;
    static Step fromJson(const QJsonObject& json);
    QString describe() const;
};

// A top-level window as the record names it: its class and caption.
QString windowKey(const QWidget* window);
// The shown window of the program that the key names: the same class and caption, else the
// first shown window of that class.
QWidget* findWindow(const QString& key);
// A part of a window as the record names it: class, object name, text, and which of the
// alike parts shown it is.
QString widgetKey(const QWidget* widget);
QWidget* findWidget(QWidget* window, const QString& key);
// A button's or action's text without its Alt marks.
QString plainText(const QString& text);

}  // namespace vs::explore
