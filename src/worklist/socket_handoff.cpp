#include "worklist/socket_handoff.h"

#include <dcmtk/dcmnet/dul.h>

namespace {

std::mutex& handoffLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

SocketHandoff::SocketHandoff(DcmNativeSocketType socket) : lock_(handoffLock())
{
    dcmExternalSocketHandle.set(socket);
}

SocketHandoff::~SocketHandoff()
{
    release();
}

void SocketHandoff::release()
{
    if (!lock_.owns_lock())
        return;
    dcmExternalSocketHandle.set(DCMNET_INVALID_SOCKET);
    lock_.unlock();
}

DcmTransportConnection* SocketHandoff::createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer)
{
    // From here on DCMTK closes the connection itself: through the transport made on it, or at
    // once when none could be made.
    taken_ = true;
    DcmTransportConnection* made = DcmTransportLayer::createConnection(openSocket, useSecureLayer);
    release();
    return made;
}
