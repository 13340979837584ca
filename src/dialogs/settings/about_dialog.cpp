/*
 * Builds the about box from top to bottom: icon and name, version, a read-only list of libraries
 * with their licences, and the OK button. The list's text comes from licencesText, which turns the
 * entries of usedLibraries into lines, so a new library needs an entry there and no change to the
 * layout.
 */
#include "dialogs/settings/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

#include "app/application.h"
#include "ui/form_texts.h"
#include "ui/gui_utilities.h"

namespace vs {

// qVersion() reports the Qt library loaded at run time, which can differ from the one built
// against. An empty version is left out of the list.
QList<LibraryLicence> usedLibraries() {
    return {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()),
         QStringLiteral("GNU Lesser General Public License v3")},
        {QStringLiteral("libzip"), QString(), QStringLiteral("BSD 3-Clause License")},
        {QStringLiteral("libusb"), QString(),
         QStringLiteral("GNU Lesser General Public License v2.1")},
        {QStringLiteral("Shapelib"), QString(), QStringLiteral("MIT License or GNU LGPL v2")},
        {QStringLiteral("QtKeychain"), QString(), QStringLiteral("BSD 3-Clause License")},
        {QStringLiteral("SQLite"), QString(), QStringLiteral("Public Domain")},
    };
}

// The widgets get the dialog as parent, so Qt deletes them with it.
DlgAbout::DlgAbout(QWidget* owner) : DlgDialogWindow(owner, true) {
    setWindowTitle(formText(94019, QStringLiteral("Über Volatiscriptor")));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const QPixmap picture = holeBitmap(QStringLiteral("icoVSR32"), true);
    // If the picture cannot be had, the label stays empty and the rest of the box is unaffected.
    if (!picture.isNull())
        icon->setPixmap(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* name = new QLabel(
        QStringLiteral("<b style='font-size:16pt'>Volatiscriptor</b><br>") +
            formText(94022, QStringLiteral("Ein Flugbuch für Gleitschirm- und Drachenflieger")),
        this);
    name->setObjectName(QStringLiteral("lblName"));
    top->addWidget(icon);
    top->addWidget(name, 1);
    layout->addLayout(top);
    version_ = new QLabel(
        formText(94020, QStringLiteral("Version")) + QLatin1Char(' ') + versionText(), this);
    version_->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version_);
    auto* heading = new QLabel(
        formText(94021, QStringLiteral("Verwendete Bibliotheken und ihre Lizenzen")), this);
    layout->addWidget(heading);
    auto* list = new QTextBrowser(this);
    list->setObjectName(QStringLiteral("txtLicences"));
    // Set as plain text, so the line breaks from licencesText are kept and nothing is read as
    // markup.
    list->setPlainText(licencesText());
    list->setMinimumHeight(140);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { endDialog(1); });
    layout->addWidget(buttons);
    resize(460, 360);
}

// An entry without a version gives "libzip: BSD 3-Clause License"; with one, the number follows
// the name before the colon.
QString DlgAbout::licencesText() const {
    QStringList lines;
    for (const LibraryLicence& l : usedLibraries()) {
        QString line = l.name;
        if (!l.version.isEmpty()) line += QLatin1Char(' ') + l.version;
        lines << line + QStringLiteral(": ") + l.licence;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vs
