#pragma once
// Every dialog the core needs goes through this interface. The program installs a Qt
// implementation at start-up; tests install a scripted one. Core code never includes
// QtWidgets.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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
    // TRUE once the user pressed the cancel button; a job that offers it stops its loop.
    virtual bool cancelled() const { return false; }
    virtual void end() = 0;
    // Offers (TRUE) or withdraws the cancel button; answers the previous state.
    virtual bool enableCancel(bool enable) {
        Q_UNUSED(enable);
        return false;
    }
    // Shows the elapsed and the remaining time beside the percentage.
    virtual void showTimes(bool on) { Q_UNUSED(on); }
    // Starts over with a new number of steps and the clock at zero (a job's next phase).
    virtual void reset(qint64 steps) { Q_UNUSED(steps); }
};

struct ProgressSpec {
    QString caption;
    QStringList lines;
    qint64 steps = 100;
    // The progress of the job this one runs inside: the new one docks into its bottom.
    Progress* owner = nullptr;
};

// What the archive layer reports while it packs or unpacks.
enum class ZipEvent { TotalFiles, New, End, Update, TotalSize };

// Files done in percent of the total, 0 when the total is 0.
qint64 zipFilePercent(qint64 part, qint64 total);
// An archive error number that is not shown.
constexpr qint64 kZipSilentError = 8323940;
// The text of the box for an archive error.
QString zipErrorText(qint64 error, const QString& text);

// The progress of packing or unpacking an archive, driven by the archive layer's events.
class ZipProgress {
public:
    virtual ~ZipProgress();
    // The number of files (TotalFiles), a file that begins (New), the end (End).
    virtual void event(ZipEvent event, const QString& fileName, qint64 number) = 0;
    // A message of the archive layer: error 0 is a remark shown as detail, any other
    // number an error the pilot is told of.
    virtual void message(qint64 error, const QString& text) = 0;
    virtual bool cancelled() const { return false; }
    virtual bool enableCancel(bool enable) {
        Q_UNUSED(enable);
        return false;
    }
    virtual void end() = 0;
};

class UiServices {
public:
    virtual ~UiServices();

    // Shows a modal message box; answers its button code (0 when it could not be shown).
    virtual int messageBox(const QString& text, const QString& caption, int style) = 0;
    // The same box with its buttons (Yes, No, Cancel, as the style has them, in that order)
    // labelled with what they do; by default the plain box.
    virtual int messageBoxWithButtons(const QString& text, const QString& caption, int style,
                                      const QStringList& buttonTexts);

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
    // The progress of packing or unpacking; by default an ordinary progress over the
    // files with error boxes.
    virtual std::unique_ptr<ZipProgress> startZipProgress(const ProgressSpec& spec);

    // File dialogs; empty when cancelled. Filters in Qt's "Name (*.a *.b)" form.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // A save dialog that leaves the question before an existing file to its caller, who
    // asks once about the file it really writes (whose name may differ from the chosen one).
    virtual QString saveFileNameUnasked(const QString& caption, const QString& folder,
                                        const QString& filter);
    virtual QString folderName(const QString& caption, const QString& folder) = 0;

    // Information that needs no answer and must not stop the work in hand; by default an
    // ordinary box.
    virtual void notice(const QString& text, const QString& caption);
    // The same with a "do not show again" tick box: silenced runs when the pilot closes the
    // notice ticked. By default an ordinary box with the tick.
    virtual void noticeWithTick(const QString& text, const QString& caption, const std::function<void()>& silenced);
    // A notice that stays open beside the work speaks the pilot's language after a switch too:
    // texts answers its text and caption in the current language, and is asked again at each
    // switch while the notice is open. silenced as for noticeWithTick; without it no tick box.
    // By default the notice (or the one with the tick) of the texts as they are now.
    using NoticeTexts = std::function<std::pair<QString, QString>()>;
    virtual void noticeFollowingLanguage(const NoticeTexts& texts, const std::function<void()>& silenced);
};

// The installed implementation; a quiet default (answers "cancel"/"no", writes boxes to
// stderr) until the program or a test installs its own.
UiServices& ui();
// Installs an implementation (not owned); nullptr restores the quiet default.
void setUiServices(UiServices* services);

}  // namespace vs
