// Why a transfer stopped. The task store keeps the kind's name in a job's or
// backup row's err_msg; the empty text means no failure.
#pragma once

#include <QString>

class TaskError
{
public:
    enum Kind {
        unknown,
        sourceAccessError,
        sourceNotExists,
        serverError,
        networkError,
        diskNoSpaceError,
        fileNameTooLongError,
        targetExists,
        taskCancel,
        networkDisconnect,
        needLogin,
        none,
    };

    constexpr TaskError(Kind kind = none) : m_kind(kind) {}
    constexpr operator Kind() const { return m_kind; }

    // The kind whose name equals the text exactly; any other text, the empty one included, gives none.
    static TaskError from(const QString &text);
    // The kind's name alone, e.g. "targetExists": the text stored in err_msg.
    QString toString() const;

private:
    Kind m_kind;
};
