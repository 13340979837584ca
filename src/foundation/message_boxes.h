#pragma once
// The program's only message boxes. Remembered answers live in the registry store.

#include <QString>

namespace vs {

// TRUE while one of the program's boxes is up (windows skip taking the focus then).
bool boxOpen();
void setBoxOpen(bool open);

int messageBoxRaw(const QString& text, const QString& caption, int style);  // _MESSAGEBOX
void zulErrorBox(const QString& text, const QString& caption);
void zulMessageBox(const QString& text, const QString& caption);
bool zulJaNeinBox(const QString& text, const QString& caption, const QString& id = {},
                  bool reset = false);
bool zulWarningJaNeinBox(const QString& text, const QString& caption, const QString& id = {},
                         bool reset = false);
void fixedMessageBox(const QString& text, const QString& caption);
void persistentBoxReset();
void clearMsg(bool all);

// The folder of the marks that stop a question from being asked again.
extern const QString kDontShowAgainKey;

// Asks a yes/no question that offers "do not ask again": once ticked, the stored default
// is answered without showing the box. valueName names the mark under kDontShowAgainKey.
int askWithDontShowAgain(const QString& text, const QString& caption, int style,
                         int defaultCode, const QString& valueName);

// A notice (UiServices::notice, which does not stop the work) that the pilot can switch off
// with its "do not show again" tick box; it stays off until the remembered answers are
// reset. boxName names it as the persistent boxes are named. Text and caption are the numbers
// of their texts, so that an open notice follows a switch of the language.
void noticeWithDontShowAgain(int textNumber, int captionNumber, const QString& boxName);

}  // namespace vs
