#pragma once

// The enumerations of the device file models.
#include <QString>
#include <QStringView>

// Media kind of an entry. The viewer opens only pic and video.
class FileTypes
{
public:
    enum Value { pic, video, unknown };

    constexpr FileTypes(Value value = unknown) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "PIC" gives pic, "VIDEO" gives video (exact, case-sensitive), anything else unknown.
    static FileTypes from(QStringView text);
    QString toString() const; // "FileTypes.pic"

private:
    Value m_value;
};

// File kind filter of the search call; it has one value, whose text form is its carried text.
class ESFileType
{
public:
    enum Value { all };

    constexpr ESFileType(Value value = all) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString text() const { return QStringLiteral("ALL"); }
    QString toString() const { return text(); }

private:
    Value m_value;
};

// The user's answer when targets of a copy or move already exist; its carried
// text is sent as "duplication_op".
class FileOperation
{
public:
    enum Value { duplicate, override, skip };

    constexpr FileOperation(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString text() const;     // "DUPLICATE", "OVERRIDE", "SKIP"
    QString toString() const; // "FileOperation.duplicate"

private:
    Value m_value;
};

// Which device file operation the file browser follows.
class FileOptType
{
public:
    enum Value { moving, copying, deleted };

    constexpr FileOptType(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString toString() const; // "FileOptType.moving"

private:
    Value m_value;
};

// State of a device task, from its "action" text.
class FormatStatus
{
public:
    enum Value {
        verifying,
        formatting,
        finished,
        downloading,
        upgrading,
        rebooting,
        buildDNES,
        reStartWaiting,
        copying,
        moving,
        unknown,
    };

    constexpr FormatStatus(Value value = unknown) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The whole text compared case-sensitively; "Reloading" also gives rebooting.
    static FormatStatus from(QStringView text);
    QString toString() const; // "FormatStatus.finished"

private:
    Value m_value;
};
