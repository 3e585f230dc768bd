#include "worklist/worklist_server.h"

#include "worklist/worklist_association.h"

#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/oflog/oflog.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

}  // namespace

WorklistServer::WorklistServer(Config config, Source source, Log log)
    : config_(std::move(config)), source_(std::move(source)), log_(std::move(log))
{
    // DCMTK's own log would write several lines per association; the service writes one.
    OFLog::configure(OFLogger::FATAL_LOG_LEVEL);
}

WorklistServer::~WorklistServer()
{
    if (listener_ >= 0)
        ::close(listener_);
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
    return result;
}

void WorklistServer::serve(const std::atomic<bool>& stop)
{
    while (!stop.load() && listener_ >= 0) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 500) <= 0)
            continue;  // nothing yet, or a signal: look at stop again
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int connection = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (connection < 0) {
            // Out of descriptors or the like: wait a little rather than spin.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
                ::poll(nullptr, 0, 100);
            continue;
        }
        serveConnection(connection, peerAddress(peer, length));
    }
}

void WorklistServer::serveConnection(int socket, const QString& peer)
{
    // DCMTK takes the accepted connection as its own for the next association it receives, and
    // closes it when the association ends.
    dcmExternalSocketHandle.set(socket);
    WorklistAssociation association(config_, source_);
    association.getConfig().setPort(port_);
    const OFCondition cond = association.listen();
    dcmExternalSocketHandle.set(DCMNET_INVALID_SOCKET);
    if (::fcntl(socket, F_GETFD) != -1)
        ::close(socket);  // DCMTK stopped before taking it
    if (cond.bad() && cond != NET_EC_StopAfterAssociation && cond != NET_EC_StopAfterConnectionTimeout)
        association.noteEnd(QString::fromLatin1(cond.text()));
    const WorklistAssociation::Outcome& o = association.outcome();
    QString line = QStringLiteral("association: peer=%1 calling=%2 called=%3 echo=%4 find=%5 items=%6 end=%7")
                       .arg(peer, o.callingAeTitle.isEmpty() ? QStringLiteral("-") : o.callingAeTitle,
                            o.calledAeTitle.isEmpty() ? QStringLiteral("-") : o.calledAeTitle)
                       .arg(o.echoes)
                       .arg(o.finds)
                       .arg(o.items)
                       .arg(!o.end.isEmpty() ? o.end
                            : o.accepted      ? QStringLiteral("closed")
                                              : QStringLiteral("refused (no service this worklist gives)"));
    if (o.refused > 0)
        line += QStringLiteral(" refused=%1 (%2)").arg(o.refused).arg(o.lastRefusal.isEmpty() ? QStringLiteral("not supported") : o.lastRefusal);
    if (log_)
        log_(line);
}
