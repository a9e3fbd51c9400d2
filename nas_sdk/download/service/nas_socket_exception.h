#pragma once

// How an upload connection ended. Each is published once on the connection's
// outcome signal, and fails the file being written at that moment.
#include <QList>
#include <QString>

#include <exception>
#include <string>

class NasSocketException : public std::exception
{
public:
    explicit NasSocketException(QString text) : m_text(std::move(text)), m_what(m_text.toStdString()) {}
    const char *what() const noexcept override { return m_what.c_str(); }
    const QString &toString() const { return m_text; }

private:
    QString m_text;
    std::string m_what;
};

// The device closed the socket.
class NasSocketDone : public NasSocketException
{
public:
    NasSocketDone() : NasSocketException(QStringLiteral("NasSocketDone")) {}
};

// The socket reported an error. C++ errors carry no stack trace; the text is the error's.
class NasSocketError : public NasSocketException
{
public:
    explicit NasSocketError(QString error) : NasSocketException(std::move(error)) {}
};

// A reply line had status false.
class NasSocketResponseError : public NasSocketException
{
public:
    NasSocketResponseError() : NasSocketException(QStringLiteral("NasSocketResponseError")) {}
};

// The device answered the request with an HTTP error status instead of taking the files.
class NasSocketHttpError : public NasSocketException
{
public:
    explicit NasSocketHttpError(int status)
        : NasSocketException(QStringLiteral("NasSocketHttpError ") + QString::number(status)), m_status(status)
    {
    }
    int status() const { return m_status; }

private:
    int m_status;
};

// The reply carried "end"; ids are the jobs confirmed in that same chunk.
class NasSocketResponseEnd : public NasSocketException
{
public:
    explicit NasSocketResponseEnd(QList<qint64> ids)
        : NasSocketException(QStringLiteral("NasSocketResponseEnd")), m_ids(std::move(ids))
    {
    }
    const QList<qint64> &ids() const { return m_ids; }

private:
    QList<qint64> m_ids;
};

// Nothing was received for more than 30 seconds.
class NasSocketResponseTimeout : public NasSocketException
{
public:
    NasSocketResponseTimeout() : NasSocketException(QStringLiteral("NasSocketResponseTimeout")) {}
};
