#pragma once
// DTAIMAGES: the pictures of one flight, one at a time on black, scaled to 90 % of the
// limiting side (enlarged as well as reduced), with a line of facts above it (pixels,
// megapixels, kilobytes) and a row of buttons below: previous, view, edit, delete, print,
// next. The flight's own pictures are files of the flight-file folder named by its ID and
// a dot; referenced pictures lie anywhere and are listed in its ".extimages" file.
// Dropped image files become references, or with Shift copies (resized on request).
//
//   auto* pane = new vs::ImagesPane(parent);
//   pane->setRowRefresh([&] { browser.refreshCurrent(); });
//   pane->setFlight(flight);   // re-reads the folder, shows the first picture
//
// Pictures are read with their EXIF orientation applied. User-interface thread only.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "logbook/flight.h"

class QToolButton;

namespace vs {

// How the pane hands a picture to the desktop: view and edit open it with a program, print
// sends it to a printer. Tests install their own.
struct ImageActions {
    std::function<void(const QString& path)> view;
    std::function<void(const QString& path)> edit;
    std::function<void(const QString& path, QWidget* owner)> print;
};
void setImageActions(ImageActions actions);  // empty members: the desktop's

class ImagesPane : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString path;
        qint64 size = 0;
        bool byRef = false;
    };

    explicit ImagesPane(QWidget* parent = nullptr);
    ~ImagesPane() override;

    FlightPtr flight() const { return flight_; }
    // Every assignment, also of the same flight, re-reads and starts at the first picture.
    void setFlight(const FlightPtr& flight);
    // The flight list's current row is read again (after a picture was added or deleted).
    void setRowRefresh(std::function<void()> refresh) { rowRefresh_ = std::move(refresh); }

    void reread(bool refresh);
    void refreshCurrent();
    bool setText(const QString& path);
    // The caption of the picture set ("3 pictures of the flight of 13.08.2022, 12:27 - 15:56
    // (1.25 MB)"); updates the tool tips and tells captionChanged.
    QString updateCaptions();
    QString currentFile() const;
    bool byRef() const;
    bool valid() const;
    const QList<Entry>& files() const { return files_; }
    int count() const { return count_; }
    QString shownFile() const { return file_; }
    // The information line of the picture on display; empty when none is drawn.
    QString infoLine() const { return info_; }
    // The rectangle the picture is drawn into; empty when none is drawn.
    QRect pictureRect() const { return pictureRect_; }

    void pshNext();
    void pshPrev();
    void pshView();
    void pshStart();
    void pshPrint();
    void pshDel();
    // The files of a drop; copy: Shift was held (copies, resized on request).
    void dropFiles(const QStringList& paths, bool copy);

    QToolButton* button(const QString& name) const;

signals:
    // The set's caption after every change of the set or of the language: the window's title.
    void captionChanged(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& caption, const QString& tip,
                           const QString& bitmap);
    void adjust();
    void layoutPicture();
    QRect drawingArea() const;

    FlightPtr flight_;
    QList<Entry> files_;
    QList<QToolButton*> buttons_;
    QString file_;
    int count_ = 1;
    bool redraw_ = false;
    QImage image_;  // the picture on display, read once per file
    QString info_;
    QString emptyText_;  // shown in place of a picture when the flight has none
    QRect pictureRect_;
    QPoint infoPoint_;
    QTimer resizeTimer_;
    std::function<void()> rowRefresh_;
};

}  // namespace vs
