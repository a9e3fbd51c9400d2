/*
 * Reads the state of device tasks and cancels them. getTempTaskDetail goes through loggedCall,
 * which repeats nasCall's steps with a log entry between sending and decoding; the other calls use
 * nasCall directly.
 */
#include "nas_sdk/api/task.h"

#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/log/log.h"

using namespace Qt::StringLiterals;

namespace {

// The reply logged as it came, then read.
QCoro::Task<SdkResponse<SdkFormattingInfo>> loggedCall(NasRequest request)
{
    const NasReply reply = co_await netutil::client().send(std::move(request));
    // Logging before decoding means that a reply which is not a valid envelope still shows up in
    // the log.
    Log::i(QString::fromUtf8(reply.body));
    // Passes the same reader that nasCall uses by default, so logging does not change the result.
    co_return SdkResponse<SdkFormattingInfo>::decode(reply.body, &readData<SdkFormattingInfo>);
}

} // namespace

QCoro::Task<SdkResponse<SdkFormattingInfo>> NasTask::getTempTaskDetail(QString task)
{
    return loggedCall(NasRequest::get(u"/task/getTempTaskDetail"_s, {{u"task"_s, task}}));
}

QCoro::Task<SdkResponse<QList<SdkFormattingInfo>>> NasTask::getOperationTaskList()
{
    return nasCall<QList<SdkFormattingInfo>>(NasRequest::get(u"/task/getOperationTaskList"_s),
                                             SdkFormattingInfo::getOperationTaskList);
}

QCoro::Task<SdkResponse<QString>> NasTask::cancelTask(QString task)
{
    // The task is named by the same query parameter as in getTempTaskDetail.
    return nasCall<QString>(NasRequest::get(u"/task/cancelTempTask"_s, {{u"task"_s, task}}));
}
