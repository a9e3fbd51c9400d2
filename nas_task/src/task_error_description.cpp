/*
 * Turns a transfer error into display text with one switch over its kind. Most texts are read from
 * the task strings at the time of the call, so a text that is kept must be fetched again after a
 * language change.
 */
#include "nas_task/src/task_error_description.h"

#include "nas_core/utils/error_code.h"
#include "nas_sdk/util/nas_error.h"
#include "nas_task/src/i18n/strings.h"

QString description(TaskError error)
{
    const auto &task = nas_task::i18n::t().task();
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // without a case.
    switch (TaskError::Kind(error)) {
    case TaskError::unknown:
        return task.unknownError();
    case TaskError::sourceAccessError:
        return QStringLiteral("无访问权限");
    case TaskError::sourceNotExists:
        return task.sourceFileDoesNotExist();
    case TaskError::serverError:
        return task.serverError();
    case TaskError::networkError:
        return task.networkError();
    case TaskError::diskNoSpaceError:
        return task.diskSpaceInsufficient();
    case TaskError::fileNameTooLongError:
        return QStringLiteral("文件名过长");
    case TaskError::targetExists:
        return task.resourceAlreadyExists();
    case TaskError::networkDisconnect:
        return task.networkDisconnect();
    case TaskError::needLogin:
        // A session the device refused while signed in: the pages' own text for it.
        return nas_core::ErrorExtension::getErrorCode(NasError(NasError::needLogin).code());
    case TaskError::taskCancel:
    case TaskError::none:
        break;
    }
    // Callers get a null string here, which also compares equal to an empty one.
    return QString();
}
