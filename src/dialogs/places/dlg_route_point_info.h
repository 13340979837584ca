#pragma once
// The task data of one route point: kind, cylinder radius, start and end time, start
// windows and their interval, comment. Works on the given object only when ended with OK
// and every field is valid; an invalid field turns red with its message as tool tip.
//
//   DlgRoutePointInfo dialog(owner, info);   // info: a copy the caller takes back on OK
//   if (dialog.exec() == QDialog::Accepted) ...

#include <QString>

#include "places/route_point.h"
#include "ui/dialog_window.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vs {

// The checks of the fields: empty when valid, else the message.
QString validateCylinder(qint64 metres);
QString validateNumGates(qint64 count);
QString validateGap(qint64 minutes);

class DlgRoutePointInfo : public DlgDialogWindow {
    Q_OBJECT
public:
    DlgRoutePointInfo(QWidget* owner, const RoutePointInfoPtr& info);
    bool dockable() const override { return false; }

    // OK: every field checked; TRUE when written and closed.
    bool pshOk();
    QString type() const;
    void setType(const QString& kind);

    QComboBox* typeBox() const { return type_; }
    QLineEdit* cylinderEdit() const { return cylinder_; }
    QLineEdit* gatesEdit() const { return gates_; }
    QLineEdit* gapEdit() const { return gap_; }
    QLabel* errorText() const { return error_; }
    // The object the fields are bound to (the caller's copy).
    RoutePointInfoPtr info() const { return info_; }

private:
    RoutePointInfoPtr info_;
    QComboBox* type_;
    QLineEdit* cylinder_;
    QLineEdit* start_;
    QLineEdit* end_;
    QLineEdit* gates_;
    QLineEdit* gap_;
    QLineEdit* comment_;
    QLabel* error_;
};

}  // namespace vs
