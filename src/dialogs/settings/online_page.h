#pragma once
// The settings page of the online services: the addresses of the contest server and of the
// download server (terrain tiles, program updates) with their check values, and a short
// word on what works without them. The values are registry values, not fields of the
// settings file: the page reads them when it is made and stores them when the dialog is
// confirmed.

#include <QWidget>

class QLineEdit;

namespace vs {

class PageOnline : public QWidget {
public:
    explicit PageOnline(QWidget* parent = nullptr);
    // The edit of a registry value ("ContestHost"); null for an unknown name.
    QLineEdit* edit(const QString& name) const;
    // Stores the edited values and puts them in force; FALSE when one was not stored.
    bool apply();
};

}  // namespace vs
