#pragma once
// Qt's own file dialogs in the program's language. Qt writes the sizes and dates of its file
// list in the system's locale and names folders in words its translations may lack; here the
// list shows them as the chosen language writes them (QLocale's default, which the language
// switch sets), like the rest of the dialog that Qt's translations cover. A desktop's own
// dialog, where the platform offers one, is left as it is.

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace vs {

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QStringList chooseOpenFiles(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter);
// Without askBeforeReplacing the dialog takes an existing file without a question: its caller
// asks once about the file it really writes.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       bool askBeforeReplacing = true);
QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder);

// Lets a file dialog's list write sizes, dates and folder types in the program's language.
void speakProgramLanguage(QFileDialog& dialog);

}  // namespace vs
