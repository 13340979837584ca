#include "foundation/ui_services.h"

#include <cstdio>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"

namespace vs {

Progress::~Progress() = default;
ZipProgress::~ZipProgress() = default;
UiServices::~UiServices() = default;

qint64 zipFilePercent(qint64 part, qint64 total) {
    // Keeps the product below the range of the archive layer's counters.
    while (part > 10000000) {
        part >>= 3;
        total >>= 3;
    }
    return total != 0 ? part * 100 / total : 0;
}

QString zipErrorText(qint64 error, const QString& text) {
    return pdbTxt1(98014, QString::number(error)) + QStringLiteral("\r\n") + text;
}

namespace {

// Files done as percent steps of an ordinary progress; errors in a box.
class PlainZipProgress : public ZipProgress {
public:
    explicit PlainZipProgress(std::unique_ptr<Progress> progress) : progress_(std::move(progress)) {}
    void event(ZipEvent event, const QString&, qint64 number) override {
        if (event == ZipEvent::TotalFiles) {
            total_ = number;
            done_ = 0;
        } else if (event == ZipEvent::New) {
            const qint64 percent = zipFilePercent(++done_, total_);
            if (percent > shown_) progress_->advance(percent - shown_);
            shown_ = qMax(shown_, percent);
        }
    }
    void message(qint64 error, const QString& text) override {
        if (error == 0) {
            if (!text.isEmpty()) progress_->update(text);
        } else if (error != kZipSilentError) {
            zulErrorBox(zipErrorText(error, text), pdbTxt(98004));
        }
    }
    bool cancelled() const override { return progress_->cancelled(); }
    bool enableCancel(bool enable) override { return progress_->enableCancel(enable); }
    void end() override { progress_->end(); }

private:
    std::unique_ptr<Progress> progress_;
    qint64 total_ = 0;
    qint64 done_ = 0;
    qint64 shown_ = 0;
};

}  // namespace

std::unique_ptr<ZipProgress> UiServices::startZipProgress(const ProgressSpec& spec) {
    return std::make_unique<PlainZipProgress>(startProgress(spec));
}

int UiServices::messageBoxWithButtons(const QString& text, const QString& caption, int style,
                                      const QStringList&) {
    return messageBox(text, caption, style);
}

QString UiServices::saveFileNameUnasked(const QString& caption, const QString& folder,
                                        const QString& filter) {
    return saveFileName(caption, folder, filter);
}

void UiServices::notice(const QString& text, const QString& caption) {
    messageBox(text, caption, mb::kOk | mb::kIconAsterisk);
}

void UiServices::noticeWithTick(const QString& text, const QString& caption, const std::function<void()>& silenced) {
    bool ticked = false;
    const int code = messageBoxWithTick(text, caption, mb::kOk | mb::kIconAsterisk, mb::kIdOk, &ticked);
    if (ticked && code != 0 && silenced) silenced();
}

void UiServices::noticeFollowingLanguage(const NoticeTexts& texts, const std::function<void()>& silenced) {
    if (!texts) return;
    const auto [text, caption] = texts();
    if (silenced)
        noticeWithTick(text, caption, silenced);
    else
        notice(text, caption);
}

namespace {

class NullProgress : public Progress {
public:
    void update(const QString&) override {}
    void advance(qint64) override {}
    void end() override {}
};

// Used when nothing is installed (command-line runs, early start-up): every question is
// answered with its safe default and every box is written to stderr so nothing is lost.
class QuietUi : public UiServices {
public:
    int messageBox(const QString& text, const QString& caption, int style) override {
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return (style & 0xF) == mb::kYesNo ? mb::kIdNo : mb::kIdOk;
    }
    int messageBoxWithTick(const QString& text, const QString& caption, int style, int,
                           bool* ticked) override {
        if (ticked) *ticked = false;
        return messageBox(text, caption, style);
    }
    void fixedFontBox(const QString& caption, const QString& text) override {
        messageBox(text, caption, mb::kOk);
    }
    void clearInput(bool) override {}
    int choose(const QString&, const QStringList&, int) override { return 0; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::unique_ptr<Progress> startProgress(const ProgressSpec&) override {
        return std::make_unique<NullProgress>();
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

UiServices* gInstalled = nullptr;

}  // namespace

UiServices& ui() {
    static QuietUi quiet;
    return gInstalled ? *gInstalled : quiet;
}

void setUiServices(UiServices* services) { gInstalled = services; }

}  // namespace vs
