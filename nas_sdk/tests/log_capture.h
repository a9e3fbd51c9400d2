// The calling thread's log lines, captured in a folder of the test's own.
#pragma once

#include "nas_sdk/log/log_io.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

// Makes the calling thread log into a folder of its own, with timers on the
// clock current now, until text() is asked for or the object goes; then the
// thread gets its usual logger back.
class CapturedLog
{
public:
    CapturedLog() { LogImpl::install(LogImpl::Location{m_documents.path(), QStringLiteral("captured"), false}); }
    ~CapturedLog() { end(); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // What "latest.log" holds now, before any batch still waiting.
    QByteArray fileNow() const
    {
        QFile file(folder() + QStringLiteral("/latest.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file line, once the capture has ended (its logger gone, all it held written).
    QString text()
    {
        end();
        QString lines;
        for (QDirIterator files(folder(), QDir::Files); files.hasNext();) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                lines += QString::fromUtf8(file.readAll());
        }
        return lines;
    }

    QString folder() const { return LogImpl::logRoot(m_documents.path()) + QStringLiteral("/captured"); }

private:
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        LogImpl::install(LogImpl::Location::forCurrentThread());
    }

    QTemporaryDir m_documents;
    bool m_ended = false;
};
