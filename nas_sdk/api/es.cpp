/*
 * Runs a text search on the device's index: the parameters are logged, then sent as one GET.
 */
#include "nas_sdk/api/es.h"

#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/file_types.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QCoro::Task<SdkResponse<SdkTotalList<SdkSearchFileItem>>> NasES::file(QString q, qint64 page)
{
    // Only page and q vary. The page size is fixed at 50, so a caller reaches further hits by
    // changing page alone.
    const QueryList query{{u"format"_s, u""_s},   {u"page"_s, QString::number(page)},
                          {u"size"_s, u"50"_s},   {u"dir"_s, u"/"_s},
                          {u"expand"_s, u"1"_s},  {u"ftype"_s, ESFileType(ESFileType::all).toString()},
                          {u"ext"_s, u""_s},      {u"sort"_s, u""_s},
                          {u"order"_s, u"desc"_s}, {u"merge"_s, u"1"_s},
                          {u"q"_s, q}};
    QStringList members;
    // Reads back the finished query, so the log shows the same values that are sent.
    for (const auto &[key, value] : query.items())
        members.append(key + u": "_s + value);
    Log::i(u"search param :{"_s + members.join(u", "_s) + u'}');
    return nasCall<SdkTotalList<SdkSearchFileItem>>(NasRequest::get(u"/es/file"_s, query));
}
