#pragma once
// OWNERDRAWLISTBOX and COLORLISTBOX: single-column lists that draw each line in the state
// of the object behind it.
//
// Each line carries its own value (the object it stands for, in kValueRole). The list
// asks a set of predicates with that value and draws: a light red background for invalid
// entries, grey text for ignored ones, light green for newer ones, yellow for deprecated
// ones, blue and two further colours for special ones, bold text, and a thin grey rule
// under every line; a selected line is grey with a text colour by its state.
// OwnerDrawListBox answers every predicate FALSE: a subclass answers them.
// ColorListBox asks the value itself for the properties DISPLAYRED, DISPLAYGREY,
// DISPLAYYELLOW, DISPLAYGREEN, DISPLAYSPECIAL, DISPLAYSPECIAL2COLOR and
// DISPLAYSPECIAL3COLOR, so that any object offering them colours its own line.

#include <QListWidget>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace vs {

class OwnerDrawListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kValueRole = Qt::UserRole;

    explicit OwnerDrawListBox(QWidget* parent = nullptr);

    // Appends a line showing the text and carrying the value.
    QListWidgetItem* addEntry(const QString& text, const QVariant& value);
    // FILLUSING: replaces the lines by entries {text, value}.
    void fillUsing(const QList<QPair<QString, QVariant>>& entries);
    QVariant itemValue(int row) const;

    // The value of the first line whose text equals the text (or, with beginsWith, begins
    // with it), compared without regard to case; nothing when there is none.
    QVariant getItemByText(const QString& text, bool beginsWith = false) const;

    virtual bool isItemIgnored(const QVariant& value) const;
    virtual bool isItemInvalid(const QVariant& value) const;
    virtual bool isItemDeprecated(const QVariant& value) const;
    virtual bool isItemNewer(const QVariant& value) const;
    virtual bool isItemSpecial(const QVariant& value) const;
    virtual bool isItemSpecial2(const QVariant& value) const;
    virtual bool isItemSpecial3(const QVariant& value) const;
    virtual bool isItemBold(const QVariant& value) const;

    // Colours a subclass may set; unset: the desktop's colours for disabled lines and the
    // highlighted text colour for selected lines.
    std::optional<QColor> disabledBackground;
    std::optional<QColor> disabledText;
    std::optional<QColor> selectedText;
    // Horizontal text alignment: 0 left, 1 centred, 2 right.
    int textAlignment = 0;

    // ONDRAWITEM: draws one line of the list.
    void drawItem(QPainter* painter, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;
    // ONDRAWITEMTEXT: draws a line's text into its rectangle.
    virtual void drawItemText(QPainter* painter, const QString& text, const QRect& rect) const;
};

class ColorListBox : public OwnerDrawListBox {
    Q_OBJECT
public:
    explicit ColorListBox(QWidget* parent = nullptr);

    // Reads a state property of a line's value: TRUE, FALSE, or nothing when the value
    // does not offer it. The default reads QObject properties and QVariantMap keys
    // (names compared without regard to case); the program installs one that also reads
    // its own objects.
    using StateReader = std::function<std::optional<bool>(const QVariant& value, const QString& name)>;
    static void setStateReader(StateReader reader);  // empty restores the default

    bool isItemIgnored(const QVariant& value) const override;
    bool isItemInvalid(const QVariant& value) const override;
    bool isItemDeprecated(const QVariant& value) const override;
    bool isItemNewer(const QVariant& value) const override;
    bool isItemSpecial(const QVariant& value) const override;
    bool isItemSpecial2(const QVariant& value) const override;
    bool isItemSpecial3(const QVariant& value) const override;

    // MARKALL: selects every line.
    void markAll();
};

}  // namespace vs
