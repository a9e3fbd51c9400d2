/*
 * Turns cloud-drive JSON into typed lists through objectList, passes addresses through
 * webUrlOrEmpty, and maps the task tabs to their texts.
 */
#include "nas_sdk/struct/pan.h"

#include "nas_sdk/struct/enum_text.h"
#include "nas_sdk/struct/model_readers.h"

QString SdkLoginData::loginUrl() const
{
    return webUrlOrEmpty(getString("LoginUrl"));
}

QList<SdkPosterPanList> SdkPosterPanList::getPanList(Json json)
{
    return objectList<SdkPosterPanList>(std::move(json));
}

QString SdkPanFileInfo::presentURL() const
{
    return webUrlOrEmpty(getString("presentURL"));
}

QList<SdkPanListData> SdkPanListData::getFileList(Json json)
{
    return objectList<SdkPanListData>(std::move(json));
}

QList<SdkPanTaskList> SdkPanTaskList::getTaskList(Json json)
{
    return objectList<SdkPanTaskList>(std::move(json));
}

QString CloudTaskAction::taskStatus() const
{
    // m_value indexes this array, so its order must follow CloudTaskAction::Value: completed is 3
    // and gives "Finished".
    static constexpr std::array statuses{u"Active", u"Stopped", u"Failed", u"Finished"};
    return QString::fromUtf16(statuses[m_value]);
}

QString CloudTaskAction::toString() const
{
    // Same order rule as in taskStatus.
    return enumTextForm("CloudTaskAction", std::array{"download", "stop", "failed", "completed"}, m_value);
}
