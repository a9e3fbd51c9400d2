/*
 * Builds the path list, text form and model list of background file tasks; path elements that are
 * not text still become text.
 */
#include "nas_sdk/struct/file_task.h"

#include "nas_sdk/struct/model_readers.h"

QStringList SdkFormattingInfo::pathL() const
{
    QStringList paths;
    for (const Json &element : getList("pathL_sub"))
        paths.append(jsonTextForm(element));
    return paths;
}

QString SdkFormattingInfo::toString() const
{
    // One arg call with all values substitutes in a single pass, so a "%3" inside msg stays as it
    // is.
    return QStringLiteral("status:%1, taskId:%2, progress:%3, msg:%4, finished:%5, total_num:%6, byteRateKilo:%7, "
                          "finish_num:%8")
        .arg(payloadTextForm(getBool("status")), taskId(), QString::number(getInt("progress")), msg(),
             QString::number(finished()), QString::number(getInt("total_num")),
             jsonTextForm(Json(realOrZero(*this, "byteRateKilo"))), QString::number(getInt("finish_num")));
}

QList<SdkFormattingInfo> SdkFormattingInfo::getOperationTaskList(Json json)
{
    return objectList<SdkFormattingInfo>(std::move(json));
}
