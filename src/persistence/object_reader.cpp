#include "persistence/object_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "persistence/json.h"
#include "persistence/object_writer.h"
#include "persistence/xml_parser3.h"

namespace vs {

namespace {

constexpr qint64 kMaxMetadataLine = 2048;

QVariantList readParser(const QString& source, bool isFile, unsigned sizeClass,
                        ReadLosses* losses) {
    VS_SCOPE("_READPARSER");
    return protect(
        [&] {
            XmlParser3 parser;
            setupParser(parser, qMax(1u, sizeClass), false, false, nullptr);
            if (isFile) {
                if (QFileInfo(source).isFile()) parser.loadFile(source);
            } else {
                parser.loadFileFromString(source);
            }
            QVariantList values = parser.getElements(nullptr);
            if (losses) *losses = parser.losses();
            return values;
        },
        [](const Error&) { return QVariantList(); });
}

}  // namespace

ObjectPtr objectFromXmlSerializedFile(const QString& fileName, unsigned sizeClass,
                                      ReadLosses* losses) {
    return objectFromXmlSerializedString(fileName, true, sizeClass, losses);
}

ObjectPtr objectFromXmlSerializedString(const QString& source, bool isFile, unsigned sizeClass,
                                        ReadLosses* losses) {
    VS_SCOPE("OBJECTFROMXMLSERIALIZEDSTRING");
    QElapsedTimer timer;
    timer.start();
    if (losses) *losses = ReadLosses();
    const QVariantList values = readParser(source, isFile, sizeClass, losses);
    ObjectPtr result;
    if (values.size() == 1 && kindOf(values[0]) == Kind::Object) result = toObject(values[0]);
    if (isFile)
        VS_TRACE(QStringLiteral("%1s : %2 / %3")
                     .arg(timer.elapsed() / 1000.0, 5, 'f', 2)
                     .arg(source)
                     .arg(sizeClass));
    return result;
}

QVariantList arrayFromXmlSerializedFile(const QString& fileName, unsigned sizeClass,
                                       ReadLosses* losses) {
    return arrayFromXmlSerializedString(fileName, true, sizeClass, losses);
}

QVariantList arrayFromXmlSerializedString(const QString& source, bool isFile, unsigned sizeClass,
                                          ReadLosses* losses) {
    VS_SCOPE("ARRAYFROMXMLSERIALIZEDSTRING");
    if (losses) *losses = ReadLosses();
    return readParser(source, isFile, sizeClass, losses);
}

ObjectPtr safeClone(const ObjectPtr& object, unsigned sizeClass) {
    VS_SCOPE("SAFECLONE");
    const QString text =
        objectToXmlSerializedString(object, true, false, sizeClass, false, false, false);
    return objectFromXmlSerializedString(text, false, sizeClass);
}

std::shared_ptr<Json> metadataFromXmlSerializedFile(const QString& fileName) {
    VS_SCOPE("METADATAFROMXMLSERIALIZEDFILE");
    return protect(
        [&]() -> std::shared_ptr<Json> {
            QFile file(fileName);
            if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) return nullptr;
            // One byte more than the longest line, and its line end, tells a longer line.
            QByteArray line = file.readLine(kMaxMetadataLine + 4);
            file.close();
            while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
            if (line.isEmpty() || line.size() > kMaxMetadataLine) return nullptr;
            if (!line.startsWith("<!--{") || !line.endsWith("}-->")) return nullptr;
            auto json = std::make_shared<Json>();
            json->read(fromWin1252(line.mid(4, line.size() - 7)));
            return json;
        },
        [](const Error&) -> std::shared_ptr<Json> { return nullptr; });
}

}  // namespace vs
