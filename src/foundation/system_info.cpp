/*
 * Answers questions about the user's folders, the screen, errno and the program file, and digs
 * version texts out of Windows program files by parsing their bytes directly. A version query runs
 * from getProductVersion through getVersionInformation to getStringFileInfoValue, which maps the
 * file; PeImage then finds the version resource and VersionReader walks its nested blocks down to
 * the wanted text. File bytes are read through ByteView, so a truncated or malformed file ends in
 * an empty result instead of a read past the end. The program's own path is the one piece of state
 * kept between calls.
 */
#include "foundation/system_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "foundation/call_stack.h"
#include "foundation/folders.h"
#include "foundation/paths.h"
#include "foundation/trace.h"

namespace vs {

namespace {

// Bounds-checked little-endian reads from a file image.
class ByteView {
public:
    ByteView(const uchar* data, qint64 size) : data_(data), size_(size) {}
    // Compares count with size_ - offset rather than adding offset and count, so a huge offset
    // cannot overflow the sum. The earlier offset <= size_ test keeps that difference from going
    // negative.
    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }
    std::optional<quint32> u16(qint64 offset) const {
        if (!has(offset, 2)) return std::nullopt;
        // Each byte is widened to quint32 before the shift, which keeps the arithmetic unsigned.
        // The bytes 4D 5A give 0x5A4D.
        return quint32(data_[offset]) | quint32(data_[offset + 1]) << 8;
    }
    std::optional<quint32> u32(qint64 offset) const {
        if (!has(offset, 4)) return std::nullopt;
        return quint32(data_[offset]) | quint32(data_[offset + 1]) << 8 |
               quint32(data_[offset + 2]) << 16 | quint32(data_[offset + 3]) << 24;
    }

private:
    // Borrowed, not owned: the mapping or byte array behind it must outlive the view.
    const uchar* data_;
    qint64 size_;
};

// The sections of a PE image, to turn addresses of the loaded image into file offsets.
class PeImage {
public:
    explicit PeImage(const ByteView& view) : v_(view) {}

    // The file offset and size of the version resource; nothing when there is none.
    std::optional<std::pair<qint64, qint64>> versionResource() {
        // Has to come first, because it fills the resource address and the section table that
        // toOffset() works with.
        if (!readHeaders()) return std::nullopt;
        const std::optional<qint64> base = toOffset(resourceRva_);
        if (!base) return std::nullopt;
        constexpr quint32 kVersionType = 16;
        std::optional<quint32> entry = findEntry(*base, 0, kVersionType);  // type
        // The top bit of an entry's data tells a subdirectory from a leaf. The remaining bits are
        // an offset from the start of the resource section, not from the directory just read.
        if (!entry || !(*entry & kSubdir)) return std::nullopt;
        entry = findEntry(*base, *entry & ~kSubdir, std::nullopt);  // name: the first
        if (!entry || !(*entry & kSubdir)) return std::nullopt;
        entry = findEntry(*base, *entry & ~kSubdir, std::nullopt);  // language: the first
        // Below the language level there must be a leaf, so here a set top bit is the failure.
        if (!entry || (*entry & kSubdir)) return std::nullopt;
        // The leaf starts with the address and the size of the data. That address is relative to
        // the loaded image, unlike the directory offsets, and so needs toOffset() once more.
        const std::optional<quint32> dataRva = v_.u32(*base + *entry);
        const std::optional<quint32> dataSize = v_.u32(*base + *entry + 4);
        if (!dataRva || !dataSize) return std::nullopt;
        const std::optional<qint64> offset = toOffset(*dataRva);
        if (!offset || !v_.has(*offset, *dataSize)) return std::nullopt;
        return std::make_pair(*offset, qint64(*dataSize));
    }

private:
    static constexpr quint32 kSubdir = 0x80000000u;

    bool readHeaders() {
        // An empty optional compares unequal to any number, so in these signature tests a failed
        // read is rejected just like a wrong value.
        if (!v_.has(0, 64) || v_.u16(0) != 0x5A4Du) return false;  // "MZ"
        // The 64 bytes checked above just cover this field, which occupies bytes 60 to 63.
        const qint64 pe = v_.u32(0x3C).value_or(0);
        if (v_.u32(pe) != 0x00004550u) return false;  // "PE\0\0"
        const qint64 coff = pe + 4;
        const auto sections = v_.u16(coff + 2);
        const auto optionalSize = v_.u16(coff + 16);
        if (!sections || !optionalSize) return false;
        // The COFF header is 20 bytes long, and the optional header follows it directly.
        const qint64 opt = coff + 20;
        const auto magic = v_.u16(opt);
        qint64 directories = 0;
        std::optional<quint32> directoryCount;
        // 0x10B marks the 32-bit and 0x20B the 64-bit layout. Wider fields in the latter push the
        // directory table 16 bytes further back.
        if (magic == 0x10Bu) {
            directoryCount = v_.u32(opt + 92);
            directories = opt + 96;
        } else if (magic == 0x20Bu) {
            directoryCount = v_.u32(opt + 108);
            directories = opt + 112;
        } else {
            return false;
        }
        constexpr int kResourceDirectory = 2;
        if (!directoryCount || *directoryCount <= kResourceDirectory) return false;
        // Directory entries take 8 bytes, so the table must hold at least 24 bytes inside the
        // optional header to include entry 2.
        if (directories + (kResourceDirectory + 1) * 8 > opt + *optionalSize) return false;
        resourceRva_ = v_.u32(directories + kResourceDirectory * 8).value_or(0);
        if (resourceRva_ == 0) return false;
        // The section table begins where the optional header ends by its declared size, which is
        // why that size is used and not a fixed one.
        sectionTable_ = opt + *optionalSize;
        sectionCount_ = *sections;
        return true;
    }

    // Finds the section whose address range holds rva and carries the distance from its start over
    // to the file. With a section at address 0x3000 stored at file offset 0x1200, rva 0x3010 gives
    // 0x1210.
    std::optional<qint64> toOffset(quint32 rva) const {
        for (int i = 0; i < sectionCount_; ++i) {
            const qint64 s = sectionTable_ + qint64(i) * 40;
            const auto virtualSize = v_.u32(s + 8);
            const auto address = v_.u32(s + 12);
            const auto rawSize = v_.u32(s + 16);
            const auto rawOffset = v_.u32(s + 20);
            if (!virtualSize || !address || !rawSize || !rawOffset) return std::nullopt;
            // Either size may be the larger: stored data can be padded beyond the virtual size,
            // and memory can extend beyond what is stored.
            const quint64 span = qMax(*virtualSize, *rawSize);
            // The first test guards the second, since the unsigned subtraction would wrap for an
            // rva below the section.
            if (rva < *address || rva - *address >= span) continue;
            const quint32 inSection = rva - *address;
            if (inSection >= *rawSize) return std::nullopt;  // not stored in the file
            return qint64(*rawOffset) + inSection;
        }
        return std::nullopt;
    }

    // The data field of the directory's entry with that id, or of its first entry.
    std::optional<quint32> findEntry(qint64 base, quint32 directory,
                                     std::optional<quint32> id) const {
        // A directory is a 16-byte header, with its two entry counts at 12 and 14, followed by
        // entries of 8 bytes. Entries with a name come before those with an id.
        const qint64 dir = base + directory;
        const auto named = v_.u16(dir + 12);
        const auto ids = v_.u16(dir + 14);
        if (!named || !ids) return std::nullopt;
        const qint64 count = qint64(*named) + *ids;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 e = dir + 16 + i * 8;
            const auto name = v_.u32(e);
            const auto data = v_.u32(e + 4);
            if (!name || !data) return std::nullopt;
            // Named entries carry the top bit in this field, so they cannot equal a small id such
            // as 16 and need no separate skipping.
            if (!id || *name == *id) return data;
        }
        return std::nullopt;
    }

    const ByteView& v_;
    quint32 resourceRva_ = 0;
    qint64 sectionTable_ = 0;
    int sectionCount_ = 0;
};

// One block of a version resource: length, value length, type, key, value, children.
struct VersionBlock {
    QString key;
    // This and the other offsets count from the start of the file image, not of the resource; end
    // is the first byte after the block.
    qint64 valueOffset = 0;
    qint64 valueBytes = 0;
    qint64 childrenOffset = 0;
    qint64 end = 0;
};

class VersionReader {
public:
    VersionReader(const ByteView& view, qint64 start, qint64 size)
        : v_(view), start_(start), limit_(start + size) {}

    std::optional<VersionBlock> root() const { return block(start_, limit_); }

    std::optional<VersionBlock> child(const VersionBlock& parent, const QString& key) const {
        // Each accepted block is at least 6 bytes long, so the position always advances and the
        // loop ends. A malformed child stops the search, and its later siblings are not looked at.
        for (qint64 at = parent.childrenOffset; at < parent.end;) {
            const std::optional<VersionBlock> c = block(at, parent.end);
            if (!c) return std::nullopt;
            // Ignoring case also lets a language key stored with lower-case hex digits match the
            // upper-case one built by the caller.
            if (c->key.compare(key, Qt::CaseInsensitive) == 0) return c;
            at = align(c->end);
        }
        return std::nullopt;
    }

    std::optional<quint32> u16(qint64 offset) const { return v_.u16(offset); }

    // Zero characters do not end the text; they are copied and count towards characters. Only the
    // end of the file image cuts it short.
    QString text(qint64 offset, qint64 characters) const {
        QString out;
        for (qint64 i = 0; i < characters; ++i) {
            const auto c = v_.u16(offset + 2 * i);
            if (!c) break;
            out += QChar(char16_t(*c));
        }
        return out;
    }

private:
    // Blocks and values start on 32-bit boundaries of the resource.
    qint64 align(qint64 offset) const { return start_ + ((offset - start_ + 3) & ~qint64(3)); }

    // Reads the three 16-bit header fields and the zero-terminated UTF-16 key, then works out
    // where value and children lie. limit is the end of the enclosing block, which a child may not
    // pass.
    std::optional<VersionBlock> block(qint64 at, qint64 limit) const {
        const auto length = v_.u16(at);
        const auto valueLength = v_.u16(at + 2);
        const auto type = v_.u16(at + 4);
        if (!length || !valueLength || !type || *length < 6 || at + *length > limit)
            return std::nullopt;
        VersionBlock b;
        b.end = at + *length;
        qint64 p = at + 6;
        for (;; p += 2) {
            const auto c = v_.u16(p);
            // The key's terminating zero must lie inside the block too, otherwise the block is
            // rejected.
            if (!c || p + 2 > b.end) return std::nullopt;
            if (*c == 0) break;
            b.key += QChar(char16_t(*c));
        }
        // For a block without a value, the alignment after the key can step past the end; the
        // clamp then leaves a value of 0 bytes instead of a negative count.
        b.valueOffset = qMin(align(p + 2), b.end);
        // Text values count characters, binary values bytes.
        b.valueBytes = qMin<qint64>(*type == 1 ? qint64(*valueLength) * 2 : *valueLength,
                                    b.end - b.valueOffset);
        // May land at or beyond end, in which case the loop in child() does not run and the block
        // counts as childless.
        b.childrenOffset = align(b.valueOffset + b.valueBytes);
        return b;
    }

    const ByteView& v_;
    qint64 start_;
    qint64 limit_;
};

// Descends from the root through "StringFileInfo" and the language table to the entry called name.
// The view must stay alive throughout, as both helpers hold only a reference to it.
std::optional<QString> stringFileInfoValue(const ByteView& v, const QString& name, int bufferSize) {
    PeImage image(v);
    const auto resource = image.versionResource();
    if (!resource) return std::nullopt;
    const VersionReader reader(v, resource->first, resource->second);
    const std::optional<VersionBlock> root = reader.root();
    if (!root) return std::nullopt;

    QString language = QStringLiteral("040904E4");
    if (const auto vars = reader.child(*root, QStringLiteral("VarFileInfo"))) {
        // A translation is a pair of 16-bit numbers, hence at least 4 bytes. Further pairs are
        // ignored.
        if (const auto translation = reader.child(*vars, QStringLiteral("Translation"));
            translation && translation->valueBytes >= 4) {
            const quint32 lang = reader.u16(translation->valueOffset).value_or(0);
            const quint32 codePage = reader.u16(translation->valueOffset + 2).value_or(0);
            // The table's key is both numbers as four hex digits each: 0x0409 and 0x04B0 give
            // "040904B0".
            language = QStringLiteral("%1%2")
                           .arg(lang, 4, 16, QLatin1Char('0'))
                           .arg(codePage, 4, 16, QLatin1Char('0'))
                           .toUpper();
        }
    }
    const auto strings = reader.child(*root, QStringLiteral("StringFileInfo"));
    if (!strings) return std::nullopt;
    const auto table = reader.child(*strings, language);
    if (!table) return std::nullopt;
    const auto entry = reader.child(*table, name);
    if (!entry) return std::nullopt;
    // The value is UTF-16, two bytes a character. A negative bufferSize counts as 0 and gives an
    // empty text, which is still a found one.
    const qint64 characters = qMin<qint64>(entry->valueBytes / 2, qMax(bufferSize, 0));
    return reader.text(entry->valueOffset, characters);
}

// Handed out by reference so that getVersionInformation() can fill it on first use.
QString& exeNameCache() {
    static QString name;
    return name;
}

QString cleanVersionText(QString text) {
    // Zeros go first because trimmed() does not treat them as blanks: in "1.2 " plus a zero, the
    // blank would otherwise survive.
    text.remove(QChar(0));
    return text.trimmed();
}

}  // namespace

QString getShellFolder(int folderNumber, bool create) {
    VS_SCOPE("GETSHELLFOLDER");
    QStandardPaths::StandardLocation location;
    switch (folderNumber) {
        case csidl::kDesktop:
        case csidl::kDesktopDirectory:
            location = QStandardPaths::DesktopLocation;
            break;
        case csidl::kPersonal:
            location = QStandardPaths::DocumentsLocation;
            break;
        case csidl::kMyMusic:
            location = QStandardPaths::MusicLocation;
            break;
        case csidl::kMyVideo:
            location = QStandardPaths::MoviesLocation;
            break;
        case csidl::kAppData:
        // Both numbers lead to the same folder, the generic data location, which has no
        // organisation or program name appended.
        case csidl::kLocalAppData:
            location = QStandardPaths::GenericDataLocation;
            break;
        case csidl::kMyPictures:
            location = QStandardPaths::PicturesLocation;
            break;
        case csidl::kProfile:
            location = QStandardPaths::HomeLocation;
            break;
        default:
            return {};
    }
    const QString folder = QStandardPaths::writableLocation(location).trimmed();
    if (folder.isEmpty()) return {};
    // mkpath() also succeeds when the folder already exists. Without create, the path is returned
    // whether or not the folder is there.
    if (create && !QDir().mkpath(folder)) return {};
    return folder;
}

QString getUserProfileDirectory() {
    return checkPath(getShellFolder(csidl::kProfile, false));
}

QString getDownloadDirectory() {
    // The csidl numbers have none for downloads, so this asks Qt directly instead of going through
    // getShellFolder().
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !folder.isEmpty() && isDir(folder) ? checkPath(folder) : QString();
}

bool checkForSmallFonts() {
    VS_SCOPE("CHECKFORSMALLFONTS");
    // Screens exist only under a QGuiApplication. A console program, or a call before the
    // application object is built, gets a null screen, a value of 0 and so false.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const int dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 0;
    VS_TRACE(dpi);
    return dpi == 96;
}

QString getLastApiError() {
    // Saved before anything else, since the calls below may change errno themselves.
    const int code = errno;
    char buffer[256] = {};
    // GNU strerror_r may answer a static text instead of filling the buffer.
    const auto message = [&](auto result) -> QString {
        // GNU strerror_r returns char*, the POSIX one an int. In a generic lambda the branch that
        // does not fit is never instantiated, so the code compiles with either.
        if constexpr (std::is_same_v<decltype(result), char*>)
            return QString::fromLocal8Bit(result);
        else
            return QString::fromLocal8Bit(buffer);
    }(strerror_r(code, buffer, sizeof(buffer)));
    // Code 2 gives "Error #: 2, " and then the message; code 0 gives the bare message.
    QString text = code != 0 ? QStringLiteral("Error #: %1, ").arg(code) : QString();
    text += QString(message).remove(QStringLiteral("\n\n"));
    return text.remove(QStringLiteral("\r\n"));
}

QString getExeName() {
    // applicationFilePath() needs the application object; before that exists, the path comes from
    // resolving the process's own link under /proc.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

std::optional<QString> getStringFileInfoValue(const QString& file, const QString& name,
                                              int bufferSize) {
    VS_SCOPE("GETSTRINGFILEINFOVALUE");
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = in.size();
    if (size <= 0) return std::nullopt;
    // The mapping lasts as long as the QFile, and the result is a QString of its own, so nothing
    // points into the file after the return. If mapping fails, the whole file is read into memory
    // instead.
    if (const uchar* mapped = in.map(0, size))
        return stringFileInfoValue(ByteView(mapped, size), name, bufferSize);
    const QByteArray bytes = in.readAll();
    return stringFileInfoValue(
        ByteView(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()), name,
        bufferSize);
}

QString getVersionInformation(const QString& file, const QString& name) {
    VS_SCOPE("_GETVERSIONINFORMATION");
    QString& exe = exeNameCache();
    if (exe.isEmpty()) exe = getExeName();
    const QString path = file.isEmpty() ? exe : file;
    constexpr int kBufferSize = 256;
    const QString text =
        cleanVersionText(getStringFileInfoValue(path, name, kBufferSize).value_or(QString()));
    // Comparing paths rather than testing for an empty file lets the built-in version also answer
    // a caller who passes the program's own path.
    if (text.isEmpty() && path == exe &&
        (name.compare(QLatin1String("ProductVersion"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("FileVersion"), Qt::CaseInsensitive) == 0))
        return QStringLiteral(VS_VERSION_TEXT);
    return text;
}

QString getProductVersion(const QString& file) {
    VS_SCOPE("GETPRODUCTVERSION");
    // Only the commas change, blanks stay: "5, 1, 0" becomes "5. 1. 0".
    return getVersionInformation(file, QStringLiteral("ProductVersion"))
        .replace(QLatin1Char(','), QLatin1Char('.'));
}

}  // namespace vs
