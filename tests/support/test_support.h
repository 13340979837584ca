#pragma once
// Helpers shared by the test executables: a temporary program folder and a scripted
// user interface that records every box and answers from a queue.

#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

#include "foundation/ui_services.h"

namespace vs::test {

// Points the program folder at a fresh temporary folder for the fixture's lifetime. The
// folder lies below one whose name holds a dot ("/tmp/john.doe-XXXXXX/vs/"), as a user's
// home folder may, so that every test meets a path whose folders hold dots.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;  // with trailing "/"
    QString file(const QString& relative) const { return path() + relative; }

private:
    QTemporaryDir dir_;
};

// Makes a folder read-only for this process, also when the tests run as root (a read-only
// bind mount in a private mount namespace). FALSE when neither way works here.
bool makeFolderReadOnly(const QString& folder);
// Undoes makeFolderReadOnly.
void makeFolderWritable(const QString& folder);

// Counts the events of one kind that the objects it is installed on receive.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

struct ShownBox {
    QString text;
    QString caption;
    int style = 0;
    bool withTick = false;
    QStringList buttons{};  // the texts the buttons were given, when they were
};

class ScriptedUi : public UiServices {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    std::deque<int> answers;            // button codes, used in order; default: OK / No
    std::deque<bool> ticks;             // tick-box states for boxes with a tick
    std::deque<int> choices;            // answers of choose()
    std::deque<QString> texts;          // answers of askText(); empty queue = cancel
    std::deque<QString> fileNames;      // answers of the file dialogs
    QList<ShownBox> boxes;              // every box shown
    QStringList progressSteps;          // every progress step shown
    QList<ProgressSpec> progressSpecs;  // every progress started, in order
    int cancelOffers = 0;               // progress dialogs that offered the cancel button
    // The pilot presses cancel once this many steps were shown (-1: never); a progress
    // answers it only while its cancel button is offered.
    int cancelAtStep = -1;
    QStringList notices;                // every notice given (text only)
    int clearInputCalls = 0;
    // Called while a box is up (to open a nested one, for example).
    std::function<void()> whileShowing;

    int messageBox(const QString& text, const QString& caption, int style) override;
    int messageBoxWithButtons(const QString& text, const QString& caption, int style,
                              const QStringList& buttonTexts) override;
    int messageBoxWithTick(const QString& text, const QString& caption, int style,
                           int defaultCode, bool* ticked) override;
    void fixedFontBox(const QString& caption, const QString& text) override;
    void clearInput(bool all) override;
    int choose(const QString& prompt, const QStringList& choices, int preselected) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    std::unique_ptr<Progress> startProgress(const ProgressSpec& spec) override;
    QString openFileName(const QString&, const QString&, const QString&) override;
    QString saveFileName(const QString&, const QString&, const QString&) override;
    QString folderName(const QString&, const QString&) override;
    void notice(const QString& text, const QString&) override { notices << text; }
    // Noted as a notice; the next of ticks (when there is one) is its tick box.
    void noticeWithTick(const QString& text, const QString&, const std::function<void()>& silenced) override {
        notices << text;
        if (ticks.empty()) return;
        const bool ticked = ticks.front();
        ticks.pop_front();
        if (ticked && silenced) silenced();
    }

private:
    int nextAnswer(int style);
};

}  // namespace vs::test
