// Text form "Name(field: value, ...)" and key-value form of the row records,
// both driven by the record's forEachField.
#pragma once

#include "nas_sdk/database/table/job_enums.h"
#include "nas_sdk/database/table/tasklet_status.h"
#include "nas_sdk/struct/json.h"
#include "nas_sdk/struct/user_info.h"

#include <QDateTime>
#include <QStringList>

namespace RecordForms {

// Overloads are picked by the static type of each field, so a field of a new type needs one in
// both sets. A plain int would not compile, since its conversions to qint64, double and bool rank
// alike. The overloads must stay above the templates, where built-in types are looked up.
inline QString text(qint64 value) { return QString::number(value); }
// The default format keeps six significant digits: 0.12345678 shows as 0.123457.
inline QString text(double value) { return QString::number(value); }
inline QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString text(const QString &value) { return value; }
inline QString text(const QDateTime &value) { return value.toString(Qt::ISODate); }
inline QString text(TaskletStatus value) { return toString(value); }
inline QString text(JobAction value) { return toString(value); }
inline QString text(JobType value) { return toString(value); }
inline QString text(DuplicateOperation value) { return toString(value); }
inline QString text(const SdkUserInfo &value) { return value.toString(); }

inline Json json(qint64 value) { return value; }
inline Json json(double value) { return value; }
inline Json json(bool value) { return value; }
inline Json json(const QString &value) { return value.toStdString(); }
// Milliseconds, although job rows store seconds: a stored 1700000000 becomes 1700000000000.
inline Json json(const QDateTime &value) { return value.toMSecsSinceEpoch(); }
// The status code, not the position in the enumeration: complete gives 15, not 7.
inline Json json(TaskletStatus value) { return JobStatusConverter::toSql(value); }
inline Json json(JobAction value) { return storedIndex(value); }
inline Json json(JobType value) { return storedIndex(value); }
inline Json json(DuplicateOperation value) { return storedIndex(value); }
// User information as its stored JSON text.
inline Json json(const SdkUserInfo &value) { return jsonDump(value.toJson()).toStdString(); }

// Strings are neither quoted nor escaped, so the text cannot be parsed back reliably. Parent 4,
// child 9 and level 1 give "JobReferenceData(parent: 4, child: 9, level: 1)".
template<typename Record>
QString toString(const char *name, const Record &record)
{
    QStringList fields;
    record.forEachField([&](const char *field, const auto &value) {
        fields << QString::fromLatin1(field) + QStringLiteral(": ") + text(value);
    });
    return QString::fromLatin1(name) + u'(' + fields.join(QStringLiteral(", ")) + u')';
}

// Keys are the names passed by forEachField, such as userId, not the column names such as user_id.
template<typename Record>
Json toJson(const Record &record)
{
    Json result = Json::object();
    record.forEachField([&](const char *field, const auto &value) { result[field] = json(value); });
    return result;
}

} // namespace RecordForms
