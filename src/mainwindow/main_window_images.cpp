// Pictures attached to the current flight (as references or scaled copies), and chosen
// properties of the copied flight pasted into a selection of flights.

#include <QFileInfo>

#include "foundation/icons_choice.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_images.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "persistence/file_list.h"
#include "ui/persistent_box.h"
#include "ui/window_snapping.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs {

int SdiLogbuch::importImages(const QStringList& pictures) {
    VS_SCOPE("SDILOGBUCH:IMPORTIMAGES");
    bool copy = shiftPressed();
    const FlightPtr flight = browser_ ? browser_->currentFlight() : nullptr;
    if (!flight || visibleAndCheckedFlights().size() >= 2) return 0;
    QStringList files = pictures;
    if (files.isEmpty()) {
        files = chooseFiles(QString(), QStringLiteral("*.jpg *.bmp *.png *.gif *.wmf"), pdbTxt(12145));
        if (!files.isEmpty()) copy = !zulJaNeinBox(pdbTxt(12146), pdbTxt(12147));
    }
    int added = 0;
    if (!files.isEmpty()) {
        std::optional<QSize> size;
        std::unique_ptr<Progress> progress;
        if (copy) {
            size = getImageDimension();
            ProgressSpec spec;
            spec.lines = {pdbTxt(12148)};
            spec.steps = files.size();
            progress = ui().startProgress(spec);
        }
        for (const QString& path : files) {
            if (progress) progress->update(QFileInfo(path).fileName());
            if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
            if (!addImage(*flight, path, copy ? size : std::nullopt, !copy).isEmpty()) ++added;
        }
        if (progress) progress->end();
        if (!copy && added > 0)
            if (const auto refs = imageRefs(*flight)) refs->flush();
    }
    if (added == 0) {
        persistentBox(pdbTxt(12151), pdbTxt(12147), QStringLiteral("IMPORT_IMAGES_NONE"), 0);
        return 0;
    }
    // The row keeps its cells until it is read again: the camera symbol shows at once.
    browser_->refreshCurrent();
    if (editor_) editor_->reread(flight);
    const int words = added == 1 ? (copy ? 98905 : 98906) : (copy ? 12149 : 12150);
    persistentBox(QString::number(added) + QLatin1Char(' ') + pdbTxt(words), pdbTxt(12147),
                  QStringLiteral("IMPORT_IMAGES_DONE"), 0);
    return added;
}

void SdiLogbuch::replaceAttributesFromClipboard(const QStringList& properties) {
    VS_SCOPE("SDILOGBUCH:_REPLACEATTRIBUTESFROMCLIPBOARD");
    const FlightPtr buffered = browser_ ? browser_->flightInBuffer() : nullptr;
    if (!buffered) return;
    const FlightSet set = getSelectedFlights(pdbTxt1(12087, shortInfoText(*buffered)),
                                             false, true, false, true);
    if (set.count() == 0) return;
    for (const FlightPtr& f : set.flights())
        if (f && f != buffered) f->replaceAttributesFromFlight(buffered.get(), properties);
    setChange(true);
    refreshBrowser(true);
}

}  // namespace vs
