/*
 * Maps error kinds to their stored names and back by searching one table, which keeps both
 * directions in step.
 */
#include "nas_sdk/download/task/task_error.h"

#include <array>
#include <utility>

namespace {

// These texts are stored with jobs: after a rename, rows holding the old text would read back as
// none.
constexpr std::array<std::pair<TaskError::Kind, const char16_t *>, 12> names = {{
    {TaskError::unknown, u"unknown"},
    {TaskError::sourceAccessError, u"sourceAccessError"},
    {TaskError::sourceNotExists, u"sourceNotExists"},
    {TaskError::serverError, u"serverError"},
    {TaskError::networkError, u"networkError"},
    {TaskError::diskNoSpaceError, u"diskNoSpaceError"},
    {TaskError::fileNameTooLongError, u"fileNameTooLongError"},
    {TaskError::targetExists, u"targetExists"},
    {TaskError::taskCancel, u"taskCancel"},
    {TaskError::networkDisconnect, u"networkDisconnect"},
    {TaskError::needLogin, u"needLogin"},
    {TaskError::none, u"none"},
}};

} // namespace

QString TaskError::toString() const
{
    for (const auto &[kind, name] : names) {
        if (kind == m_kind)
            return QString::fromUtf16(name);
    }
    return QString();
}

TaskError TaskError::from(const QString &text)
{
    for (const auto &[kind, name] : names) {
        // The comparison is case-sensitive: "targetExists" gives targetExists, while
        // "TargetExists" matches no row and ends as none.
        if (kind != none && text == QStringView(name))
            return kind;
    }
    return none;
}
