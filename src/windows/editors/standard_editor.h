#pragma once
// The editor of the standard flight class (DTAFLIGHT): the form "dtaFlight" with its 106
// controls, the country with its flag, the UTC completion, the mode push buttons and the
// IGC file name stepping.

#include "windows/editors/flight_editor.h"
#include "windows/editors/info_panes.h"

class QLabel;

namespace vs {

const FormSpec& standardForm();

class StandardEditor : public FlightEditor, public InfoPaneOwner {
    Q_OBJECT
public:
    explicit StandardEditor(EditorHost& host, QWidget* parent = nullptr);

    QVariant fieldPut(const QString& field, const QVariant& value) override;
    QVariant fieldGet(const QString& field) const override;
    void setEdited(bool edited) override;
    QString statInfo() const override;
    // UPDATETIMESTARTUTC: the local and UTC times brought in step.
    void updateTimeStartUtc();
    QLabel* flag() const { return flag_; }

    // InfoPaneOwner: the chart set of the preset combo.
    std::optional<QStringList> baroPreset() const override;
    void showBaroWindow(const FlightPtr& flight, bool mapOnly) override;
    void switchBaroMap() override { FlightEditor::switchBaroMap(); }
    std::optional<int> editorStatMode() const override { return statMode(); }

    // PSHONLINEMAP: the flight's stored map picture is dropped (online, a picture of at
    // least 10,000 bytes) or taken anew from the map pane.
    void pshOnlineMap();

protected:
    void afterSelect(const QString& name) override;
    void buttonCommand(const QString& name) override;
    QList<QWidget*> modeControls(int mode) const override;
    void updateOnlineMapButton() override;

private:
    QString safeCountryCode() const;
    void countryCodeSelect();
    void takeCountryOffset();

    QLabel* flag_ = nullptr;
    bool utcRunning_ = false;
};

}  // namespace vs
