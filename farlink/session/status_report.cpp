// The session's status report: a compact JSON object, members sorted by name.
#include "farlink/platform/clock.h"
#include "farlink/session/session_cnt.h"
#include "farlink/transport/congestion.h"
#include "farlink/transport/sender.h"
#include "farlink/util/text_util.h"

#include <json/json.h>

namespace farlink {

// Session fields are read without a lock; the figures of the current route are read under
// m_transportLock further down. The text ends with a newline, so answerInfoPage can send it as a
// complete body and take Content-Length straight from its size.
std::string CSessionCnt::getInfos()
{
    const int64_t now = platform::secondsNow();
    Json::Value report(Json::objectValue);
    report["Status"] = "Running";
    report["ListenPort"] = m_listenPort;
    report["Duration"] = static_cast<Json::UInt>(static_cast<uint32_t>(now - createdAt));
    report["PortalDomain"] = portalHost();
    report["NAS_SN"] = maskSerial(nas_sn);
    report["SambaProxy"] = m_samba ? "Enable" : "Disable";
    Json::Value intranet(Json::objectValue);
    if (isIntraNet) {
        intranet["Status"] = "Enable";
        // TunsvrIP sits at the top level of the report, beside Intranet rather than inside it, and
        // is left out when isIntraNet is false.
        report["TunsvrIP"] = intranetAddress();
    } else {
        intranet["Status"] = "Disable";
    }
    report["Intranet"] = intranet;

    Json::Value tunnel(Json::objectValue);
    {
        // The probe thread replaces the sender and controller under this lock.
        std::lock_guard lock(m_transportLock);
        // One copy serves the whole chain below, so its branches judge the same value even if
        // m_status changes meanwhile.
        const int32_t status = m_status;
        if (status == NoRoute)
            tunnel["Status"] = "None";
        else if (status == TearDown)
            tunnel["Status"] = "Waiting";
        else if (status == Ended)
            tunnel["Status"] = "Quiting";
        else if (status == RouteUp && m_sender && m_congestion) {
            // The shift gives whole units of 1048576 bytes, rounded down: 3500000 bytes sent are
            // reported as 3.
            tunnel["SendMega"] = static_cast<Json::UInt64>(m_figures.bytesSent >> 20);
            tunnel["RecvedMega"] = static_cast<Json::UInt64>(m_figures.bytesReceived >> 20);
            tunnel["SendPacketQueueLen"] = static_cast<Json::UInt>(m_figures.queueLength);
            tunnel["SendBucketByteRate"] = m_figures.bucketRate;
            tunnel["SendRate"] = static_cast<Json::UInt>(m_figures.sendRate);
            tunnel["RecvRate"] = static_cast<Json::UInt>(m_figures.recvRate);
            tunnel["Rtt"] = static_cast<Json::UInt>(m_figures.roundTrip);
            tunnel["Jitter"] = static_cast<Json::Int>(m_figures.jitter);
            tunnel["LoseRate"] = m_figures.loss;
            tunnel["Duration"] = static_cast<Json::UInt>(static_cast<uint32_t>(now - setupTime));
            tunnel["URouteUrl"] = uroute;
            // The score is loaded once. A value other than these three leaves ConnType out while
            // the figures above stay in.
            switch (vtun_type_score.load()) {
            case ScoreRelay: tunnel["ConnType"] = "URoute"; break;
            case ScoreNatDirect: tunnel["ConnType"] = "NAT-Direct"; break;
            case ScoreIntranet: tunnel["ConnType"] = "Intranet"; break;
            default: break;
            }
        }
    }
    // The tunnel value was created as an object, so a status that matches no branch, or a route
    // without sender or controller, prints as {} and not as null.
    report["VTun"] = tunnel;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, report) + "\n";
}

} // namespace farlink
