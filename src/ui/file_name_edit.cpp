#include "ui/file_name_edit.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "logbook/flight.h"
#include "ui/ui_settings.h"

namespace vs {

namespace {
QString resolvedFolder(QString folder) {
    QString program = programFolder();
    while (program.endsWith(QLatin1Char('/'))) program.chop(1);
    folder.replace(QStringLiteral("%EXE"), program, Qt::CaseInsensitive);
    return folder;
}
}  // namespace

QString fileDialogFilter(const QPair<QString, QString>& mask) {
    QStringList patterns;
    for (const QString& p : mask.first.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        if (!patterns.contains(pattern)) patterns.append(pattern);
        if (!patterns.contains(pattern.toLower())) patterns.append(pattern.toLower());
    }
    return mask.second + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

SleFileButton::SleFileButton(QWidget* owner, SleFile* edit)
    : QPushButton(QStringLiteral("..."), owner), edit_(edit) {
    setFocusPolicy(Qt::TabFocus);
    // Only a left click reaches clicked(); another button opens nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (edit_) edit_->browse();
    });
}

SleFile::SleFile(QWidget* owner) : QLineEdit(owner), button_(new SleFileButton(owner, this)) {
    button_->show();
}

SleFile::~SleFile() { delete button_.data(); }

void SleFile::setFullGeometry(const QRect& rect) {
    const int h = rect.height();
    setGeometry(rect.x(), rect.y(), rect.width() - h - 1, h);
    if (button_) button_->setGeometry(rect.x() + width(), rect.y(), h, h);
}

int SleFile::fullWidth() const { return width() + (button_ ? button_->width() : 0); }

void SleFile::moveTo(const QPoint& topLeft) {
    move(topLeft);
    if (button_) button_->move(topLeft.x() + width(), topLeft.y());
}

void SleFile::hideAll() {
    if (button_) button_->hide();
    hide();
}

void SleFile::showAll() {
    show();
    if (button_) button_->show();
}

QString SleFile::initialDir() const { return dataDir(); }

QPair<QString, QString> SleFile::fileMask() const { return {QStringLiteral("*.*"), pdbTxt(14004)}; }

QString SleFile::dialogCaption() const { return pdbTxt(14008); }

QString SleFile::modifyResult(const QString& path) const { return stripDir(path, true); }

void SleFile::browse() {
    const QString folder = resolvedFolder(initialDir());
    // The folder is made on first use, so that the dialog opens in it.
    if (!folder.isEmpty()) mkDirDeep(folder);
    const QString chosen = ui().openFileName(dialogCaption(), folder, fileDialogFilter(fileMask()));
    if (chosen.isEmpty()) return;
    const QString name = modifyResult(chosen);
    // The logbook names a flight's files by bare name in its flight-file folder: a file from
    // elsewhere is taken there with the flight, unless another file already has its name.
    const QString flightFolder = Flight::flightFileFolder();
    const bool elsewhere = name != chosen && !flightFolder.isEmpty() &&
                           QFileInfo(chosen).absoluteDir() != QDir(flightFolder);
    if (elsewhere && QFileInfo::exists(flightFolder + name) && !sameFileContent(chosen, flightFolder + name)) {
        zulMessageBox(pdbTxt(99976).arg(name, flightFolder), dialogCaption());
        return;
    }
    chosen_ = elsewhere ? chosen : QString();
    setText(name);
}

QString SleFile::chosenElsewhere(const QString& name) const {
    return !chosen_.isEmpty() && modifyResult(chosen_) == name ? chosen_ : QString();
}

QString SleIgcFile::initialDir() const { return uiSettings().igcPath(); }

QPair<QString, QString> SleIgcFile::fileMask() const {
    return {QStringLiteral("*.IGC"), pdbTxt(14005)};
}

QPair<QString, QString> SleKmlFile::fileMask() const {
    return {QStringLiteral("*.KML"), pdbTxt(14006)};
}

QPair<QString, QString> SleExeFile::fileMask() const {
    return {QStringLiteral("*.EXE"), pdbTxt(14007)};
}

QString SleExeFile::dialogCaption() const { return pdbTxt(14009); }

QString SleImageFile::initialDir() const { return programFolder() + QStringLiteral("CUSTOMERS/"); }

QPair<QString, QString> SleImageFile::fileMask() const {
    return {QStringLiteral("*.JPG;*.BMP;*.GIF"), pdbTxt(14010)};
}

}  // namespace vs
