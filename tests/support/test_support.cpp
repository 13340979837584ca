#include "test_support.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "foundation/paths.h"

namespace vs::test {

TempProgramFolder::TempProgramFolder()
    : dir_(QDir::tempPath() + QStringLiteral("/john.doe-XXXXXX")) {
    QDir().mkpath(path());
    setProgramFolder(path());
}
TempProgramFolder::~TempProgramFolder() { setProgramFolder(QString()); }
QString TempProgramFolder::path() const { return dir_.path() + QStringLiteral("/vs/"); }

bool makeFolderReadOnly(const QString& folder) {
    if (geteuid() != 0)
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    static bool privateNamespace = false;
    if (!privateNamespace) {
        if (unshare(CLONE_NEWNS) != 0) return false;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        privateNamespace = true;
    }
    const QByteArray path = QFile::encodeName(folder);
    if (mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) return false;
    if (mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        umount(path.constData());
        return false;
    }
    return true;
}

void makeFolderWritable(const QString& folder) {
    if (geteuid() != 0) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }
    umount(QFile::encodeName(folder).constData());
}

ScriptedUi::ScriptedUi() { setUiServices(this); }
ScriptedUi::~ScriptedUi() { setUiServices(nullptr); }

int ScriptedUi::nextAnswer(int style) {
    if (whileShowing) {
        auto f = std::move(whileShowing);
        whileShowing = nullptr;
        f();
    }
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return (style & 0xF) == mb::kYesNo ? mb::kIdNo : mb::kIdOk;
}

int ScriptedUi::messageBox(const QString& text, const QString& caption, int style) {
    boxes.append({text, caption, style, false});
    return nextAnswer(style);
}

int ScriptedUi::messageBoxWithButtons(const QString& text, const QString& caption, int style,
                                      const QStringList& buttonTexts) {
    boxes.append({text, caption, style, false, buttonTexts});
    return nextAnswer(style);
}

int ScriptedUi::messageBoxWithTick(const QString& text, const QString& caption, int style, int,
                                   bool* ticked) {
    boxes.append({text, caption, style, true});
    bool t = false;
    if (!ticks.empty()) {
        t = ticks.front();
        ticks.pop_front();
    }
    if (ticked) *ticked = t;
    return nextAnswer(style);
}

void ScriptedUi::fixedFontBox(const QString& caption, const QString& text) {
    boxes.append({text, caption, -1, false});
}

void ScriptedUi::clearInput(bool) { ++clearInputCalls; }

int ScriptedUi::choose(const QString&, const QStringList&, int) {
    if (choices.empty()) return 0;
    const int c = choices.front();
    choices.pop_front();
    return c;
}

std::optional<QString> ScriptedUi::askText(const QString&, const QString&, const QString&) {
    if (texts.empty()) return std::nullopt;
    QString t = texts.front();
    texts.pop_front();
    return t;
}

namespace {
class RecordingProgress : public Progress {
public:
    explicit RecordingProgress(ScriptedUi* ui) : ui_(ui) {}
    void update(const QString& step) override { ui_->progressSteps.append(step); }
    void advance(qint64 units) override { ui_->progressSteps.append(QString::number(units)); }
    void end() override {}
    bool enableCancel(bool enable) override {
        if (enable && !offered_) ++ui_->cancelOffers;
        return std::exchange(offered_, enable);
    }
    bool cancelled() const override {
        return offered_ && ui_->cancelAtStep >= 0 && ui_->progressSteps.size() >= ui_->cancelAtStep;
    }

private:
    ScriptedUi* ui_;
    bool offered_ = false;
};
}  // namespace

std::unique_ptr<Progress> ScriptedUi::startProgress(const ProgressSpec& spec) {
    progressSpecs.append(spec);
    return std::make_unique<RecordingProgress>(this);
}

static QString popName(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString n = q.front();
    q.pop_front();
    return n;
}

QString ScriptedUi::openFileName(const QString&, const QString&, const QString&) {
    return popName(fileNames);
}
QString ScriptedUi::saveFileName(const QString&, const QString&, const QString&) {
    return popName(fileNames);
}
QString ScriptedUi::folderName(const QString&, const QString&) { return popName(fileNames); }

}  // namespace vs::test
