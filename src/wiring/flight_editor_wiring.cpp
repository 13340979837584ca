#include "wiring/flight_editor_wiring.h"

#include "windows/editors/images_window.h"

namespace vs {

FlightEditorFactory flightEditorPane() {
    return [](SdiLogbuch& owner, const QString& flightClass) { return new MainFlightEditorPane(owner, flightClass); };
}

// The editor pane is made anew with the flight class: each call asks the current one.
FlightListPaneLinks editorLinksForFlightList() {
    FlightListPaneLinks links;
    links.commitEditor = [](SdiLogbuch& owner, const QList<FlightPtr>& selection, bool ignore, bool mayStay) {
        bool stay = false;
        if (auto* pane = dynamic_cast<MainFlightEditorPane*>(owner.editor()))
            commitEditor(*pane->editor(), selection, ignore, mayStay ? &stay : nullptr);
        return stay;
    };
    links.editorComboBoxList = [](SdiLogbuch& owner) {
        auto* pane = dynamic_cast<MainFlightEditorPane*>(owner.editor());
        return pane ? pane->editor()->comboBoxList() : QList<std::pair<QString, QString>>();
    };
    links.showEditorValue = [](SdiLogbuch& owner, const QString& property, const QVariant& value) {
        auto* pane = dynamic_cast<MainFlightEditorPane*>(owner.editor());
        return pane && pane->editor()->showValue(property, value);
    };
    return links;
}

void installImagesWindow(SdiLogbuch& window) {
    if (!window.commands()) return;
    installImagesWindowCommand(
        *window.commands(), &window,
        [w = &window]() -> FlightPtr { return w->browser() ? w->browser()->currentFlight() : nullptr; },
        [w = &window] {
            if (w->browser()) w->browser()->refreshCurrent();
        });
}

}  // namespace vs
