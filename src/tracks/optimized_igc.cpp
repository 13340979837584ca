#include "tracks/optimized_igc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "foundation/value_text.h"

#include "foundation/texts.h"
#include "tracks/xc_settings.h"

namespace vs {

namespace {

// A list of texts stored as an array field (route points).
FieldInfo textListField(const char* name, QStringList OptimizedIgc::*member) {
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.visibility = visibility::kExported;
    f.get = [member](const PersistentObject& o) {
        return QVariant(static_cast<const OptimizedIgc&>(o).*member);
    };
    f.set = [member, n = f.name](PersistentObject& o, const QVariant& v) {
        if (kindOf(v) == Kind::Nil) {
            (static_cast<OptimizedIgc&>(o).*member).clear();
            return;
        }
        if (kindOf(v) != Kind::Array) throw Error(n + QStringLiteral(": value of the wrong kind"));
        QStringList texts;
        for (const QVariant& item : v.toList()) {
            if (kindOf(item) != Kind::Text)
                throw Error(n + QStringLiteral(": route point that is no text"));
            texts.append(item.toString());
        }
        static_cast<OptimizedIgc&>(o).*member = texts;
    };
    return f;
}

}  // namespace

double scoredPoints(double km, double factor, double kept) {
    const double points = km * factor;
    // Half a unit of the last written decimal, on the distance (times the factor) and on the
    // points themselves; a hair more for the binary form of both.
    const double half = 0.5 * std::pow(10.0, -std::max(0, decimalCount()));
    const double explained = half * (1.0 + std::fabs(factor)) + 1e-9 * (1.0 + std::fabs(points));
    return std::fabs(kept - points) <= explained ? kept : points;
}

const ClassInfo& OptimizedIgc::staticClassInfo() {
    static const ClassInfo info = [] {
        using O = OptimizedIgc;
        ClassInfo built =
            ClassBuilder<O>("OPTIMIZEDIGC")
                .field("FSTKM", &O::fstKm)
                .field("FSTXC", &O::fstXc)
                .field("FLDKM", &O::fldKm)
                .field("FLDXC", &O::fldXc)
                .field("FAIKM", &O::faiKm)
                .field("FAIXC", &O::faiXc)
                .field("_BESTKM", &O::bestKm_, visibility::kHidden)
                .field("_XCMODE", &O::xcMode_, visibility::kHidden)
                .field("_XCPT", &O::xcPt_, visibility::kHidden)
                .field("_XCKM", &O::xcKm_, visibility::kHidden)
                .property("BESTKM", [](const O& o) { return QVariant(o.bestKm()); }, {})
                .property("XCMODE", [](const O& o) { return QVariant::fromValue(o.xcMode()); }, {})
                .property("XCPT", [](const O& o) { return QVariant(o.xcPt()); }, {})
                .property("XCKM", [](const O& o) { return QVariant(o.xcKm()); }, {});
        built.fields.insert(2, textListField("FSTWP", &O::fstWp));
        built.fields.insert(5, textListField("FLDWP", &O::fldWp));
        built.fields.insert(8, textListField("FAIWP", &O::faiWp));
        return built;
    }();
    return info;
}

void OptimizedIgc::deserialize() {
    // The kind a file names: kept while it is still one with the most points (a result of
    // no points names the kind it was found as).
    const Symbol stored = xcMode_;
    const XcSettings& s = xcSettings();
    if (s.xcFaktorNormal != 0.0f) fstXc = scoredPoints(fstKm, s.xcFaktorNormal, fstXc);
    if (s.xcFaktorDreieck != 0.0f) fldXc = scoredPoints(fldKm, s.xcFaktorDreieck, fldXc);
    if (s.xcFaktorFai != 0.0f) faiXc = scoredPoints(faiKm, s.xcFaktorFai, faiXc);

    struct Score {
        double points;
        double km;
    };
    // Stable, so that on equal points the kinds keep the order free, flat, FAI.
    std::array<Score, 3> scores{{{fstXc, fstKm}, {fldXc, fldKm}, {faiXc, faiKm}}};
    std::stable_sort(scores.begin(), scores.end(),
                     [](const Score& a, const Score& b) { return a.points > b.points; });
    xcPt_ = scores[0].points;
    xcKm_ = scores[0].km;
    if (xcPt_ == fstXc && fstXc != 0.0)
        xcMode_ = Symbol(QString::fromLatin1(kXcModeFreeDistance));
    else if (xcPt_ == fldXc && fldXc != 0.0)
        xcMode_ = Symbol(QString::fromLatin1(kXcModeFlatTriangle));
    else if (xcPt_ == faiXc && faiXc != 0.0)
        xcMode_ = Symbol(QString::fromLatin1(kXcModeFaiTriangle));
    else
        xcMode_ = Symbol();
    const auto ofKind = [this](const QString& mode) -> std::optional<Score> {
        if (mode == QLatin1String(kXcModeFreeDistance)) return Score{fstXc, fstKm};
        if (mode == QLatin1String(kXcModeFlatTriangle)) return Score{fldXc, fldKm};
        if (mode == QLatin1String(kXcModeFaiTriangle)) return Score{faiXc, faiKm};
        return std::nullopt;
    };
    if (const std::optional<Score> kept = ofKind(stored.name); kept && kept->points == xcPt_) {
        xcMode_ = stored;
        xcKm_ = kept->km;
    }
    bestKm_ = std::max({fstKm, fldKm, faiKm});
}

QString xcModeText(const QString& mode) {
    if (mode == QLatin1String(kXcModeFreeDistance)) return pdbTxt(10033);
    if (mode == QLatin1String(kXcModeFlatTriangle)) return pdbTxt(10032);
    if (mode == QLatin1String(kXcModeFaiTriangle)) return pdbTxt(10031);
    return pdbTxt(10034);
}

}  // namespace vs
