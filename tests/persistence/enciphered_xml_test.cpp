// The enciphered file form: header layout, round trips through the parsers and the object
// writer and reader, and files that were cut, lengthened or tampered with.

#include "persistence/enciphered_xml.h"

#include <gtest/gtest.h>

#include <iostream>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include "foundation/codec.h"
#include "persistence/object_reader.h"
#include "persistence/persistent.h"
#include "xml_check.h"
#include "persistence/xml_parser3.h"

namespace vs {
namespace {

using test::expectWellFormed;

// Smallest persistent class whose encrypt() answers true, which is what makes writeToFile()
// produce the enciphered form without the test asking for it.
class Secretive : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Secretive)
    QString text;
    int number = 0;
    bool encrypt() const override { return true; }
};

const ClassInfo& Secretive::staticClassInfo() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The name given here is the one the round trip test searches for in the raw
    // bytes.
    static const ClassInfo info = ClassBuilder<Secretive>("SECRETIVETEST")
                                      .field("TEXT", &Secretive::text)
                                      .field("NUMBER", &Secretive::number);
    return info;
}

// Reads a header number regardless of the host's byte order. Nothing checks the range, so four
// bytes must exist from the offset on.
qint32 int32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

class EncipheredXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reading an object back starts from the class name in the file, so the class has to be
        // registered before a test loads one.
        registerClass<Secretive>();
        ASSERT_TRUE(dir_.isValid());
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
};

TEST_F(EncipheredXmlTest, KeysAndTheCipher) {
    const int lengths[kXmlCipherKeyCount] = {41, 46, 76, 63, 113, 60, 59, 49, 60, 79};
    for (int k = 1; k <= kXmlCipherKeyCount; ++k) {
        const QByteArray key = xmlCipherKey(k);
        EXPECT_EQ(key.size(), lengths[k - 1]);
        for (const char c : key) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    }
    // Key numbers run from 1 to 10; a number on either side gives an empty key, not a neighbouring
    // one.
    EXPECT_TRUE(xmlCipherKey(0).isEmpty());
    EXPECT_TRUE(xmlCipherKey(11).isEmpty());

    const QByteArray text = "<?xml version=\"1.0\"?><R>same length, same call back</R>";
    const QByteArray once = cryptXml(text, xmlCipherKey(1));
    EXPECT_EQ(once.size(), text.size());
    EXPECT_NE(once, text);
    // Applying the cipher twice with the same key restores the text, so one function serves both
    // directions.
    EXPECT_EQ(cryptXml(once, xmlCipherKey(1)), text);
    EXPECT_NE(cryptXml(text, xmlCipherKey(2)), once);
}

TEST_F(EncipheredXmlTest, HeaderLayout) {
    const QByteArray text = "<R>x</R>";
    const QDateTime when(QDate(2024, 5, 3), QTime(10, 0, 30));
    const QByteArray file = encipherXmlDocument(text, 1, when);
    // The header is 50 bytes: key number at 0, total size at 4, day at 8, time at 12, marker at 24
    // and eight enciphered blanks at 42. The text follows.
    ASSERT_EQ(file.size(), 50 + text.size());
    EXPECT_EQ(int32At(file, 0), 1);
    EXPECT_EQ(int32At(file, 4), file.size());
    EXPECT_EQ(int32At(file, 8), QDate(2024, 5, 3).toJulianDay());
    EXPECT_EQ(QDate(1601, 1, 1).toJulianDay(), 2305814);
    // The time is stored as seconds since midnight: 10 * 3600 + 30 = 36030.
    EXPECT_DOUBLE_EQ(qFromLittleEndian<double>(file.constData() + 12), 36030.0);
    EXPECT_EQ(file.mid(24, 18), "#ENCRYPTED#DATA@&^");
    // The blanks are a check on the key, since only the right one turns them back into blanks.
    // They and the text are deciphered by separate calls, so the cipher starts afresh at offset
    // 50.
    EXPECT_EQ(cryptXml(file.mid(42, 8), xmlCipherKey(1)), QByteArray(8, ' '));
    EXPECT_EQ(cryptXml(file.mid(50), xmlCipherKey(1)), text);

    const DecipheredXml d = decipherXmlDocument(file);
    EXPECT_EQ(d.state, DecipheredXml::Deciphered);
    EXPECT_EQ(d.keyNumber, 1);
    EXPECT_EQ(d.text, text);
}

TEST_F(EncipheredXmlTest, DamagedFilesAreRefused) {
    const QByteArray sound = encipherXmlDocument("<R>x</R>", 10, QDateTime::currentDateTime());
    EXPECT_EQ(decipherXmlDocument(sound).state, DecipheredXml::Deciphered);  // the last key
    QByteArray keyZero = sound;
    // Only the first four bytes change. The stored size still fits, so the refusal must come from
    // the key number.
    qToLittleEndian<qint32>(0, keyZero.data());
    QByteArray keyEleven = sound;
    qToLittleEndian<qint32>(11, keyEleven.data());
    QByteArray otherKey = sound;  // the blanks do not decipher with another key
    qToLittleEndian<qint32>(3, otherKey.data());
    // The first two cases miss the stored size of 58 by one byte each way. The last ends three
    // bytes after the marker, which is enough to count as enciphered and so be refused instead of
    // passing as plain.
    const QByteArray cases[] = {sound.chopped(1), sound + ' ', keyZero,
                                keyEleven,        otherKey,    sound.left(45)};
    for (const QByteArray& c : cases) {
        const DecipheredXml d = decipherXmlDocument(c);
        EXPECT_EQ(d.state, DecipheredXml::Refused);
        EXPECT_TRUE(d.text.isEmpty());
    }
    // Without the marker, or with no byte after it, a text is plain.
    QByteArray plain42 = QByteArray(24, 'a') + "#ENCRYPTED#DATA@&^";
    ASSERT_EQ(plain42.size(), 42);
    EXPECT_EQ(decipherXmlDocument(plain42).state, DecipheredXml::Plain);
    EXPECT_EQ(
        decipherXmlDocument(QByteArray("<R>plain, and longer than forty-two bytes</R>")).state,
        DecipheredXml::Plain);
}

TEST_F(EncipheredXmlTest, ObjectFilesRoundTripEnciphered) {
    auto s = std::make_shared<Secretive>();
    // Contains letters outside ASCII and the characters XML must escape, so the round trip covers
    // character conversion and escaping along with the cipher.
    s->text = QStringLiteral("Grüße <&>");
    s->number = 12;
    const QString path = file(QStringLiteral("s.xml"));
    ASSERT_TRUE(s->writeToFile(path, false));
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(int32At(bytes, 0), 1);
    EXPECT_EQ(int32At(bytes, 4), bytes.size());
    EXPECT_FALSE(bytes.contains("SECRETIVETEST"));
    // The deciphered bytes are Windows-1252 and have to be converted before the check for
    // well-formed XML.
    expectWellFormed(fromWin1252(decipherXmlDocument(bytes).text));

    // No key is passed: the reader takes the key number from the header.
    auto back = std::dynamic_pointer_cast<Secretive>(objectFromXmlSerializedFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, s->text);
    EXPECT_EQ(back->number, 12);

    // The plain document parser reads it too.
    XmlParser2 plain;
    plain.setup(1);
    ASSERT_TRUE(plain.loadFile(path));
    EXPECT_EQ(plain.name(plain.rootElement()), "SERIALIZEDOBJECT");

    // A cut or lengthened file reads as no object and stays as it was.
    for (const QByteArray& damaged : {bytes.chopped(1), bytes + '\n'}) {
        writeAll(path, damaged);
        EXPECT_EQ(objectFromXmlSerializedFile(path), nullptr);
        // A refused load must leave the file untouched, so that the damaged data is not lost as
        // well.
        EXPECT_EQ(readAll(path), damaged);
        XmlParser3 p;
        p.setup(1);
        EXPECT_FALSE(p.loadFile(path));
    }
}

TEST_F(EncipheredXmlTest, TheMarkAndKeyStayWithTheParser) {
    XmlParser3 p;
    p.setup(1);
    EXPECT_EQ(p.defaultEncryption(), 1u);
    p.setDefaultEncryption(0);
    // 0 leaves the key number at 1 and 99 gives 10, so the parser holds a number for which a key
    // exists.
    EXPECT_EQ(p.defaultEncryption(), 1u);
    p.setDefaultEncryption(99);
    EXPECT_EQ(p.defaultEncryption(), 10u);
    p.setDefaultEncryption(3);
    EXPECT_EQ(p.encryptionKey(), xmlCipherKey(3));

    p.addStringElement(p.addEmptyElement(nullptr, QStringLiteral("R")), QStringLiteral("S"),
                       QStringLiteral("v"));
    p.setEncrypted(true);
    const QString path = file(QStringLiteral("p.xml"));
    ASSERT_TRUE(p.saveFile(path));
    EXPECT_EQ(int32At(readAll(path), 0), 3);

    XmlParser3 q;
    q.setup(1);
    ASSERT_TRUE(q.loadFile(path));
    // The new parser was told nothing about encryption; loading sets both the mark and the key
    // number from the file.
    EXPECT_TRUE(q.isEncrypted());
    EXPECT_EQ(q.defaultEncryption(), 3u);
    EXPECT_EQ(q.stringValue(q.getElementOnName(q.rootElement(), QStringLiteral("S"))), "v");
    // saved again through the same parser: enciphered with the same key
    const QString again = file(QStringLiteral("q.xml"));
    ASSERT_TRUE(q.saveFile(again));
    // Only key number and size are compared, because the date and time that follow may differ
    // between the two saves.
    EXPECT_EQ(readAll(again).left(8), readAll(path).left(8));  // key 3, same length

    // a plain file clears the mark
    q.setEncrypted(false);
    ASSERT_TRUE(q.saveFile(again));
    XmlParser3 r;
    r.setup(1);
    // Set beforehand, so that the false expected below can only come from loading the plain file.
    r.setEncrypted(true);
    ASSERT_TRUE(r.loadFile(again));
    EXPECT_FALSE(r.isEncrypted());
}

}  // namespace
}  // namespace vs
