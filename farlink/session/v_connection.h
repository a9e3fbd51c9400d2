#pragma once
// A local connection carried over one tunnel channel. A first request for
// "GET /farlink " is answered locally with the status report.
#include "farlink/session/base_connection.h"
#include "farlink/transport/tunnel_channel.h"

namespace farlink {

class CVConnection : public CBaseConnection, public TunnelChannel
{
public:
    // `readBuffer` is the session's work buffer, shared by all its tunnelled connections.
    CVConnection(CBaseSession &session, uint8_t *readBuffer, int32_t readBufferSize);

    int32_t kind() const override { return KindVConnection; }

    // Takes the accepted socket, a channel number, and sends the open chunk.
    bool initByTcp(int acceptedSocket, const std::string &destination);
    // Reads the local socket into data chunks, or answers the info page.
    int32_t tcpReceive();
    void tcpSend(TunPacket *chunk) override;
    // A reset, so that the local client cannot take the cut stream for a whole one.
    void onStreamFailed() override;
    bool hasDataSendToTcp() const;
    void markLocalWritable() { localWritable = 1; }

    const std::string &destination() const { return m_destination; }

private:
    void answerInfoPage();

    uint8_t *m_readBuffer;
    int32_t m_readBufferSize;
    std::string m_destination;
};

} // namespace farlink
