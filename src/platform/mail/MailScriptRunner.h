#pragma once

#include "core/Expected.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace parlo::platform {

// The value a mail handler answers: nothing, a text, a number or a list of values.
struct MailScriptValue {
    std::variant<std::monostate, QString, qint64, QList<MailScriptValue>> data;

    const QString* text() const { return std::get_if<QString>(&data); }
    const qint64* integer() const { return std::get_if<qint64>(&data); }
    const QList<MailScriptValue>* list() const { return std::get_if<QList<MailScriptValue>>(&data); }

    bool operator==(const MailScriptValue&) const = default;
};

// Why a handler call failed.
struct MailScriptError {
    bool scriptNotMade = false; // the script could not be prepared at all
    std::optional<qint64> number; // the error number, when the system gave one
    std::optional<QString> message; // the error message, when the system gave one

    bool operator==(const MailScriptError&) const = default;
};

// The scriptable mail application: whether it runs, and calls of named handlers of a
// fixed script with a list of text arguments. Arguments are always handed over as
// values, never spliced into the script's text.
//
// Contract: `isMailRunning` on any thread; `callHandler` blocks its caller until the
// mail application answers and runs on one serial worker thread at a time.
class MailScriptRunner {
public:
    virtual ~MailScriptRunner() = default;

    virtual bool isMailRunning() const = 0;
    virtual core::Expected<MailScriptValue, MailScriptError> callHandler(const QString& source, const QString& handler,
                                                                       const QStringList& parameters)
        = 0;
};

} // namespace parlo::platform
