/*
 * Reads a user row, whose last column holds the account information as JSON text, and builds the
 * account key. Unusable JSON ends the read with an exception, so the caller gets no half-filled
 * user.
 */
#include "nas_sdk/database/table/user_table.h"

#include "nas_sdk/database/table/record_forms.h"
#include "nas_sdk/database/table/stored_value_error.h"

UserData UserData::read(const SqliteRow &row, int first)
{
    UserData user;
    user.id = row.int64(first);
    user.uniqNasSnUnameCreateTime = row.text(first + 1);
    user.current = row.int64(first + 2) != 0;
    user.config = row.int64(first + 3);
    const std::string stored = row.utf8(first + 4);
    const std::optional<Json> info = parseJson(QByteArrayView(stored.data(), qsizetype(stored.size())));
    // Parsing alone is not enough: a stored [] is valid JSON but is refused too.
    if (!info || !info->is_object())
        throw StoredValueError("stored user information of user row " + std::to_string(user.id)
                               + " is not a JSON object");
    user.userInfo = SdkUserInfo::fromJson(*info);
    return user;
}

QString UserData::toString() const
{
    return RecordForms::toString("UserData", *this);
}

Json UserData::toJson() const
{
    return RecordForms::toJson(*this);
}

QString userAccountKey(const SdkUserInfo &info)
{
    const QString separator = QStringLiteral("*/*");
    return info.nasSN + separator + info.uname + separator + info.createTime;
}
