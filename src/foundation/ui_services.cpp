#include "foundation/ui_services.h"

#include <cstdio>

namespace vs {

Progress::~Progress() = default;
UiServices::~UiServices() = default;

void UiServices::notice(const QString& text, const QString& caption) {
    messageBox(text, caption, mb::kOk | mb::kIconAsterisk);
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
