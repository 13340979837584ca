#pragma once
// Small controls, each adding one behaviour the program's forms need:
//
// ColorDateTimePicker  date edit whose text turns red on any background but white
// CmbFlat, CmbAutoUpdate  combo box whose label takes its background (or the dialog's)
// FullListBox          list that ends its dialog: Enter, double click (1), Escape (0)
// ExtSlider            horizontal slider with minimum, maximum and value labels below
// SingleLineEditRo     edit the user cannot change; a double click is reported to the owner
// SleReadOnly          edit that takes no keys and no clicks at all
// CheckBox2ImgState    check box shown as a picture per state (name, name + "CHECKED")
// ToggleButton         check box drawn as a push button, captioned in capitals while checked
// PortComboBox         the machine's serial ports
// PersistentFixedBitmap  picture control for pictures of the shared cache
// AniPointer           mouse pointer from a cursor file
// IpAddressEdit        IPv4 address in four fields
//
// Places and sizes in the creation functions that take them follow the forms' y-up
// convention (geometry.h).

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <functional>

namespace vs {

class ColorDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit ColorDateTimePicker(QWidget* parent = nullptr);
    // The background; the text is black on white (BRUSHWHITE) and red on anything else,
    // so an editor's fault colour brings red text with it.
    void setBackground(const QColor& colour);
    // An invalid date leaves the field empty instead of showing a made-up one; the pilot's
    // first step or calendar click starts from today.
    void setDateOrNone(const QDate& date);
    QDate dateOrNone() const;  // invalid while the field is empty
    void stepBy(int steps) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class CmbFlat : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    QLabel* labelControl() const { return label_; }
    void setLabelControl(QLabel* label) { label_ = label; }
    // Sets the box's background; the label takes the dialog's background when the box
    // turns white, else the same colour. Answers the label's colour (the box's without).
    QColor setBackground(const QColor& colour);
    // The box's background, or the dialog's when a label is set.
    QColor background() const;

private:
    QPointer<QLabel> label_;
};

class CmbAutoUpdate : public CmbFlat {
    Q_OBJECT
public:
    using CmbFlat::CmbFlat;
};

class FullListBox : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void endDialog(int result);
};

class ExtSlider : public QSlider {
    Q_OBJECT
public:
    // origin (y up) and size in the owner's client area: the slider gives up a strip of 13
    // pixels along its bottom, where the three labels stand.
    ExtSlider(QWidget* owner, const QPoint& origin, const QSize& size);
    void setValue(int value);
    void setRange(int minimum, int maximum);
    // Places the slider and its labels anew, by the rules of creation.
    void place(const QPoint& origin, const QSize& size);
    QLabel* minimumLabel() const { return min_; }
    QLabel* maximumLabel() const { return max_; }
    QLabel* valueLabel() const { return value_; }

private:
    QPointer<QLabel> min_;
    QPointer<QLabel> max_;
    QPointer<QLabel> value_;
};

// An ExtSlider on a strip of its own for forms that Qt lays out: the slider takes the
// strip's width, its labels stand in the 13 pixels below it.
class ExtSliderField : public QWidget {
    Q_OBJECT
public:
    explicit ExtSliderField(QWidget* parent = nullptr);
    ExtSlider* slider() const { return slider_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ExtSlider* slider_;
};

class SingleLineEditRo : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    // A gained focus is ignored (no caret); keys and right clicks are swallowed; a double
    // click calls the owner's invokable mouseButtonDoubleClick() when it has one.
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class SleReadOnly : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class CheckBox2ImgState : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    // The unchecked picture is the bitmap of that name, the checked one that of name +
    // "CHECKED" when there is one, else the same.
    void setImage(const QString& bitmapName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap unchecked_;
    QPixmap checked_;
};

class ToggleButton : public QPushButton {
    Q_OBJECT
public:
    ToggleButton(const QString& caption, QWidget* parent = nullptr);

protected:
    // The caption follows the state whenever the mouse moves over the button.
    bool event(QEvent* event) override;

private:
    QString caption_;
    QString upper_;
};

class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    // The serial ports {port name, device name}; the instruments layer installs the
    // machine's list (empty until then).
    using PortLister = std::function<QList<QPair<QString, QString>>()>;
    static void setPortLister(PortLister lister);

    explicit PortComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    // Refills the box with the ports, sorted; the port shown before stays when it is still
    // there, else the first is chosen.
    PortComboBox* fillUsing();
};

// Shows a picture of the shared cache; the picture stays in the cache when the control
// goes.
class PersistentFixedBitmap : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setBitmap(const QPixmap& picture) { setPixmap(picture); }
};

class AniPointer {
public:
    // A pointer from a cursor picture file; the busy pointer when the file cannot be read
    // (animated ".ani" files are such files here).
    explicit AniPointer(const QString& fileName);
    QCursor cursor() const { return cursor_; }
    // The display counter of the mouse pointer: below 0 the pointer is hidden.
    static int show();
    static int hide();

private:
    QCursor cursor_;
};

class IpAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr);
    int field(int n) const;  // 1..4
    void setField(int n, int value);
    // Sets the fields of the parts of a dotted text that exist; an empty text changes
    // nothing.
    void setValue(const QString& text);
};

}  // namespace vs
