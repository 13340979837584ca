#pragma once
// What the pilot got round to: of each group of choices (the main window's menu commands, the
// places window's, the filter box, the flight list's and the places list's keys, the editor's
// fields, the place and airspace dialogs' fields) those he found offered and those his steps reached, and how many of his steps
// reached their target at all (a step whose menu, row or field was gone when he came to it
// did not).

#include <QMap>
#include <QSet>
#include <QString>

class QWidget;

namespace vs::explore {

inline const QString kMainMenus = QStringLiteral("the main window's menus");
inline const QString kPlacesMenus = QStringLiteral("the places window's menus");
inline const QString kFilterBox = QStringLiteral("the filter box");
inline const QString kListKeys = QStringLiteral("the flight list's keys");
inline const QString kPlaceListKeys = QStringLiteral("the places list's keys");
inline const QString kEditorFields = QStringLiteral("the editor's fields");
inline const QString kPlaceDialogFields = QStringLiteral("the place and airspace dialogs' fields");

// The name of the flight editor's field the pilot types into or picks from there (the field a
// spin box's text belongs to); empty elsewhere.
QString editorFieldName(const QWidget* w);
// The name of the place or airspace dialog's field the pilot types into or picks from there
// ("place: altitude", "airspace: floor"); empty elsewhere.
QString placeDialogFieldName(const QWidget* w);

class Reach {
public:
    void offered(const QString& group, const QString& what) { groups_[group].offered.insert(what); }
    void reached(const QString& group, const QString& what);
    bool wasReached(const QString& group, const QString& what) const {
        return groups_.value(group).reached.contains(what);
    }
    void stepTaken() { ++steps_; }
    void targetReached() { ++reachedSteps_; }
    // A few lines for the report.
    QString summary() const;
    // Each choice offered, a line each ("group<TAB>choice<TAB>reached"), to add up over runs.
    QString table() const;

private:
    struct Group {
        QSet<QString> offered;
        QSet<QString> reached;
        int times = 0;
    };
    QMap<QString, Group> groups_;
    int steps_ = 0;
    int reachedSteps_ = 0;
};

}  // namespace vs::explore
