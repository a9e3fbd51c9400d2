#pragma once
// The client's tunnel session: the web and Samba listeners, the choice of
// how each accepted connection reaches the device, the select sets of the
// session loop, and the transport of the current route.
#include "farlink/config/global_info.h"
#include "farlink/transport/session_base.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace farlink {

class CBaseConnection;
class CProbeThd;
class CTcpProxyListen;
class CUdpRecvConn;
class CVConnection;

class CSessionCnt : public CBaseSession
{
public:
    // Route scores of vtun_type_score.
    enum Score : int32_t { ScoreNone = 0, ScoreRelay = 5, ScoreNatDirect = 10, ScoreIntranet = 15 };
    static constexpr int32_t kWorkBufferSize = 192000;
    // Sockets each select set watches at most; connections beyond it are refused.
    static constexpr size_t kSelectSetLimit = 1024;

    explicit CSessionCnt(std::string iniPath);
    // Stops the loop and the probe thread, then frees everything in order.
    ~CSessionCnt() override;

    // The set-up; the web listener's port, or -1 to -4.
    int32_t init(const char *json);
    bool onStart() override;
    void run() override;
    void addSelectFd(int socket) override;
    void removeSelectFd(int socket) override;
    void updateDeviceAddresses(const uint8_t *record) override;
    std::string getInfos() override;
    int32_t onAccept(CTcpProxyListen *listener, int socket);

    // Puts the chosen route's transport in place (probe thread, status 0 only).
    void installUdpRoute(RouteCandidate candidate, int32_t score);
    // Copies what the status report shows of the route (session thread).
    void publishRouteFigures(uint32_t tick);

    // Texts the probe thread replaces while the loop reads them.
    std::string portalHost() const;
    void setPortalHost(const std::string &host);
    std::string intranetAddress() const;
    void setIntranetAddress(const std::string &address);
    std::string deviceEth0() const;
    std::string deviceWlan0() const;
    void setDeviceAddresses(const std::string &eth0, const std::string &wlan0);

    CGlobalInfoCnt *global() const { return m_globalCnt.get(); }
    CProbeThd *probeThread() const { return pProbeThd.get(); }
    int32_t listenPort() const { return m_listenPort; }
    bool sambaEnabled() const { return m_samba != 0; }
    size_t liveConnections() const;

    std::string nas_sn;
    std::string uroute;
    int32_t portalPort = 80;
    std::atomic<uint32_t> svr_eth0_ip_big{0xFFFFFFFFu};
    std::atomic<uint32_t> svr_wlan0_ip_big{0xFFFFFFFFu};
    std::atomic<uint8_t> isIntraNet{0};
    std::atomic<int64_t> intranetTime{0};
    std::atomic<int64_t> setupTime{0};
    std::atomic<int32_t> vtun_type_score{ScoreNone};

private:
    friend class SessionLoop;
    bool addToSet(std::vector<int> &set, int socket);
    void removeFromSet(std::vector<int> &set, int socket);
    void addConnection(std::unique_ptr<CBaseConnection> connection, int readSocket, int writeSocket);
    // Port 88 for the two built-in portal addresses, else 80.
    static uint16_t portalWebPort(const std::string &address);

    std::string m_iniPath;
    std::unique_ptr<CGlobalInfoCnt> m_globalCnt;
    mutable std::mutex m_textLock;
    std::string m_portalHost;
    std::string m_intranetAddress;
    std::string m_eth0;
    std::string m_wlan0;
    int32_t m_listenPort = 0;
    uint8_t m_samba = 0;
    std::vector<int> m_readSet;
    std::vector<int> m_writeSet;
    int m_highestSocket = 0;
    std::unique_ptr<CTcpProxyListen> m_webListen;
    std::unique_ptr<CTcpProxyListen> pSambaListen;
    std::vector<uint8_t> m_workBuffer;
    std::vector<std::unique_ptr<CBaseConnection>> m_live;
    std::vector<std::unique_ptr<CBaseConnection>> m_closing;
    std::unique_ptr<CUdpRecvConn> m_udpConn;
    // The route's figures as the session loop last copied them; the status
    // report reads these rather than the transport, which only the loop may touch.
    struct RouteFigures
    {
        uint64_t bytesSent = 0;
        uint64_t bytesReceived = 0;
        uint32_t queueLength = 0;
        int32_t bucketRate = 0;
        uint32_t sendRate = 0;
        uint32_t recvRate = 0;
        uint32_t roundTrip = 0;
        uint32_t jitter = 0;
        double loss = 0.0;
    };
    RouteFigures m_figures;
    uint32_t m_figuresTick = 0;
    // Taken while the route's transport is replaced and while its figures are copied or read.
    mutable std::mutex m_transportLock;
    std::unique_ptr<CProbeThd> pProbeThd;
};

} // namespace farlink
