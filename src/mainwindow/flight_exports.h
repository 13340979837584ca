#pragma once
// The exports of chosen flights as files for other programs: the tracks as one KMZ
// archive, a KML file beside every IGC file, the KML files and the take-off sites opened
// in the globe viewer (the program the desktop opens ".KML" files with), and the IGC files
// as one ZIP archive whose path goes to the clipboard.

#include <QString>

namespace vs {

class DocumentHost;

// The archive names made of a chosen name: ".kmz" in place of its extension; for the IGC
// archive the name as typed when it ends in ".zip" (any case), else "_igc.zip" in place of
// the extension.
QString kmzFileName(const QString& chosen);
QString igcZipFileName(const QString& chosen);

void exportAsKml(DocumentHost& host);    // EXPORTASKML
int allKmlFromIgc();                         // ALLKMLFROMIGC: answers the KML files written
void startKml(DocumentHost& host);       // STARTKML
void showSitesInGoogleEarth(DocumentHost& host);  // SHOWSITESINGOOGLEEARTH
void exportAsIgcZip(DocumentHost& host);  // EXPORTASIGCZIP

}  // namespace vs
