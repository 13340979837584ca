#pragma once
// Every dialog the core needs goes through this interface. The program installs a Qt
// implementation at start-up; tests install a scripted one. Core code never includes
// QtWidgets.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vs {

// Message box styles and button codes as the program's callers speak them.
namespace mb {
constexpr int kOk = 0x0;
constexpr int kYesNo = 0x4;
constexpr int kIconHand = 0x10;
constexpr int kIconQuestion = 0x20;
constexpr int kIconExclamation = 0x30;
constexpr int kIconAsterisk = 0x40;
constexpr int kTaskModal = 0x2000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
}  // namespace mb

// A running progress dialog; closed when ended or destroyed.
class Progress {
public:
    virtual ~Progress();
    virtual void update(const QString& step) = 0;  // one step done, showing its text
    virtual void advance(qint64 units) = 0;        // progress by size units
    virtual bool cancelled() const { return false; }
    virtual void end() = 0;
};

struct ProgressSpec {
    QString caption;
    QStringList lines;
    qint64 steps = 100;
};

class UiServices {
public:
    virtual ~UiServices();

    // Shows a modal message box; answers its button code (0 when it could not be shown).
    virtual int messageBox(const QString& text, const QString& caption, int style) = 0;

    // A yes/no box with a "do not ask again" tick box. Answers the button code and
    // whether the tick box was ticked.
    virtual int messageBoxWithTick(const QString& text, const QString& caption, int style,
                                   int defaultCode, bool* ticked) = 0;

    // Modal text window in a fixed-pitch font.
    virtual void fixedFontBox(const QString& caption, const QString& text) = 0;

    // Drops clicks and keys typed while a box was up (all: commands too).
    virtual void clearInput(bool all) = 0;

    // Choice among texts: the 1-based number of the chosen entry, 0 or less when cancelled.
    virtual int choose(const QString& prompt, const QStringList& choices, int preselected) = 0;

    // A single value typed by the user; nothing when cancelled.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt,
                                           const QString& initial) = 0;

    virtual std::unique_ptr<Progress> startProgress(const ProgressSpec& spec) = 0;

    // File dialogs; empty when cancelled. Filters in Qt's "Name (*.a *.b)" form.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString folderName(const QString& caption, const QString& folder) = 0;

    // Information that needs no answer and must not stop the work in hand; by default an
    // ordinary box.
    virtual void notice(const QString& text, const QString& caption);
};

// The installed implementation; a quiet default (answers "cancel"/"no", writes boxes to
// stderr) until the program or a test installs its own.
UiServices& ui();
// Installs an implementation (not owned); nullptr restores the quiet default.
void setUiServices(UiServices* services);

}  // namespace vs
