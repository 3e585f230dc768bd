#pragma once

#include "shell/status.h"
#include "worklist/worklist_item.h"

#include <QString>
#include <atomic>
#include <functional>
#include <vector>

// The modality worklist service on the network, built on DCMTK's service class provider: it
// accepts only Verification (C-ECHO) and Modality Worklist Information Model FIND; any other
// presentation context is refused at the association, and any other request on an accepted one
// is answered with "SOP class not supported" (0122H) or, where it has no response, aborted.
//
// It listens on the address it is given (a TCP socket of its own, so that it can bind where
// DCMTK 3.6 would always take every interface) and hands each connection to DCMTK. One
// association is served at a time; the others wait in the listening queue. A client that sends
// garbage, an oversized association request or nothing at all, or drops the connection half-way,
// ends only its own association. Nothing is kept from one association to the next.
class WorklistServer {
public:
    struct Config {
        QString bindAddress = QStringLiteral("127.0.0.1");
        quint16 port = 0;  // 0: a free port, chosen by the system (see port())
        QString aeTitle;
        bool latin = false;
        int acseTimeoutSeconds = 10;   // waiting for an association request
        int dimseTimeoutSeconds = 30;  // waiting for the next message in an association
    };
    // Gives the items a device's query matches (or the reason it cannot).
    using Source = std::function<Result<std::vector<WorklistItem>>(const WorklistFilter&)>;
    // Receives one line per association.
    using Log = std::function<void(const QString&)>;

    WorklistServer(Config config, Source source, Log log);
    ~WorklistServer();
    WorklistServer(const WorklistServer&) = delete;
    WorklistServer& operator=(const WorklistServer&) = delete;

    // Binds and listens; the reason when the address is not one of this machine's, the port is
    // taken or may not be used.
    Status open();
    quint16 port() const { return port_; }

    // Serves associations until stop becomes true (looked at least twice a second).
    void serve(const std::atomic<bool>& stop);

private:
    void serveConnection(int socket, const QString& peer);

    Config config_;
    Source source_;
    Log log_;
    int listener_ = -1;
    quint16 port_ = 0;
};
