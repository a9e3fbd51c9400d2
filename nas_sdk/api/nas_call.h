#pragma once

// The shape of every device and portal call: one request through this worker's
// shared client, the reply read as an envelope whose data goes through the
// call's reader. A call is one line:
//
//     QCoro::Task<SdkResponse<SdkDiskList>> NasDisk::getDiskList()
//     {
//         return nasCall<SdkDiskList>(NasRequest::get(u"/disk/getDiskList"_s));
//     }
//
// The data reader follows the result type: a map-backed model is built from the
// value, a record with fromJson reads it, a list takes one model per element of
// an array, plain data (QString) is the value's text form. Decoding never
// throws: a reply that is not an envelope becomes a failed one.
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/struct/object.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <type_traits>

template<class T>
struct IsQList : std::false_type
{
};
template<class T>
struct IsQList<QList<T>> : std::true_type
{
};

// The default reader of a call's data.
template<class T>
T readData(const Json &value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return jsonTextForm(value);
    } else if constexpr (IsQList<T>::value) {
        T items;
        if (value.is_array()) {
            for (const Json &element : value)
                items.append(readData<typename T::value_type>(element));
        }
        return items;
    } else if constexpr (requires { T::fromJson(value); }) {
        return T::fromJson(value);
    } else {
        return T(value);
    }
}

// Sends request through the calling worker's shared client and reads the reply.
template<class T, class Reader = T (*)(const Json &)>
QCoro::Task<SdkResponse<T>> nasCall(NasRequest request, Reader reader = &readData<T>)
{
    const NasReply reply = co_await netutil::client().send(std::move(request));
    co_return SdkResponse<T>::decode(reply.body, reader);
}

// "https://" + the portal host + path.
QString portalUrl(const QString &path);

// The "timestamp" of a portal tool request: whole seconds since the epoch.
qint64 toolTimestamp();

// A signed portal tool request: POST of body (which holds its "timestamp") to
// the portal's "/tools/" + name, with the query "sign" computed over the body.
NasRequest signedToolRequest(const QString &name, const Json &body);
