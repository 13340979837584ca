#include "ui/object_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "ui/meta_access.h"
#include "ui/named_colours.h"
#include "ui/window_manager.h"

namespace vs {

namespace {
QPointer<QObject> gLogbook;

const QString kLogbookPrefix = QStringLiteral("LB_");

bool isLogbookProperty(const QString& property) {
    return property.startsWith(kLogbookPrefix, Qt::CaseInsensitive);
}

// A validator or property method: an invokable method declared by a subclass of the
// dialog base, so that a property named like one of QWidget's slots (close, update, ...)
// never reaches that slot.
QMetaMethod ownMethod(const QObject* dialog, const QString& name, int argumentCount) {
    const QMetaObject* mo = dialog->metaObject();
    const int first = DlgObjectAbstract::staticMetaObject.methodCount();
    for (int i = mo->methodCount() - 1; i >= first; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method)
            continue;
        if (m.parameterCount() != argumentCount) continue;
        if (QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) == 0) return m;
    }
    return {};
}

std::optional<QVariant> callOwn(QObject* dialog, const QString& name, const QVariantList& args) {
    if (!ownMethod(dialog, name, static_cast<int>(args.size())).isValid()) return std::nullopt;
    return callMethod(dialog, name, args);
}

bool isNumberType(int id) {
    switch (id) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::SChar:
        case QMetaType::UChar: return true;
        default: return false;
    }
}

bool isIntegralType(int id) {
    return isNumberType(id) && id != QMetaType::Double && id != QMetaType::Float;
}

QVariant controlValue(const QWidget* control) {
    const QMetaProperty user = control->metaObject()->userProperty();
    return user.isValid() ? user.read(control) : QVariant();
}

void setControlValue(QWidget* control, const QVariant& value) {
    const QMetaProperty user = control->metaObject()->userProperty();
    if (!user.isValid() || !user.isWritable()) return;
    QVariant v = value;
    if (!v.isValid() || !v.convert(user.metaType())) {
        if (user.metaType().id() == QMetaType::QString) v = value.toString();
        else v = QVariant(user.metaType());
    }
    user.write(control, v);
}
}  // namespace

void DlgObjectAbstract::setLogbookObject(QObject* logbook) { gLogbook = logbook; }
QObject* DlgObjectAbstract::logbookObject() { return gLogbook; }

DlgObjectAbstract::DlgObjectAbstract(QWidget* owner, bool modal) : DlgDialogWindow(owner, modal) {
    claimTopmostOnActivation();
}

DlgObjectAbstract::~DlgObjectAbstract() {
    bindings_.clear();
}

void DlgObjectAbstract::setModelObject(QObject* model) {
    model_ = model;
    setup();
}

QList<QPair<QString, QVariant>> DlgObjectAbstract::getIvars() const {
    QList<QPair<QString, QVariant>> ivars;
    if (!model_) return ivars;
    const QMetaObject* mo = model_->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.isReadable()) ivars.append({QString::fromLatin1(p.name()), p.read(model_)});
    }
    return ivars;
}

void DlgObjectAbstract::normalLook(QWidget* control) {
    control->setPalette(QPalette());
    control->setAutoFillBackground(false);
}

void DlgObjectAbstract::colour(QWidget* control, const QColor& background) {
    // Marked fields keep dark text, also under a dark desktop theme.
    QPalette p = control->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, Qt::black);
    control->setPalette(p);
    control->setAutoFillBackground(true);
}

void DlgObjectAbstract::addControl(QWidget* control, const QList<QPair<QString, QVariant>>& ivars) {
    const QString member = control->objectName().toUpper();
    const QString property = control->objectName().mid(3);
    if (isLogbookProperty(property)) colour(control, brushLightBlue());
    else normalLook(control);
    for (const auto& [name, value] : ivars) {
        if (name.compare(property, Qt::CaseInsensitive) == 0) {
            bindings_.append({member, control, name, value});
            return;
        }
    }
}

void DlgObjectAbstract::setup() {
    ok_ = false;
    bindings_.clear();
    const QList<QPair<QString, QVariant>> ivars = getIvars();
    // Controls are found in the order the windows were made, on tab pages too; a bound
    // control's own inner widgets are not searched.
    std::function<void(QWidget*, bool)> walk = [&](QWidget* parent, bool inPage) {
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w) continue;
            const QString name = w->objectName().toUpper();
            if (name.startsWith(QLatin1String("ODC")) || name.startsWith(QLatin1String("OCC"))) {
                addControl(w, ivars);
            } else if (!inPage && name.startsWith(QLatin1String("OTP"))) {
                normalLook(w);
                walk(w, true);
            } else {
                walk(w, inPage);
            }
        }
    };
    walk(this, false);
    for (const Binding& b : bindings_) {
        if (!callOwn(this, b.property, {b.initialValue})) setControlValue(b.control, b.initialValue);
    }
}

QWidget* DlgObjectAbstract::getControl(const QString& property) const {
    for (const Binding& b : bindings_)
        if (b.property.compare(property, Qt::CaseInsensitive) == 0) return b.control;
    return nullptr;
}

int DlgObjectAbstract::bindingIndex(const QString& property) const {
    for (qsizetype i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].property.compare(property, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i + 1);
    return 0;
}

QVariant DlgObjectAbstract::modelValue(const QString& property) const {
    QObject* target = isLogbookProperty(property) ? logbookObject() : model_.data();
    const QString name = isLogbookProperty(property) ? property.mid(3) : property;
    const QMetaProperty p = findProperty(target, name);
    return p.isValid() ? p.read(target) : QVariant();
}

QVariant DlgObjectAbstract::getValue(const QString& property) {
    QWidget* control = getControl(property);
    if (!control) return {};
    QObject* target = isLogbookProperty(property) ? logbookObject() : model_.data();
    const QMetaProperty p =
        findProperty(target, isLogbookProperty(property) ? property.mid(3) : property);
    const int type = p.isValid() ? p.metaType().id() : QMetaType::UnknownType;

    QVariant raw;
    if (const std::optional<QVariant> own = callOwn(this, property, {})) raw = *own;
    else if (type == QMetaType::QString) raw = controlValue(control).toString();
    else raw = controlValue(control);

    if (isNumberType(type)) {
        const double n = leadingNumber(raw.toString());
        if (isIntegralType(type)) return QVariant(static_cast<qint64>(std::llround(n)));
        return QVariant(n);
    }
    if (type == QMetaType::QDate) {
        if (raw.metaType().id() == QMetaType::QDate) return raw;
        const QString text = raw.toString().trimmed();
        QDate d = QLocale().toDate(text, QLocale::ShortFormat);
        if (!d.isValid()) d = QDate::fromString(text, Qt::ISODate);
        return QVariant(d.isValid() ? d : QDate());
    }
    if (type == QMetaType::QString) return raw.isNull() ? QVariant(QString()) : QVariant(raw.toString());
    return raw;
}

bool DlgObjectAbstract::validate() {
    bool result = true;
    for (const Binding& b : bindings_) {
        QWidget* control = getControl(b.property);
        // Every control starts each pass unmarked, check boxes and groups too.
        normalLook(control);
        control->setToolTip(QString());
        const QString validator = QStringLiteral("validate") + b.property;
        if (!ownMethod(this, validator, 1).isValid()) continue;
        const std::optional<QVariant> answer = callOwn(this, validator, {getValue(b.property)});
        if (!answer) {
            VS_TRACE(QStringLiteral("ERROR validating (") + b.property + QLatin1Char(')'));
            continue;
        }
        if (isEmptyValue(*answer)) continue;
        result = false;
        if (answer->metaType().id() == QMetaType::QString) control->setToolTip(answer->toString());
        colour(control, brushRed());
    }
    setError(!result);
    return result;
}

void DlgObjectAbstract::setError(bool error) {
    if (error) zulErrorBox(pdbTxt(13520), pdbTxt(98001));
}

bool DlgObjectAbstract::writeModelValue(const QString& property, const QVariant& value,
                                        bool* unchanged) {
    *unchanged = false;
    QObject* target = isLogbookProperty(property) ? logbookObject() : model_.data();
    const QMetaProperty p =
        findProperty(target, isLogbookProperty(property) ? property.mid(3) : property);
    if (!p.isValid()) return false;
    QVariant v = value;
    if (v.isValid() && !v.convert(p.metaType())) return false;
    if (!v.isValid()) v = QVariant(p.metaType());
    if (!p.isWritable()) {
        // A value only shown: fine while the user could not change it.
        *unchanged = p.read(target) == v;
        return *unchanged;
    }
    return p.write(target, v);
}

void DlgObjectAbstract::pshOk() {
    if (!validate()) return;
    // All or nothing: the logbook's values are live, so a write-back that fails part way
    // puts back what it had written, and Cancel then leaves model and logbook as they were.
    struct Written {
        QString property;
        QVariant before;
    };
    QList<Written> written;
    bool failed = false;
    for (const Binding& b : bindings_) {
        const QVariant before = modelValue(b.property);
        bool unchanged = false;
        if (writeModelValue(b.property, getValue(b.property), &unchanged)) {
            if (!unchanged) written.append({b.property, before});
            continue;
        }
        // Never the value: it may be a password.
        VS_TRACE(QStringLiteral("ERROR assigning to ") + b.property);
        failed = true;
        if (QWidget* control = getControl(b.property)) {
            colour(control, brushRed());
            control->setToolTip(pdbTxt(92802));
        }
    }
    if (failed) {
        for (qsizetype i = written.size() - 1; i >= 0; --i) {
            bool unchanged = false;
            writeModelValue(written[i].property, written[i].before, &unchanged);
        }
        setError(true);
        return;
    }
    ok_ = true;
    done(1);
}

void DlgObjectAbstract::pshCancel() { done(0); }

RadioButtonGroup::RadioButtonGroup(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    setLayout(new QVBoxLayout);
}

void RadioButtonGroup::addButton(QAbstractButton* button) {
    group_->addButton(button, static_cast<int>(group_->buttons().size()) + 1);
    layout()->addWidget(button);
}

int RadioButtonGroup::value() const { return std::max(0, group_->checkedId()); }

void RadioButtonGroup::setValue(int value) {
    if (QAbstractButton* b = group_->button(value)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

}  // namespace vs
