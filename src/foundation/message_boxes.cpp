#include "foundation/message_boxes.h"
#include "foundation/yes_no_cancel.h"

#include "foundation/registry.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"

namespace vs {

const QString kDontShowAgainKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain");

namespace {
bool gBoxOpen = false;

// Keeps the box-open flag set while a box is up; nested boxes restore what they found.
class BoxOpenGuard {
public:
    BoxOpenGuard() : saved_(gBoxOpen) { gBoxOpen = true; }
    ~BoxOpenGuard() { gBoxOpen = saved_; }

private:
    bool saved_;
};

const QString kMarkValue = QStringLiteral("NO");
}  // namespace

bool boxOpen() { return gBoxOpen; }
void setBoxOpen(bool open) { gBoxOpen = open; }

int messageBoxRaw(const QString& text, const QString& caption, int style) {
    const int code = ui().messageBox(text, caption, style | mb::kTaskModal);
    clearMsg(true);
    return code;
}

void zulErrorBox(const QString& text, const QString& caption) {
    BoxOpenGuard guard;
    messageBoxRaw(text, caption, mb::kIconHand | mb::kOk);
}

int yesNoCancelBox(const QString& text, const QString& caption, const QStringList& buttonTexts) {
    BoxOpenGuard guard;
    const int code = ui().messageBoxWithButtons(
        text, caption, mb::kYesNoCancel | mb::kIconQuestion | mb::kTaskModal, buttonTexts);
    clearMsg(true);
    return code == mb::kIdYes || code == mb::kIdNo ? code : mb::kIdCancel;
}

void zulMessageBox(const QString& text, const QString& caption) {
    BoxOpenGuard guard;
    messageBoxRaw(text, caption, mb::kOk);
}

int askWithDontShowAgain(const QString& text, const QString& caption, int style,
                         int defaultCode, const QString& valueName) {
    const QString mark = kDontShowAgainKey + QLatin1Char('\\') + valueName;
    if (!getRegistryValue(HKEY_CURRENT_USER, mark).isEmpty()) return defaultCode;
    bool ticked = false;
    const int code =
        ui().messageBoxWithTick(text, caption, style | mb::kTaskModal, defaultCode, &ticked);
    clearMsg(true);
    if (ticked && code != 0) setRegistryString(HKEY_CURRENT_USER, mark, kMarkValue, true);
    return code;
}

void noticeWithDontShowAgain(int textNumber, int captionNumber, const QString& boxName) {
    // Marked as the persistent boxes are, so that resetting those brings it back too.
    const QString mark = kDontShowAgainKey + QLatin1Char('\\') + QStringLiteral("vsr__") + boxName.toUpper();
    if (!getRegistryValue(HKEY_CURRENT_USER, mark).isEmpty()) return;
    ui().noticeFollowingLanguage(
        [textNumber, captionNumber] { return std::pair(pdbTxt(textNumber), pdbTxt(captionNumber)); },
        [mark] { setRegistryString(HKEY_CURRENT_USER, mark, kMarkValue, true); });
}

bool zulJaNeinBox(const QString& text, const QString& caption, const QString& id, bool reset) {
    BoxOpenGuard guard;
    const int style = mb::kYesNo | mb::kIconQuestion;
    int code = 0;
    if (id.isEmpty()) {
        code = messageBoxRaw(text, caption, style);
    } else {
        const qsizetype slash = id.lastIndexOf(QLatin1Char('\\'));
        QString name;
        if (slash >= 0) {
            name = id.mid(slash + 1);
        } else {
            const qsizetype colon = id.lastIndexOf(QLatin1Char(':'));
            name = colon >= 0 ? id.mid(colon + 1) : id;
        }
        int remembered = getRegistryValue(HKEY_CURRENT_USER, id).toInt();
        if (remembered == 0) remembered = mb::kIdYes;
        if (reset)
            setRegistryString(HKEY_CURRENT_USER, kDontShowAgainKey + QLatin1Char('\\') + name,
                              QString(), false);
        code = askWithDontShowAgain(text, caption, style, remembered, name);
        // A box that could not be shown (code 0) must not overwrite the last answer.
        if (code != 0) setRegistryString(HKEY_CURRENT_USER, id, QString::number(code), true);
    }
    return code == mb::kIdYes;
}

bool zulWarningJaNeinBox(const QString& text, const QString& caption, const QString& id,
                         bool reset) {
    return zulJaNeinBox(pdbTxt(10064) + QStringLiteral(":\r\n") + text, caption, id, reset);
}

void fixedMessageBox(const QString& text, const QString& caption) {
    ui().fixedFontBox(caption, text);
}

void persistentBoxReset() {
    const QStringList names = registryValueNames(HKEY_CURRENT_USER, kDontShowAgainKey);
    for (const QString& name : names)
        if (name.startsWith(QStringLiteral("vsr__"))) deleteRegistryValue(HKEY_CURRENT_USER, kDontShowAgainKey, name);
}

void clearMsg(bool all) { ui().clearInput(all); }

}  // namespace vs
