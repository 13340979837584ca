#pragma once
// SLETIME: a one-line edit for a time of day or a UTC offset, always shown as HH:MM;
// SLEAUTOUPDATE, its base: an edit of the flight editors whose value a double click
// restores from what the instrument or the track recorded.
//
// After each typed character the text is brought into range (25:00 becomes 23:00, a
// single 7 in the hours counts as 70 and so 23) and the caret steps over the colon.
//
// Offset mode (setNegativErlaubt(TRUE)): the control also carries a sign and an "active"
// flag. Minus flips the sign, the space bar switches between a set offset and automatic,
// a right click opens the time-zone list. The text is red for a negative, green for a
// positive offset and invisible when automatic; the tool tip lists the time zones of the
// shown offset. Each change of the state is reported to the owner window by calling its
// invokable method fieldPut("UTCOFFSETMODE", sign) with -1, 1 or 0 (automatic).

#include <QDialog>
#include <QLineEdit>
#include <optional>

class QCheckBox;

namespace vs {

class FullListBox;

// A time zone of the value lists: its name and its offset in hours.
struct TimeZoneEntry {
    QString name;
    double offset = 0;
    bool operator==(const TimeZoneEntry&) const = default;
};

// What a flight editor offers its restorable fields.
class AutoUpdateOwner {
public:
    virtual ~AutoUpdateOwner();
    // The value the current flight's recorded data gives the field (its raw flight when
    // that offers the field, else its barogram); nothing without flight or source.
    virtual std::optional<QVariant> recordedValue(const QString& field) const = 0;
    // The editor's current value of the field; nothing when it has no such field.
    virtual std::optional<QVariant> fieldValue(const QString& field) const = 0;
    // Sets the flight's and the editor's field and refreshes the control's validity look.
    virtual void restoreField(const QString& field, const QVariant& value, QWidget* control) = 0;
};

class SleAutoUpdate : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool autoUpdate READ autoUpdate)
public:
    explicit SleAutoUpdate(QWidget* parent = nullptr) : QLineEdit(parent) {}
    bool autoUpdate() const { return true; }

protected:
    // The field is the object name without "odc"; the first parent that is an
    // AutoUpdateOwner restores it when its recorded value differs.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class SleTime : public SleAutoUpdate {
    Q_OBJECT
public:
    explicit SleTime(QWidget* parent = nullptr);

    // The time-zone list of the current language (start-up installs it); the control
    // offers it with "- auto -" (99) and "- UTC -" (-99) in front, sorted by name.
    static void setTimeZoneList(const QList<TimeZoneEntry>& zones);
    QList<TimeZoneEntry> timeZones() const { return timeZones_; }

    // SELECTEDTIME: written as HH:MM (empty: 00:00), read as HH:MM:00.
    void setSelectedTime(const QString& time);
    QString selectedTime() const;
    // The text in range: hours 00..23, minutes 00..59.
    QString realTextValue() const;
    static QString normalised(const QString& text);

    bool negativ() const { return negativ_; }
    void setNegativ(bool on);
    bool active() const { return active_; }
    void setActive(bool on);
    bool negativErlaubt() const { return negativErlaubt_; }
    void setNegativErlaubt(bool on);

    // SETTIMEZONE: shows the offset (plus one hour in summer); |offset| > 24 are the
    // list's pseudo entries: 99 automatic, -99 the active offset 00:00.
    void setTimeZone(double offset, bool summer);
    // GETTIMEZONE: opens the time-zone list below the control.
    void getTimeZone();
    // Recolours and re-tips the control; with report the owner hears the state.
    void updateBackground(bool report);
    // The text colour now shown.
    QColor textColour() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool negativ_ = false;
    bool active_ = false;
    bool negativErlaubt_ = false;
    QList<TimeZoneEntry> timeZones_;
};

// DLGTIMEZONE: a modal list of time zones with a summer-time tick box. Enter or a double
// click in the list and OK choose, Escape and cancel leave it.
class DlgTimeZone : public QDialog {
    Q_OBJECT
public:
    explicit DlgTimeZone(QWidget* owner = nullptr);
    // Fills the list, selects the entry the settings remember (at least the first) and
    // sets the tick box from the settings.
    void fillUsing(const QList<TimeZoneEntry>& zones);
    // The chosen entry's offset after OK, nothing after cancel.
    std::optional<double> value() const { return value_; }
    bool sommerzeit() const;
    FullListBox* list() const { return list_; }
    QCheckBox* summerBox() const { return summer_; }

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FullListBox* list_;
    QCheckBox* summer_;
    QList<TimeZoneEntry> zones_;
    std::optional<double> value_;
};

}  // namespace vs
