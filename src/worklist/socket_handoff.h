#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dcmlayer.h>

#include <mutex>

// Hands one accepted connection to DCMTK. DCMTK takes an already accepted connection only through
// a single process-wide setting, read when a network is set up and again when an association's
// transport is made; with several associations starting in their own threads, two of them could
// read each other's connection. A handoff holds one lock from setting it until DCMTK has made the
// transport on it (this layer is the network's transport layer, so it sees that moment) or has
// failed before, and clears the setting then. What follows (reading the association request,
// perhaps slowly) runs without the lock.
class SocketHandoff : public DcmTransportLayer {
public:
    explicit SocketHandoff(DcmNativeSocketType socket);
    ~SocketHandoff() override;
    SocketHandoff(const SocketHandoff&) = delete;
    SocketHandoff& operator=(const SocketHandoff&) = delete;

    DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

    // Clears the setting and lets the next handoff go on; the second call does nothing.
    void release();
    // Whether DCMTK reached the point of making its transport on the connection, and so closes it
    // itself; otherwise the connection is still the caller's to close.
    bool taken() const { return taken_; }

private:
    bool taken_ = false;
    std::unique_lock<std::mutex> lock_;
};
