#pragma once
// A thin object around one open file: open or create by name, read whole blocks, texts or
// lines, write, move the position, flush and close, and read or set the file's times and
// attributes. The XML document loads its files through it.
//
// Texts are Windows-1252 bytes on disk. File times are a date and seconds since midnight
// (with fractions), taken as universal time without conversion. Linux has one file
// attribute that matters here, read-only: "READONLY" sets it, every other known attribute
// name ("NORMAL", "ARCHIVE", "HIDDEN", "SYSTEM", "TEMPORARY") replaces it by writable.
// The owner closes the file; destroying an open object closes it too.

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <memory>

namespace vs {

class IvFile {
public:
    // Bits of the open-mode word. The low two bits choose reading, writing or both; the
    // sharing bits ask nothing of Linux.
    static constexpr quint16 kRead = 0;
    static constexpr quint16 kWrite = 1;
    static constexpr quint16 kReadWrite = 2;
    static constexpr quint16 kShareAll = 64;

    enum FileTime { CreationTime = 1, LastAccessTime = 2, LastWriteTime = 3 };

    IvFile();
    ~IvFile();
    IvFile(const IvFile&) = delete;
    IvFile& operator=(const IvFile&) = delete;

    // Opens an existing file; FALSE with a non-zero errorCode() (the system's error
    // number) when it does not open.
    bool openFile(const QString& path, quint16 mode = kRead);
    // Creates the file for reading and writing, or empties an existing one.
    bool createFile(const QString& path);
    bool close();

    // Up to count bytes at the position.
    QString read(qint64 count);
    // Raw bytes into the buffer; the count read, -1 on an error.
    qint64 readIntoPtr(char* buffer, qint64 count);
    // The next line without its line end (LF or CR LF), at most lineSize() bytes of it; the
    // rest of a longer line comes with the next call.
    QString readLine();
    // The bytes written, -1 on an error.
    qint64 write(const QString& text);
    qint64 write(const QByteArray& bytes);
    // The text followed by CR LF.
    void writeLine(const QString& text);

    void goTop();
    qint64 goBottom();
    // origin 0 = start, 1 = current position, 2 = end; answers the new position.
    qint64 goTo(qint64 offset, int origin = 0);
    qint64 position() const;
    qint64 setPosition(qint64 offset) { return goTo(offset, 0); }
    qint64 currentPos() const { return position(); }
    // Leaves the position where it was.
    qint64 size() const;
    qint64 fileSize() const { return size(); }
    bool eof() const;
    // Writes Qt's and the system's buffers to disk.
    void commit();

    quint32 lineSize() const { return dwMaxBytes_; }
    quint32 setLineSize(quint32 bytes);

    bool fileOpen() const { return lFileOpen_; }
    // The file descriptor, -1 when no file is open.
    int fileHandle() const;
    QString fileName() const { return strFileName_; }
    QString fullFileName() const { return strFullName_; }
    QString filePath() const { return strPath_; }
    quint32 errorCode() const { return dwErrorCode_; }

    // "R" when the file is read-only for its owner, else empty.
    QString attributes() const;
    // Time of last modification as local "hh:mm:ss".
    QString timeLastModified() const;
    // See the class comment; FALSE (nothing changed) for an unknown name.
    bool setFileAttribute(const QString& name);

    // Sets one time of the open file; creation times cannot be set on Linux (FALSE).
    bool setFileTime(const QDate& date, double seconds, int which);
    // Reads one time; another value of which (or a time the file system does not keep)
    // gives the start of the count, 1 January 1601 and 0 seconds.
    void getFileTime(QDate& date, double& seconds, int which) const;

private:
    bool bind(const QString& path, int flags, QIODevice::OpenMode mode);

    std::unique_ptr<QFile> file_;
    bool lFileOpen_ = false;
    quint32 dwMaxBytes_ = 256;
    QString strFileName_;
    quint32 dwErrorCode_ = 0;
    QString strFullName_;
    QString strPath_;
};

}  // namespace vs
