#pragma once
// The user-interface services on Qt widgets, installed by the program at start-up: message
// boxes (with the "do not ask again" tick box), the progress dialog (progress_dialog.h),
// the choice dialog (choice_dialog.h), the single-value dialog (one_value_dialog.h), the
// fixed-font window (persistent_box.h) and the file dialogs.

#include <QPointer>
#include <QWidget>

#include "foundation/ui_services.h"

namespace vs {

class QtUiServices : public UiServices {
public:
    // The window that owns the dialogs (the main window once it exists).
    void setOwner(QWidget* owner);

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
    std::unique_ptr<ZipProgress> startZipProgress(const ProgressSpec& spec) override;
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileNameUnasked(const QString& caption, const QString& folder,
                                const QString& filter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    // A box that stays open beside the work, owned by the asking window; given before the
    // main window exists, it waits for it.
    void notice(const QString& text, const QString& caption) override;
    void noticeWithTick(const QString& text, const QString& caption, const std::function<void()>& silenced) override;
    void noticeFollowingLanguage(const NoticeTexts& texts, const std::function<void()>& silenced) override;

private:
    // The window a box or dialog belongs to: the modal or active one, else the owner.
    QWidget* asker() const;
    // The window a progress dialog belongs to: the asker, progress windows aside.
    QWidget* progressOwner() const;

    struct Notice {
        NoticeTexts texts;
        std::function<void()> silenced;  // set for a notice with a tick box
    };
    void showNotice(const Notice& notice);

    QPointer<QWidget> owner_;
    QList<Notice> pendingNotices_;
};

}  // namespace vs
