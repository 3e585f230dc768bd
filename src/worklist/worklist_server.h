#pragma once

#include "shell/status.h"
#include "worklist/worklist_item.h"

#include <QString>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <vector>

// The modality worklist service on the network, built on DCMTK's service class provider: it
// accepts only Verification (C-ECHO) and Modality Worklist Information Model FIND; any other
// presentation context is refused at the association, and any other request on an accepted one
// is answered with "SOP class not supported" (0122H) or, where it has no response, aborted.
//
// It listens on the address it is given (a TCP socket of its own, so that it can bind where
// DCMTK 3.6 would always take every interface) and serves each connection in a thread of its
// own, up to maxAssociations at once: a connection beyond them is closed at once rather than
// left waiting behind the others. Each association has a whole deadline from its connection,
// however slowly the client sends, besides DCMTK's timeouts for each wait; at the deadline its
// connection is shut down and the association ends. A client that sends garbage, an oversized
// association request or nothing at all, or drops the connection half-way, ends only its own
// association. Nothing is kept from one association to the next.
class WorklistServer {
public:
    struct Config {
        QString bindAddress = QStringLiteral("127.0.0.1");
        quint16 port = 0;  // 0: a free port, chosen by the system (see port())
        QString aeTitle;
        bool latin = false;
        int acseTimeoutSeconds = 10;   // waiting for an association request
        int dimseTimeoutSeconds = 30;  // waiting for the next message in an association
        int associationSeconds = 30;   // the whole of one association, from its connection
        int maxAssociations = 10;      // served at once
    };
    // Gives the items a device's query matches (or the reason it cannot).
    using Source = std::function<Result<std::vector<WorklistItem>>(const WorklistFilter&)>;
    // Makes the source of one association. It is called in the association's own thread, and the
    // source is let go there when the association ends, so what it holds (a database connection,
    // which may be used only in the thread that opened it) lives and dies in that thread.
    using SourceMaker = std::function<Source()>;
    // Receives one line per association (and per connection refused), always in the thread that
    // runs serve().
    using Log = std::function<void(const QString&)>;

    WorklistServer(Config config, SourceMaker makeSource, Log log);
    ~WorklistServer();
    WorklistServer(const WorklistServer&) = delete;
    WorklistServer& operator=(const WorklistServer&) = delete;

    // Binds and listens; the reason when the address is not one of this machine's, the port is
    // taken or may not be used.
    Status open();
    quint16 port() const { return port_; }

    // Serves associations until stop becomes true (looked at least twice a second). The
    // associations still open then are cut off and waited for, and their lines logged, before it
    // returns.
    void serve(const std::atomic<bool>& stop);

private:
    struct Worker;
    void start(int connection, const QString& peer, std::list<std::unique_ptr<Worker>>& workers);
    void serveConnection(int socket, const QString& peer, Worker& worker);
    // Joins the workers whose association ended (every worker when all is true) and logs them.
    void reap(std::list<std::unique_ptr<Worker>>& workers, bool all);
    // Shuts down the connections of the associations past their deadline (every one when all is
    // true); gives the milliseconds until the next deadline.
    int cutOff(std::list<std::unique_ptr<Worker>>& workers, bool all);
    void refuse(int connection, const QString& peer, const QString& reason);

    Config config_;
    SourceMaker makeSource_;
    Log log_;
    int listener_ = -1;
    int wake_ = -1;  // an event a worker signals when its association ended
    quint16 port_ = 0;
};
