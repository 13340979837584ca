#pragma once
// DLGHTML: the program's modeless HTML window, and SHOWHTML, the one call that sizes,
// places and shows one.
//
//   vs::showHtml(mainWindow, html, pdbTxt(12345));                 // an HTML text
//   vs::showHtml(mainWindow, path, caption, false, true);          // a file or web address
//
// In text mode the text is written to a temporary file of its own (made a page with html
// and body tags when it is a fragment) that the browser control shows; the file is deleted
// when the next text replaces it and when the window is destroyed. In file mode a local
// file (a "?query" after the name is kept for the browser) or a web address is shown.
// Below the page stands a row of buttons from right to left: OK, print (optional),
// buttons that subclasses add, cancel (shown with setEsc(TRUE)). Esc closes the window
// without changing positiv(); cancel makes it FALSE.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTemporaryFile;

namespace vs {

class Msizul;

class DlgHtml : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool autoNav READ autoNav)
public:
    // An empty caption keeps "Info"; width and height 0 mean 800.
    DlgHtml(QWidget* owner, const QString& caption = QString(), const QString& text = QString(),
            int width = 800, int height = 800, bool esc = false, bool fileMode = false,
            bool printButton = true);
    ~DlgHtml() override;

    bool fileBased() const { return fileBased_; }
    // Something to show: a text, an existing file (without its "?query") or an address
    // beginning with "http".
    bool valid() const;
    // Shows or hides the cancel button; answers the argument.
    bool setEsc(bool on);
    // Shows new content (nothing for an empty text). FALSE when the text could not be
    // written to a temporary file or the file mode name does not exist.
    bool setText(const QString& text, bool navigateDirectly = false);
    // A fragment whose first 40 characters hold no "<BODY>" (any case) wrapped in html
    // and body tags; anything else unchanged.
    static QString properHtml(const QString& text);
    // What is shown: the address or file name, or the temporary file's path.
    QString shownPath() const { return html_; }

    bool autoNav() const { return true; }
    bool positiv() const { return positiv_; }
    bool showGehabt() const { return shown_; }
    // SHOW: marks the window shown (zoom commands apply from now on) and shows it, above
    // its owner; without an owner as a window of its own.
    void showDialog();

    // Clamped to 5..300 %; applied to the page once the window was shown.
    void zoom(int percent);
    int zoomPercent() const { return zoom_; }
    void pshZoomIn();
    void pshZoomOut();

    // Adds a subclass's button just right of the cancel button (a button without an
    // object name is ignored).
    void addButton(QPushButton* button, bool layoutNow = false);
    QList<QPushButton*> buttons() const;

    void pshPrint();
    void pshOk();
    void pshCancel();

    Msizul* browser() const { return browser_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* printButton() const { return print_; }

public slots:
    void reject() override;
    // A close asked for while the page prints waits for the print: the print preview and its
    // wait for the engine stand on this window.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void adjust();

private:
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* print_;
    Msizul* browser_;
    std::unique_ptr<QTemporaryFile> tempFile_;
    QString html_;
    bool esc_ = false;
    bool positiv_ = true;
    bool fileBased_ = false;
    QList<QPointer<QPushButton>> buttons_;
    int zoom_ = 100;
    bool shown_ = false;
    bool printing_ = false;
    std::optional<int> closeAfterPrint_;
};

// Makes the dialog that showHtml shows (a subclass of DlgHtml); the arguments are those of
// the DlgHtml constructor without the print flag.
using DlgHtmlFactory = std::function<DlgHtml*(QWidget* owner, const QString& caption,
                                              const QString& text, int width, int height,
                                              bool esc, bool fileMode)>;

// SHOWHTML: width or height 0 take the owner's, and the window then covers the owner's
// client area; otherwise it is placed at half its size from the owner's lower-left
// corner. Shows the window modeless (deleted when it closes) and answers positiv() (TRUE);
// FALSE, with nothing shown, when there is nothing valid to show.
bool showHtml(QWidget* owner, const QString& text, const QString& caption = QString(),
              bool esc = false, bool fileMode = false, const DlgHtmlFactory& factory = {},
              int width = 0, int height = 0);

// SHOWHTML as a question: the text over the owner's client area with OK and cancel, shown
// modally. TRUE only when OK was pressed: cancel, Escape and the close button answer FALSE,
// so a window closed without a choice confirms nothing.
bool confirmHtml(QWidget* owner, const QString& html, const QString& caption);

}  // namespace vs
