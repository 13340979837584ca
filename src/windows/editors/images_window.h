#pragma once
// DLGIMAGES: the modeless, sizeable window whose whole client area is the images pane of
// one flight. One exists at a time, as the named global "DLGIMAGES"; the main window opens
// it on the list's current flight and, while it is open, hands it each flight the editor
// reads. Its last size and place are kept for the rest of the run. It snaps and docks
// like the other tool windows and is part of the saved window layout.
//
//   vs::installImagesWindowCommand(*commands, mainWindow, [] { return currentFlight(); },
//                                  [] { refreshListRow(); });
//   vs::ImagesWindow::show(flight, mainWindow);   // the command's work
//
// Escape closes it. User-interface thread only.

#include <functional>

#include "logbook/flight.h"
#include "ui/dialog_window.h"

namespace vs {

class CommandRegistry;
class ImagesPane;

class ImagesWindow : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit ImagesWindow(QWidget* owner = nullptr);
    ~ImagesWindow() override;

    // The open window, or a new one placed by the kept size and origin (first time: the
    // owner's width by the smaller of its height and half its width); the flight is
    // assigned when it is not the window's already. Nothing without a flight.
    static ImagesWindow* show(const FlightPtr& flight, QWidget* owner = nullptr);
    static ImagesWindow* instance();

    FlightPtr flight() const { return flight_; }
    // The pane re-reads the pictures of the flight; the title shows the set's caption.
    void setFlight(const FlightPtr& flight);
    ImagesPane* pane() const { return pane_; }
    bool closing() const { return closing_; }
    // The flight the window is to follow (the list's current flight).
    void setFlightSource(std::function<FlightPtr()> source) { source_ = std::move(source); }

    bool restorable() const override { return true; }
    QString registryClass() const override { return QStringLiteral("DLGIMAGES"); }

    // The main window's refresh of its flight windows: the current flight when it changed,
    // else the pictures read again.
    Q_INVOKABLE void refreshContents() override;

    // Every way of closing (close button, Escape, closing the restorable windows) ends here.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ImagesPane* pane_;
    FlightPtr flight_;
    bool closing_ = false;
    std::function<FlightPtr()> source_;
};

// SHOWDLGIMAGES on the registry: the images window of the current flight; rowRefresh redraws
// the list's row of that flight after pictures were added or deleted there.
void installImagesWindowCommand(CommandRegistry& commands, QWidget* owner,
                                std::function<FlightPtr()> currentFlight, std::function<void()> rowRefresh);

}  // namespace vs
