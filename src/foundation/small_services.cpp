#include "foundation/small_services.h"

#include <QUrl>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"

namespace vs {

namespace {

OptimizerLibrary& optimizerRef() {
    static OptimizerLibrary library;
    return library;
}
OptimizedIgcReader& readerRef() {
    static OptimizedIgcReader reader;
    return reader;
}

bool between(double value, double a, double b) {
    return value >= qMin(a, b) && value <= qMax(a, b);
}

QString percentEncoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl mailtoUrl(const QString& address, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed(), QUrl::DecodedMode);
    url.setQuery(QStringLiteral("subject=") + percentEncoded(subject.trimmed()) +
                     QStringLiteral("&body=") + percentEncoded(body),
                 QUrl::StrictMode);
    return url;
}

}  // namespace

bool onlineBtwn(double pBreite, double pLaenge, double aBreite, double aLaenge, double bBreite,
                double bLaenge) {
    const double dB = bBreite - aBreite;
    const double dL = bLaenge - aLaenge;
    const double pB = pBreite - aBreite;
    const double pL = pLaenge - aLaenge;
    double deviation;
    if (pL == 0)
        deviation = std::abs(dL);
    else if (pB == 0)
        deviation = std::abs(dB);
    else
        deviation = std::abs(dB / pB - dL / pL);
    return deviation <= 0.1 && between(pBreite, aBreite, bBreite) &&
           between(pLaenge, aLaenge, bLaenge);
}

void setOptimizerLibrary(OptimizerLibrary library) {
    optimizerRef() = std::move(library);
}
void setOptimizedIgcReader(OptimizedIgcReader reader) {
    readerRef() = std::move(reader);
}

ObjectPtr optimizeBuffer(const QString& input) {
    VS_SCOPE("OPTIMIZEBUFFER");
    QString result;
    const bool ran = protect([&] {
        const OptimizerLibrary& library = optimizerRef();
        if (!library) throw Error(QStringLiteral("No contest optimiser is installed"));
        result = library(input, 1);
    });
    if (!ran) {
        VS_TRACE(QStringLiteral(" ...OPTIMIZATION ERROR!"));
        return nullptr;
    }
    if (result.isEmpty()) {
        VS_TRACE(QStringLiteral(" ...NO RESULT!"));
        return nullptr;
    }
    const ObjectPtr object = protect(
        [&] {
            const OptimizedIgcReader& reader = readerRef();
            return reader ? reader(result) : ObjectPtr();
        },
        [](const Error&) { return ObjectPtr(); });
    if (!object ||
        object->className().compare(QLatin1String("OPTIMIZEDIGC"), Qt::CaseInsensitive) != 0) {
        VS_TRACE(QStringLiteral(" ...deserialize error"));
        return nullptr;
    }
    return object;
}

void sendMail(const QString& caption, const QString& address, const QString& subject,
              const QString& body) {
    VS_SCOPE("SENDMAIL");
    const QStringList options{pdbTxt(14172), pdbTxt(14173), pdbTxt(14174), pdbTxt(14175),
                              pdbTxt(10076)};
    for (int preselected = 1;;) {
        const int choice = ui().choose(caption, options, preselected);
        switch (choice) {
            case 1:
                openUrl(mailtoUrl(address, subject, body));
                return;
            case 2:
            case 3:
            case 4:
                setClipboardText(choice == 2 ? address : choice == 3 ? subject : body);
                preselected = choice;
                break;
            default:
                return;
        }
    }
}

}  // namespace vs
