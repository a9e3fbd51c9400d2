/*
 * Wraps each array element in a model, so list positions match the reply's.
 */
#include "nas_sdk/struct/samba_detail.h"

QList<SdkSambaDetail> SdkSambaDetail::getSambaList(const Json &data)
{
    QList<SdkSambaDetail> details;
    if (data.is_array()) {
        for (const Json &detail : data)
            details.append(SdkSambaDetail(detail));
    }
    return details;
}
