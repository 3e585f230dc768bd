#include "worklist/worklist_server.h"

#include "worklist/socket_handoff.h"
#include "worklist/worklist_association.h"

#include <dcmtk/dcmdata/dcobject.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/oflog/oflog.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

QString peerAddress(const sockaddr_storage& peer, socklen_t length)
{
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return QStringLiteral("?");
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(host), QString::fromLatin1(port));
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

using Clock = std::chrono::steady_clock;

}  // namespace

// One association in its thread. The thread that runs serve() owns the record: it reads done,
// then joins; it alone sets cut and shuts the connection down through watch, a descriptor of
// its own for the connection, so the association's descriptor (which DCMTK closes) is never
// touched after DCMTK let it go.
struct WorklistServer::Worker {
    std::thread thread;
    int watch = -1;
    Clock::time_point deadline;
    std::atomic<int> cut{0};  // 1 at its deadline, 2 when the service stopped
    std::atomic<bool> done{false};
    QString line;  // the association's log line, written before done
};

WorklistServer::WorklistServer(Config config, SourceMaker makeSource, Log log)
    : config_(std::move(config)), makeSource_(std::move(makeSource)), log_(std::move(log))
{
    // DCMTK's own log would write several lines per association; the service writes one.
    OFLog::configure(OFLogger::FATAL_LOG_LEVEL);
    // Set once here, not by each association: DCMTK keeps them process-wide. Devices are named by
    // their address (no name look-up to wait on), and data sets are read as they came.
    dcmDisableGethostbyaddr.set(OFTrue);
    dcmEnableAutomaticInputDataCorrection.set(OFFalse);
}

WorklistServer::~WorklistServer()
{
    if (listener_ >= 0)
        ::close(listener_);
    if (wake_ >= 0)
        ::close(wake_);
}

Status WorklistServer::open()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const QByteArray host = config_.bindAddress.toUtf8();
    const QByteArray service = QByteArray::number(config_.port);
    if (const int e = getaddrinfo(host.constData(), service.constData(), &hints, &found); e != 0 || !found)
        return Status::failure(QStringLiteral("cannot listen on %1: %2")
                                   .arg(config_.bindAddress, QString::fromLocal8Bit(gai_strerror(e))));
    Status result = Status::failure(QStringLiteral("cannot listen on %1").arg(config_.bindAddress));
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        const int on = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(s, a->ai_addr, a->ai_addrlen) != 0 || ::listen(s, 64) != 0) {
            result = Status::failure(QStringLiteral("cannot listen on %1 port %2: %3")
                                         .arg(config_.bindAddress)
                                         .arg(config_.port)
                                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
            ::close(s);
            continue;
        }
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        listener_ = s;
        result = Status::success();
        break;
    }
    freeaddrinfo(found);
    if (result && wake_ < 0) {
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0)
            return Status::failure(QStringLiteral("cannot serve: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return result;
}

void WorklistServer::serve(const std::atomic<bool>& stop)
{
    std::list<std::unique_ptr<Worker>> workers;
    while (!stop.load() && listener_ >= 0) {
        reap(workers, false);
        const int untilDeadline = cutOff(workers, false);
        pollfd waiting[] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(waiting, 2, std::min(500, untilDeadline)) <= 0)
            continue;  // nothing yet, or a signal: look at stop and the deadlines again
        if (waiting[1].revents & POLLIN) {
            eventfd_t ended = 0;
            eventfd_read(wake_, &ended);
        }
        if (!(waiting[0].revents & POLLIN))
            continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int connection = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (connection < 0) {
            // Out of descriptors or the like: wait a little rather than spin.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
                ::poll(nullptr, 0, 100);
            continue;
        }
        reap(workers, false);  // make room for it when an association has just ended
        start(connection, peerAddress(peer, length), workers);
    }
    // Stopping: the associations still open are cut off and waited for.
    cutOff(workers, true);
    reap(workers, true);
}

void WorklistServer::refuse(int connection, const QString& peer, const QString& reason)
{
    ::close(connection);
    if (log_)
        log_(QStringLiteral("association: peer=%1 calling=- called=- echo=0 find=0 items=0 end=refused: %2")
                 .arg(peer, reason));
}

void WorklistServer::start(int connection, const QString& peer, std::list<std::unique_ptr<Worker>>& workers)
{
    if (int(workers.size()) >= std::max(1, config_.maxAssociations))
        return refuse(connection, peer, QStringLiteral("%1 associations open already").arg(workers.size()));
    auto worker = std::make_unique<Worker>();
    worker->watch = ::fcntl(connection, F_DUPFD_CLOEXEC, 0);
    if (worker->watch < 0)
        return refuse(connection, peer, QString::fromLocal8Bit(std::strerror(errno)));
    worker->deadline = Clock::now() + std::chrono::seconds(std::max(1, config_.associationSeconds));
    // The stop signals go to the thread that serves, whose wait they end; an association's thread
    // never sees them (they would break its waits off half-way).
    sigset_t stopSignals, before;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
    Worker& w = *worker;
    try {
        w.thread = std::thread([this, connection, peer, &w] { serveConnection(connection, peer, w); });
    } catch (const std::system_error& e) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ::close(worker->watch);
        return refuse(connection, peer, QString::fromLocal8Bit(e.what()));
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    workers.push_back(std::move(worker));
}

int WorklistServer::cutOff(std::list<std::unique_ptr<Worker>>& workers, bool all)
{
    const Clock::time_point now = Clock::now();
    Clock::duration next = std::chrono::hours(1);
    for (const auto& w : workers) {
        if (w->cut.load() != 0)
            continue;
        if (all || now >= w->deadline) {
            w->cut.store(now >= w->deadline ? 1 : 2);
            // Every wait of DCMTK's on the connection ends at once: reads see the end, writes fail.
            ::shutdown(w->watch, SHUT_RDWR);
        } else {
            next = std::min(next, w->deadline - now);
        }
    }
    return int(std::chrono::ceil<std::chrono::milliseconds>(next).count());
}

void WorklistServer::reap(std::list<std::unique_ptr<Worker>>& workers, bool all)
{
    for (auto it = workers.begin(); it != workers.end();) {
        Worker& w = **it;
        if (!all && !w.done.load()) {
            ++it;
            continue;
        }
        w.thread.join();
        ::close(w.watch);
        if (log_)
            log_(w.line);
        it = workers.erase(it);
    }
}

void WorklistServer::serveConnection(int socket, const QString& peer, Worker& worker)
{
    {
        const Source source = makeSource_ ? makeSource_() : Source();
        WorklistAssociation association(config_, source);
        T_ASC_Network* network = nullptr;
        T_ASC_Association* incoming = nullptr;
        // The handoff outlives the network, whose transport layer it is.
        SocketHandoff handoff(socket);
        OFCondition cond = ASC_initializeNetwork(NET_ACCEPTOR, int(port_), config_.acseTimeoutSeconds, &network);
        if (cond.good())
            cond = ASC_setTransportLayer(network, &handoff, 0);
        if (cond.good())
            cond = ASC_receiveAssociation(network, &incoming, ASC_DEFAULTMAXPDU, nullptr, nullptr, OFFalse,
                                          DUL_NOBLOCK, config_.acseTimeoutSeconds);
        handoff.release();
        if (!handoff.taken())
            ::close(socket);  // DCMTK stopped before taking it
        if (cond.good()) {
            association.run(incoming);  // answers, then drops the association
        } else {
            association.noteEnd(QString::fromLatin1(cond.text()));
            ASC_destroyAssociation(&incoming);
        }
        if (network)
            ASC_dropNetwork(&network);

        const WorklistAssociation::Outcome& o = association.outcome();
        const int cut = worker.cut.load();
        const QString end = cut == 1 ? QStringLiteral("cut off: its %1 seconds ran out").arg(config_.associationSeconds)
                            : cut == 2         ? QStringLiteral("cut off: the service stopped")
                            : !o.end.isEmpty() ? o.end
                            : o.accepted       ? QStringLiteral("closed")
                                               : QStringLiteral("refused (no service this worklist gives)");
        QString line = QStringLiteral("association: peer=%1 calling=%2 called=%3 echo=%4 find=%5 items=%6 end=%7")
                           .arg(peer, orDash(o.callingAeTitle), orDash(o.calledAeTitle))
                           .arg(o.echoes)
                           .arg(o.finds)
                           .arg(o.items)
                           .arg(end);
        if (o.refused > 0)
            line += QStringLiteral(" refused=%1 (%2)")
                        .arg(o.refused)
                        .arg(o.lastRefusal.isEmpty() ? QStringLiteral("not supported") : o.lastRefusal);
        worker.line = line;
    }  // the source, and what it holds, is let go here, in this thread
    worker.done.store(true);
    eventfd_write(wake_, 1);
}
