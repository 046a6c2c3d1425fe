/*
 * Captures one logging category by installing a static Qt message handler that routes to whichever
 * capture is active. It keeps that category's lines under a mutex and passes every other line to
 * the handler installed before. The constructor installs and the destructor restores, so captures
 * must not overlap.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <mutex>

namespace parlo::test {

// Collects the lines logged under one category while it exists, from any thread; lines
// of other categories go on as before. With `debug` the category's debug lines are
// turned on meanwhile. One capture at a time.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString text;
    };

    explicit LogCapture(QByteArray category, bool debug = false)
        : category_(std::move(category))
        , debug_(debug)
    {
        active() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
        if (debug_)
            QLoggingCategory::setFilterRules(QString::fromLatin1(category_) + QStringLiteral(".debug=true"));
    }
    ~LogCapture()
    {
        // Clearing the filter rules resets every rule set through setFilterRules, not only this
        // category's debug rule.
        if (debug_)
            QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    QStringList texts(QtMsgType type) const
    {
        QStringList found;
        // The lines are copied under the lock and filtered outside it.
        for (const Line& line : lines()) {
            if (line.type == type)
                found.append(line.text);
        }
        return found;
    }

private:
    static LogCapture*& active()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* capture = active();
        if (!capture)
            return;
        // Compared by name; a message without a category in its context is never captured and goes
        // on to the previous handler.
        if (context.category && capture->category_ == context.category) {
            std::lock_guard lock(capture->mutex_);
            capture->lines_.append({type, text});
            return;
        }
        // With no previous handler recorded, lines of other categories are dropped.
        if (capture->previous_)
            capture->previous_(type, context, text);
    }

    QByteArray category_;
    bool debug_;
    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    QList<Line> lines_;
};

} // namespace parlo::test
