#pragma once
// The icon cache and two small choice dialogs. User-interface thread only.

#include <QIcon>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace vs {

// Makes the icon of a name at a size (an invalid size: the icon's own size); a null icon
// when there is no icon of that name. The default loads ":/icons/<name>.svg", ".png" or
// ".ico" from the program's resources, the name compared without regard to case.
using IconLoader = std::function<QIcon(const QString& name, const QSize& size)>;
void setIconLoader(IconLoader loader);  // empty restores the default

// The icon of a name, made once and kept for the run in the named global "ICONS" (pairs
// {key, icon}). The key is the upper-cased name, with "_" + the height when a size is
// given. A null icon when there is no icon of that name; that is not kept.
QIcon holeIcon(const QString& name, const QSize& size = QSize());

// Asks for the size to which imported pictures are reduced: 640 x 480, 800 x 600,
// 1024 x 768, or nothing (the fourth choice, or cancel). The choice is preselected next
// time; a cancel keeps the previous one.
std::optional<QSize> getImageDimension();

// Lets the user pick a country code: answers the code (nothing when cancelled). The
// default offers the country-code table in a choice, or asks for the code as a text while
// the table is empty. The country dialog installs itself here.
using CountryCodePicker =
    std::function<std::optional<QString>(const QString& code, const QString& caption)>;
void setCountryCodePicker(CountryCodePicker picker);  // empty restores the default

// The chosen country code trimmed of blanks, or an empty text when the user cancelled.
QString getCountryCode(const QString& code, const QString& caption = QString());

}  // namespace vs
