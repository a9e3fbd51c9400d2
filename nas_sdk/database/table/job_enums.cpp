/*
 * Gives the stored enumerations their display text and turns stored integers back into values, the
 * opposite direction of storedIndex.
 */
#include "nas_sdk/database/table/job_enums.h"

using namespace Qt::StringLiterals;

QString toString(JobAction value)
{
    return value == JobAction::upload ? u"JobAction.upload"_s : u"JobAction.download"_s;
}

QString toString(JobType value)
{
    return value == JobType::normal ? u"JobType.normal"_s : u"JobType.dcim"_s;
}

QString toString(DuplicateOperation value)
{
    switch (value) {
    case DuplicateOperation::override:
        return u"DuplicateOperation.override"_s;
    case DuplicateOperation::skip:
        return u"DuplicateOperation.skip"_s;
    case DuplicateOperation::none:
        break;
    }
    return u"DuplicateOperation.none"_s;
}

namespace {
// The range test comes before the cast, which would otherwise accept an arbitrary integer. With
// count 3, index 2 decodes, while 3 and -1 give nullopt.
template<typename Enum>
std::optional<Enum> decode(qint64 index, qint64 count)
{
    if (index < 0 || index >= count)
        return std::nullopt;
    return Enum(index);
}
} // namespace

template<>
std::optional<JobAction> fromStoredIndex<JobAction>(qint64 index)
{
    return decode<JobAction>(index, 2);
}

template<>
std::optional<JobType> fromStoredIndex<JobType>(qint64 index)
{
    return decode<JobType>(index, 2);
}

template<>
std::optional<DuplicateOperation> fromStoredIndex<DuplicateOperation>(qint64 index)
{
    // The count must grow with the enumeration, or a newly added last value would be refused on
    // reading.
    return decode<DuplicateOperation>(index, 3);
}
