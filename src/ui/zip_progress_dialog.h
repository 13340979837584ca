#pragma once
// DLGPROCESSZIP: the progress dialog of packing and unpacking ZIP archives, driven by the
// archive layer's notifications: the number of files, each file that begins, the end, and
// messages with an error number.
//
//   vs::DlgProcessZip progress(1, 100, {pdbTxt(20009), archive + " -", pdbTxt(10026)});
//   progress.onFabZipProgress(vs::ZipEvent::TotalFiles, QString(), 4);
//   progress.onFabZipProgress(vs::ZipEvent::New, "a.igc");   // 25 %
//   ...
//   progress.endDialog();

#include "foundation/ui_services.h"
#include "ui/progress_dialog.h"

namespace vs {

class DlgProcessZip : public DlgProcess {
    Q_OBJECT
public:
    DlgProcessZip(int from = 1, int to = 100, const QStringList& lines = {}, int mode = kPercent,
                  QWidget* owner = nullptr);

    // ZIPCONTROL: the percentage label the notifications show in; FEEDBACKCONTROL: the
    // first text line.
    QLabel* zipControl() const { return percentLabel(); }
    QLabel* feedbackControl() const { return feedbackLabel(); }

    // A progress notification; answers FALSE (the work goes on).
    bool onFabZipProgress(ZipEvent event, const QString& fileName = QString(), qint64 number = 0);
    // A message: error 0 shows it as detail; 8323940 is swallowed; any other number shows
    // the error box. Answers TRUE unless it was shown as detail.
    bool onFabZipMessage(qint64 error, const QString& message);

    // Shows the current percentage with the detail text; the step comes only from "New".
    bool update(const QString& text = QString());

    // Files done in percent of the total (0 when the total is 0).
    static qint64 filePercent(qint64 part, qint64 total);

    qint64 totalFiles() const { return totalFiles_; }
    qint64 filesDone() const { return filesDone_; }

private:
    qint64 totalFiles_ = 0;
    qint64 filesDone_ = 0;
};

}  // namespace vs
