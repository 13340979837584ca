/*
 * Fills the table of named globals with ready-made Qt drawing values, so that code elsewhere
 * shares them by string name alone. Small helpers each build one pen, font or brush, wrap it in a
 * QVariant and hand it to addGlobal(); setupBrushes() calls them with the fixed names and values.
 * A reader has to ask for the same Qt type that was stored, for instance a QBrush for a "BRUSH"
 * name.
 */
#include "app/drawing_objects.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPen>

#include "foundation/call_stack.h"
#include "foundation/named_globals.h"

namespace vs {

namespace {

void addPen(const char* name, int r, int g, int b, int width) {
    // The shared pens draw dotted lines.
    QPen pen(QColor(r, g, b), width, Qt::DotLine);
    // A cosmetic pen keeps its width in device pixels under any painter scaling, so a width of 2
    // stays two pixels at every zoom.
    pen.setCosmetic(true);
    addGlobal(QString::fromLatin1(name), QVariant::fromValue(pen));
}

// The style hint lets Qt choose another sans-serif face when the named family is not installed.
QFont sansFont(const QString& family, int pointSize, bool bold) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void addFont(const char* name, int pointSize, bool bold) {
    addGlobal(QString::fromLatin1(name),
              QVariant::fromValue(sansFont(QStringLiteral("Sans Serif"), pointSize, bold)));
}

void addBrush(const char* name, const QBrush& brush) {
    addGlobal(QString::fromLatin1(name), QVariant::fromValue(brush));
}

void addBrush(const char* name, int r, int g, int b) {
    addBrush(name, QBrush(QColor(r, g, b)));
}

// The face colour of buttons and dialogs; the desktop's when a GUI application runs.
QColor buttonFaceColor() {
    // The cast gives null both without an application object and with a plain QCoreApplication;
    // the palette is asked only when a GUI application exists, otherwise a fixed light grey
    // serves.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Button);
    return QColor(240, 240, 240);
}

}  // namespace

// The name is appended unchanged: "PINK" yields COLORPINK and BRUSHPINK, "SPECIAL2COLOR" yields
// COLORSPECIAL2COLOR and BRUSHSPECIAL2COLOR.
void addGlobalColor(const QString& name, int red, int green, int blue) {
    const QString colorName = QStringLiteral("COLOR") + name;
    addGlobal(colorName, QVariant::fromValue(QColor(red, green, blue)));
    // The brush is made from the colour read back from the table, so the pair agrees with what was
    // really stored.
    const QColor stored = getGlobal(colorName).value<QColor>();
    addGlobal(QStringLiteral("BRUSH") + name, QVariant::fromValue(QBrush(stored)));
}

// The names must stay distinct within this list, also from the "BRUSH" names that addGlobalColor()
// forms: an addBrush("BRUSHRED", ...) would collide with the pair made for "RED".
void setupBrushes() {
    VS_SCOPE("APP:_SETUPBRUSHES");
    addPen("BLACKPEN", 140, 140, 140, 1);
    addPen("BLUEPEN", 140, 140, 255, 1);
    addPen("REDPEN", 255, 140, 140, 1);
    addPen("GREENPEN", 140, 255, 140, 1);
    addPen("REDPENGPS", 255, 140, 140, 2);
    addPen("BLUEPENGPS", 140, 140, 255, 2);
    addPen("DARKPEN", 0, 0, 0, 1);
    addPen("DARKPEN2", 0, 0, 0, 2);

    // Each TABLET font is three points larger than its plain counterpart: 7 becomes 10, 9 becomes
    // 12.
    addFont("FONTSMALL", 7, false);
    addFont("FONTSMALLBOLD", 7, true);
    addFont("FONTSMALLTABLET", 10, false);
    addFont("FONTSMALLBOLDTABLET", 10, true);
    addFont("FONTMEDIUM", 9, false);
    addFont("FONTMEDIUMBOLD", 9, true);
    addFont("FONTMEDIUMTABLET", 12, false);
    addFont("FONTMEDIUMBOLDTABLET", 12, true);
    // Sort marks are drawn as arrows, not as glyphs of a symbol font: a small plain font
    // of character height 9 serves their captions.
    QFont sort(QStringLiteral("Sans Serif"));
    sort.setStyleHint(QFont::SansSerif);
    // Set in pixels, unlike the point sizes above, so it does not grow with the screen's
    // resolution.
    sort.setPixelSize(9);
    addGlobal(QStringLiteral("FONTSORT"), QVariant::fromValue(sort));
    addGlobal(QStringLiteral("FONTCHECKBOX"),
              QVariant::fromValue(sansFont(QStringLiteral("Microsoft Sans Serif"), 7, false)));

    addBrush("BRUSHWHITE", QBrush(Qt::white));
    // A grey between BRUSHLIGHT and BRUSHMEDIUM, as its name says.
    addBrush("BRUSHLIGHTTOMEDIUM", 206, 206, 206);
    addBrush("BRUSHERROR", 255, 192, 192);
    // NoBrush paints no fill, so whatever lies beneath stays visible.
    addBrush("BRUSHTRANSPARENT", QBrush(Qt::NoBrush));
    addBrush("BRUSHLIGHTCYAN", 192, 255, 255);
    addBrush("BRUSHLIGHTBLUE", 192, 192, 255);
    addBrush("BRUSHLIGHTYELLOW", 255, 255, 192);
    addBrush("BRUSHLIGHTGREEN", 192, 255, 192);
    addBrush("BRUSHLIGHTRED", 255, 192, 192);
    addBrush("BRUSHBLACK", QBrush(Qt::black));
    addBrush("BRUSHMEDIUM", 192, 192, 192);
    addBrush("BRUSHSEPIA", 255, 255, 220);
    addGlobalColor(QStringLiteral("PINK"), 255, 240, 240);
    addGlobalColor(QStringLiteral("GREEN"), 220, 255, 220);
    addGlobalColor(QStringLiteral("DARKGREEN"), 160, 255, 160);
    addGlobalColor(QStringLiteral("BLUE"), 220, 220, 255);
    addBrush("BRUSHYELLOW", QBrush(Qt::yellow));
    addGlobalColor(QStringLiteral("RED"), 255, 200, 200);
    addBrush("BRUSHSELECT", 180, 180, 180);
    // Only the colour is stored here; a combining mode belongs to the painter, not to a QBrush.
    addBrush("BRUSHBLACKXOR", 40, 40, 0);
    addBrush("BRUSHREDXOR", 0, 40, 40);
    addBrush("BRUSHLIGHT", 220, 220, 220);
    // Stored directly because no brush is to be derived: BRUSHWHITE already exists, and the text
    // colour gets none.
    addGlobal(QStringLiteral("COLORWHITE"), QVariant::fromValue(QColor(Qt::white)));
    addGlobal(QStringLiteral("COLORDARKGREENTEXT"), QVariant::fromValue(QColor(0, 160, 0)));
    addGlobalColor(QStringLiteral("SPECIAL2COLOR"), 61, 180, 167);
    addGlobalColor(QStringLiteral("SPECIAL3COLOR"), 255, 200, 100);
    addGlobalColor(QStringLiteral("VERYLIGHT"), 245, 245, 245);
    // The palette is read at this moment; a later change of the desktop's colours shows only after
    // another call.
    addBrush("BRUSHWINDOW", QBrush(buttonFaceColor()));
}

}  // namespace vs
