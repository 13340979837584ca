#pragma once
// What the place tests share: classes registered, English texts, the program's version
// fixed, no global list and no hooks; places and thermals made in one line; golden files.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "airspace/airspace_classes.h"
#include "foundation/texts.h"
#include "geo/geo_point.h"
#include "places/location.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "xml_check.h"
#include "tracks/thermal.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vs::test {

class PlacesTest : public ::testing::Test {
protected:
    PlacesTest() {
        registerPlacesClasses();
        loadLanguage(QStringLiteral("ENG"));
        reset();
    }
    ~PlacesTest() override { reset(); }

    ScriptedUi ui;  // boxes and choices are recorded, never shown

    static void reset() {
        placesSettings() = PlacesSettings{};
        placesSettings().versionText = QStringLiteral("1.8.067");
        placesServices() = PlacesServices{};
        setPlacesChanged(false);
        setExtendedPlacesCache(nullptr);
        LocationList::setGlobalList(nullptr);
    }

    // A place at a position in degrees.
    static LocationPtr place(const QString& name, double lat, double lon, qint32 alt = 0,
                             const QString& area = {}, const QString& shortName = {}) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->area = area;
        p->shortName = shortName;
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = alt;
        return p;
    }

    // A finished thermal with its centre at the position (degrees).
    static std::shared_ptr<Thermal> thermal(double lat, double lon, qint32 base, qint32 top,
                                            double climb, qint64 seconds = 120) {
        auto t = Thermal::create();
        t->climbRate = climb;
        t->start = 1000;
        t->ende = 1000 + seconds;
        t->hoeheMin = base;
        t->hoeheMax = top;
        t->setCenter(std::make_shared<GeoCoordinate>(qRound(lat * 100000), qRound(lon * 100000)));
        t->setRadius(60);
        t->setRadiusMax(90);
        return t;
    }

    static QString dataPath(const QString& name) {
        return QStringLiteral(VS_TEST_DATA "/places/") + name;
    }

    // Expects the text as UTF-8 bytes (as KML is written) to be well-formed XML.
    static void expectWellFormedUtf8(const QString& xml) {
        QTemporaryDir dir;
        QFile f(dir.filePath("doc.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
        f.close();
        expectWellFormedFile(f.fileName());
    }

    // Compares with the golden file; VS_WRITE_GOLDEN=1 writes it instead.
    static void expectGolden(const QString& name, const QByteArray& actual) {
        QFile f(dataPath(name));
        if (qEnvironmentVariableIsSet("VS_WRITE_GOLDEN")) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(actual);
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(actual, f.readAll()) << name.toStdString();
    }
};

}  // namespace vs::test
