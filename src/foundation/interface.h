#pragma once
// The interface-and-implementor pattern: a subclass declares the operations of an interface
// and forwards each to an implementor object after asking whether the implementor has it.
// The base holds the implementor, creates it from a class name when asked (and then owns and
// releases it), and writes a trace line for every missing implementor or operation. It
// forwards nothing by itself.
//
// The implementor is a QObject: its methods are public invokable methods or slots, its
// readers and writers Qt properties; names compare without regard to letter case. Each
// operation of a subclass opens a scope named "CLASS:OPERATION", which is how the checks
// know the operation asking:
//
//   bool LoggerInterface::open(const QString& file) {
//       VS_SCOPE("LOGGERINTERFACE:OPEN");
//       if (!isMethodImplemented()) return false;
//       bool ok = false;
//       QMetaObject::invokeMethod(implementor(), "open", Q_RETURN_ARG(bool, ok),
//                                 Q_ARG(QString, file));
//       return ok;
//   }
//
// User-interface thread only.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace vs {

// Classes an interface may create by name: a QObject class with a constructor marked
// Q_INVOKABLE that takes no arguments. The name is the class name without namespace.
void registerImplementorClass(const QMetaObject& meta);

class Interface {
public:
    // INIT: an implementor object (kept, not owned), a class name (symbol or text: created
    // and owned), or anything else (no implementor).
    explicit Interface(const QVariant& implementor = QVariant());
    explicit Interface(QObject* implementor);
    // AXIT: releases an owned implementor.
    virtual ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // The interface's class name as the trace lines give it.
    virtual QString className() const { return QStringLiteral("INTERFACE"); }

    QObject* implementor() const { return oImplementor_; }
    // Releases the current implementor first; then as the constructor takes it.
    void setImplementor(const QVariant& implementor);
    void setImplementor(QObject* implementor);
    // The implementor's class name (without namespace); empty without implementor.
    QString implementorClass() const;
    bool ownsImplementor() const { return lOwnImplementor_; }

    // TRUE when the implementor has a method (reader, writer) named like the operation of
    // the subclass that is running now; else FALSE and a trace line.
    bool isMethodImplemented() const;
    bool isAccessImplemented() const;
    bool isAssignImplemented() const;

    // An operation the interface does not declare was called on it: the trace line only.
    void noMethod(const QString& operation) const;

    // Releases an owned implementor (its destroy() method first, when it has one).
    void destroy();

    // The method name of a procedure name: after its first ":" and before the next one; a
    // name without ":" whole.
    static QString getMethodName(const QString& procName);

protected:
    // TRUE when an implementor is present; else a trace line and FALSE.
    bool isImplementor() const;
    void destroyImplementor();

private:
    enum class Test { Method, Access, Assign };
    bool isImplemented(Test test) const;
    void take(const QVariant& implementor);

    QPointer<QObject> oImplementor_;
    bool lOwnImplementor_ = false;
};

}  // namespace vs
