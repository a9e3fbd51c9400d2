// Enumerations stored by their index in the task and job tables.
#pragma once

#include <QString>

#include <optional>

enum class JobAction { upload, download };
enum class JobType { normal, dcim };
// What to do when a job's target exists: replace it, leave it and count the job
// complete, or stop the job with the target-exists error so that the user is asked.
enum class DuplicateOperation { override, skip, none };

QString toString(JobAction value);
QString toString(JobType value);
QString toString(DuplicateOperation value);

inline qint64 storedIndex(JobAction value) { return qint64(value); }
inline qint64 storedIndex(JobType value) { return qint64(value); }
inline qint64 storedIndex(DuplicateOperation value) { return qint64(value); }

// Decoding a stored index; absent when the index is outside the enumeration.
template<typename Enum>
std::optional<Enum> fromStoredIndex(qint64 index);
