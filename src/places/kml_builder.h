#pragma once
// The export text builders: every text export of places, airspaces and tracks is built in
// memory by one of them and written to its file in one piece. A builder starts its text
// with its format's header; lines end in CR LF and are indented by the current indentation.
//
//   CupBuilder b;                       // "name,code,country,...\r\n"
//   b.writeLine(place->cupFolderContent());
//   string2File(toWin1252(b.asString()), file);
//
// The builders convert no characters: the writer of the file chooses its encoding, and
// the texts handed to a builder are already escaped for their format (export_text.h).

#include <QString>

namespace vs {

class KmlBuilder {
public:
    KmlBuilder();  // a KML document: the XML declaration
    virtual ~KmlBuilder();

    void clear();               // no text at all, indentation 0
    void indent(int n);         // indentation + n
    void undent(int n);         // indentation - n, not below 0
    void write(const QString& text);  // indented, no line end
    void writeLine(const QString& text, bool indented = true);
    // Each line of the block indented; a rest after the last line end without a line end.
    void writeBlock(const QString& block);
    QString asString() const { return cBuffer_; }
    int indentation() const { return nIndent_; }

protected:
    explicit KmlBuilder(const QString& start) : cBuffer_(start) {}

private:
    QString cBuffer_;
    int nIndent_ = 0;
};

// GPX 1.1 with its Latin-1 declaration.
class GpxBuilder : public KmlBuilder {
public:
    GpxBuilder();
};

// The source text of map compilers ("Polish" format).
class MpBuilder : public KmlBuilder {
public:
    MpBuilder();
};

// CUP waypoints with their column line.
class CupBuilder : public KmlBuilder {
public:
    CupBuilder();
};

// OpenAir airspaces with the program's comment box.
class OpenAirBuilder : public KmlBuilder {
public:
    OpenAirBuilder();
};

// The builder of OpenAir files that hold real airspaces (not only thermal circles).
class OpenAirRealBuilder : public OpenAirBuilder {};

// CompeGPS waypoints.
class WptBuilder : public KmlBuilder {
public:
    WptBuilder();
};

// OziExplorer waypoints.
class OziBuilder : public KmlBuilder {
public:
    OziBuilder();
};

// The "$FormatGEO" waypoints of the GPSDump transfer program.
class GpsDumpBuilder : public KmlBuilder {
public:
    GpsDumpBuilder();
};

}  // namespace vs
