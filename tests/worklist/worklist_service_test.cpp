#include "shell/session.h"
#include "support/test_database.h"
#include "worklist/worklist_dicom.h"
#include "worklist/worklist_fixture.h"
#include "worklist/worklist_server.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QDir>
#include <functional>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <memory>

namespace {

const QString kAeTitle = QStringLiteral("RADIOLOGY_WL");

// One answer of the worklist as a device reads it, by attribute keyword.
using Answer = std::map<QString, QString>;

QString valueOf(DcmItem& item, const DcmTagKey& tag)
{
    OFString v;
    item.findAndGetOFStringArray(tag, v);
    return QString::fromUtf8(v.c_str());
}

// The returned attributes the tests read, at the top level and in the scheduled step.
const std::pair<const char*, DcmTagKey> kTop[] = {
    {"SpecificCharacterSet", DCM_SpecificCharacterSet},
    {"AccessionNumber", DCM_AccessionNumber},
    {"PatientName", DCM_PatientName},
    {"PatientID", DCM_PatientID},
    {"PatientBirthDate", DCM_PatientBirthDate},
    {"PatientSex", DCM_PatientSex},
    {"PatientAge", DCM_PatientAge},
    {"ReferringPhysicianName", DCM_ReferringPhysicianName},
    {"RequestedProcedureDescription", DCM_RequestedProcedureDescription},
    {"RequestedProcedureID", DCM_RequestedProcedureID},
    {"StudyInstanceUID", DCM_StudyInstanceUID},
};
const std::pair<const char*, DcmTagKey> kStep[] = {
    {"Modality", DCM_Modality},
    {"ScheduledStationAETitle", DCM_ScheduledStationAETitle},
    {"ScheduledProcedureStepStartDate", DCM_ScheduledProcedureStepStartDate},
    {"ScheduledProcedureStepStartTime", DCM_ScheduledProcedureStepStartTime},
    {"ScheduledProcedureStepDescription", DCM_ScheduledProcedureStepDescription},
    {"ScheduledProcedureStepID", DCM_ScheduledProcedureStepID},
};

struct FindResult {
    int exitCode = -1;
    QString output;
    std::vector<Answer> answers;
};

// A plain TCP connection to the service on this machine; -1 when it cannot be made.
int connectTo(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Whether the service ended the connection (the end of the stream or a reset is waiting to be read).
bool endedByService(int s)
{
    char byte;
    const ssize_t n = ::recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Waits, up to the time given, until the service has ended every one of the connections; gives
// how many it ended.
int waitUntilEnded(const std::vector<int>& connections, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int ended = 0;
        for (int s : connections)
            ended += endedByService(s) ? 1 : 0;
        if (ended == int(connections.size()) || waited.elapsed() >= milliseconds)
            return ended;
        QThread::msleep(50);
    }
}

// The descriptors and threads of a running process.
int countEntries(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// The worklist command serving a fixture database, and DCMTK's own clients asking it.
class WorklistServiceTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("findscu")).isEmpty())
            GTEST_SKIP() << "findscu (package dcmtk) is not installed";
        if (!openDatabase())
            return;
        Session session(db());
        auto now = session.ServerMoment();
        ASSERT_TRUE(now) << now.message().toStdString();
        today = now->date();
        insertWorklistDay(db(), today);
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE r_s_properties SET wl_station_sono = 'US_ROOM1'")));
    }

    void TearDown() override
    {
        if (service && service->state() != QProcess::NotRunning) {
            service->kill();
            service->waitForFinished(5000);
        }
    }

    // Starts `radiology worklist` on a free port and reads the port it took.
    void start(const QStringList& extra = {})
    {
        service = std::make_unique<QProcess>();
        service->start(RADIOLOGY_BINARY, QStringList{"--config", t->configPath(), "worklist", "--port", "0",
                                                     "--days", "3", "--aetitle", kAeTitle} + extra);
        ASSERT_TRUE(service->waitForStarted(10000));
        static const QRegularExpression portLine(QStringLiteral("(?m)^port: (\\d+)$"));
        QElapsedTimer waited;
        waited.start();
        while (port == 0 && waited.elapsed() < 20000) {
            service->waitForReadyRead(200);
            stdoutText += QString::fromUtf8(service->readAllStandardOutput());
            if (const auto m = portLine.match(stdoutText); m.hasMatch())
                port = m.captured(1).toInt();
            ASSERT_NE(service->state(), QProcess::NotRunning)
                << service->readAllStandardError().toStdString();
        }
        ASSERT_GT(port, 0) << stdoutText.toStdString();
    }

    // Stops the service as systemd would and gives its standard error.
    QString stop()
    {
        service->terminate();
        EXPECT_TRUE(service->waitForFinished(10000));
        EXPECT_EQ(service->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service->exitCode(), 0);
        stdoutText += QString::fromUtf8(service->readAllStandardOutput());
        EXPECT_TRUE(stdoutText.contains(QStringLiteral("stopped: SIGTERM"))) << stdoutText.toStdString();
        return QString::fromUtf8(service->readAllStandardError());
    }

    // findscu with the keys given and every attribute the tests read asked for as a return key.
    FindResult find(const QStringList& keys, const QStringList& options = {"-W"})
    {
        QTemporaryDir out;
        QStringList args = options;
        args << "-aet" << "DEVICE1" << "-aec" << kAeTitle << "-X" << "-od" << out.path();
        QStringList given;
        for (const QString& k : keys)
            given << k.section(u'=', 0, 0);
        auto ask = [&](const QString& key) {
            if (!given.contains(key))
                args << "-k" << key;
        };
        for (const auto& [name, tag] : kTop)
            ask(QString::fromLatin1(name));
        for (const auto& [name, tag] : kStep)
            ask(QStringLiteral("ScheduledProcedureStepSequence[0].") + QString::fromLatin1(name));
        for (const QString& k : keys)
            args << "-k" << k;
        args << "127.0.0.1" << QString::number(port);
        QProcess p;
        p.start(QStringLiteral("findscu"), args);
        p.waitForFinished(60000);
        FindResult r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        const QStringList files = QDir(out.path()).entryList({"rsp*.dcm"}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            DcmFileFormat file;
            if (file.loadFile(QDir(out.path()).filePath(f).toLocal8Bit().constData()).bad()) {
                ADD_FAILURE() << "unreadable answer " << f.toStdString();
                continue;
            }
            DcmDataset& ds = *file.getDataset();
            Answer a;
            for (const auto& [name, tag] : kTop)
                a[QString::fromLatin1(name)] = valueOf(ds, tag);
            DcmItem* step = nullptr;
            if (ds.findAndGetSequenceItem(DCM_ScheduledProcedureStepSequence, step, 0).good() && step)
                for (const auto& [name, tag] : kStep)
                    a[QString::fromLatin1(name)] = valueOf(*step, tag);
            r.answers.push_back(a);
        }
        return r;
    }

    static QStringList accessions(const FindResult& r)
    {
        QStringList out;
        for (const Answer& a : r.answers)
            out << a.at("AccessionNumber") + u'/' + a.at("Modality");
        return out;
    }

    QString day(int back) const { return today.addDays(-back).toString(QStringLiteral("yyyyMMdd")); }

    std::unique_ptr<QProcess> service;
    QString stdoutText;
    int port = 0;
    QDate today;
};

TEST_P(WorklistServiceTest, DevicesFindTheirItemsByTheUsualKeys)
{
    start();
    if (HasFatalFailure())
        return;
    const QString persian = QStringLiteral("SpecificCharacterSet=ISO_IR 192");
    const QStringList todays = {"R10/CR", "R10/CR", "M11/MG", "M11/US", "S10/US"};
    struct Case {
        const char* what;
        QStringList keys;
        QStringList expected;
    } cases[] = {
        {"today", {"ScheduledProcedureStepSequence[0].ScheduledProcedureStepStartDate=" + day(0)}, todays},
        {"a date range", {"ScheduledProcedureStepSequence[0].ScheduledProcedureStepStartDate=" + day(2) + "-" + day(1)},
         {"S9/US"}},
        {"modality", {"ScheduledProcedureStepSequence[0].Modality=MG"}, {"M11/MG"}},
        {"station AE title", {"ScheduledProcedureStepSequence[0].ScheduledStationAETitle=US_ROOM1"},
         {"S9/US", "M11/US", "S10/US"}},
        {"a Latin name with a wildcard", {"PatientName=Rah*"}, {"S10/US"}},
        {"a Persian name with a wildcard", {persian, QStringLiteral("PatientName=کاظمی^*")},
         {"S9/US", "R10/CR", "R10/CR"}},
        {"patient ID", {"PatientID=3"}, {"M11/MG", "M11/US"}},
        {"accession number", {"AccessionNumber=S10"}, {"S10/US"}},
        {"nothing matches", {"AccessionNumber=R999"}, {}},
    };
    for (const Case& c : cases) {
        const FindResult r = find(c.keys);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.output.toStdString();
        EXPECT_EQ(accessions(r), c.expected) << c.what;
    }

    // A date that is not a date is refused with the DICOM status, and the service goes on.
    const FindResult bad =
        find({"ScheduledProcedureStepSequence[0].ScheduledProcedureStepStartDate=2024-13"}, {"-W", "-v"});
    EXPECT_TRUE(bad.answers.empty());
    EXPECT_TRUE(bad.output.contains(QStringLiteral("DataSetDoesNotMatchSOPClass"))) << bad.output.toStdString();

    const QString log = stop();
    EXPECT_EQ(log.count(QStringLiteral("association: ")), int(std::size(cases)) + 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("calling=DEVICE1"))) << log.toStdString();
}

TEST_P(WorklistServiceTest, AnswersCarryTheStoredLinesFieldByField)
{
    start();
    if (HasFatalFailure())
        return;
    const FindResult r = find({"ScheduledProcedureStepSequence[0].ScheduledProcedureStepStartDate=" + day(0)});
    ASSERT_EQ(r.answers.size(), 5u) << r.output.toStdString();
    auto rowOf = [&](const char* table, const char* where) {
        return db().scalar(QStringLiteral("SELECT row FROM %1 WHERE %2").arg(table, where))->toString();
    };
    const QString date = day(0);
    const QString chest = rowOf("eventsradio", "service = 101 AND radif = 10");
    const QString skull = rowOf("eventsradio", "service = 102");
    const QString mammogram = rowOf("eventsradio", "service = 301");
    const QString breast = rowOf("eventsradio", "service = 202");
    const QString abdomen = rowOf("eventssono", "radif = 10");
    struct Expected {
        const char* accession;
        QString name, id, sex, age, referring, description, time, modality, station, step;
    } expected[] = {
        {"R10", "كاظمي^مينا", "1", "F", "034Y", "رضايي^حسن", "گرافي قفسه سينه", "093000", "CR", "", "R10." + chest},
        {"R10", "كاظمي^مينا", "1", "F", "034Y", "رضايي^حسن", "گرافي جمجمه", "093000", "CR", "", "R10." + skull},
        {"M11", "احمدی^علی", "3", "M", "", "Dr Out", "ماموگرافي دو طرفه", "100500", "MG", "", "M11." + mammogram},
        {"M11", "احمدی^علی", "3", "M", "", "Dr Out", "سونوگرافي پستان", "100500", "US", "US_ROOM1", "M11." + breast},
        {"S10", "Rahimi^Sara", "2", "F", "051Y", "رضايي^حسن", "سونوگرافي شکم", "114000", "US", "US_ROOM1",
         "S10." + abdomen},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const Answer& a = r.answers[i];
        const Answer want = {
            {"SpecificCharacterSet", "ISO_IR 192"},
            {"AccessionNumber", e.accession},
            {"PatientName", e.name},
            {"PatientID", e.id},
            {"PatientBirthDate", ""},
            {"PatientSex", e.sex},
            {"PatientAge", e.age},
            {"ReferringPhysicianName", e.referring},
            {"RequestedProcedureDescription", e.description},
            {"RequestedProcedureID", e.step},
            {"StudyInstanceUID", worklist_dicom::studyInstanceUid(e.accession)},
            {"Modality", e.modality},
            {"ScheduledStationAETitle", e.station},
            {"ScheduledProcedureStepStartDate", date},
            {"ScheduledProcedureStepStartTime", e.time},
            {"ScheduledProcedureStepDescription", e.description},
            {"ScheduledProcedureStepID", e.step},
        };
        for (const auto& [key, value] : want)
            EXPECT_EQ(a.count(key) ? a.at(key) : QStringLiteral("<missing>"), value) << i << " " << key.toStdString();
    }
    // One order, one study: both lines of R10 name the same study.
    EXPECT_EQ(r.answers[0].at("StudyInstanceUID"), r.answers[1].at("StudyInstanceUID"));
    EXPECT_NE(r.answers[0].at("StudyInstanceUID"), r.answers[4].at("StudyInstanceUID"));
    stop();
}

TEST_P(WorklistServiceTest, GarbageDisconnectsAndOtherRequestsLeaveTheServiceAnswering)
{
    start();
    if (HasFatalFailure())
        return;
    // A client of plain sockets: sends the bytes, then either waits for the service to close the
    // connection or drops it at once (a reset, as a device switched off would).
    auto sendRaw = [&](const QByteArray& bytes, bool abort) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        if (!bytes.isEmpty()) {
            EXPECT_EQ(::send(s, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
        }
        if (abort) {
            const linger reset{1, 0};
            setsockopt(s, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        } else {
            timeval wait{5, 0};
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char sink[256];
            while (::recv(s, sink, sizeof sink, 0) > 0) {
            }
        }
        ::close(s);
    };
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // An association request that claims to be 4 GB long.
    const QByteArray oversized = QByteArray::fromHex("0100fffffff000010000");
    // The start of a real association request, then the line drops.
    const QByteArray halfRequest = QByteArray::fromHex("01000000020000010000") + QByteArray("RADIOLOGY_WL    ");
    const std::pair<const char*, std::function<void()>> attacks[] = {
        {"garbage", [&] { sendRaw(garbage, false); }},
        {"an oversized association request", [&] { sendRaw(oversized, false); }},
        {"a request cut off by an abrupt disconnect", [&] { sendRaw(halfRequest, true); }},
        {"a connection dropped at once", [&] { sendRaw({}, true); }},
        {"a study-root query, which this service does not take",
         [&] {
             const FindResult r = find({"QueryRetrieveLevel=STUDY"}, {"-S"});
             EXPECT_NE(r.exitCode, 0);
             EXPECT_TRUE(r.answers.empty());
         }},
        {"a query to another AE title", [&] {
             QProcess p;
             p.start(QStringLiteral("echoscu"), {"-aec", "SOMEONE_ELSE", "127.0.0.1", QString::number(port)});
             p.waitForFinished(30000);
             EXPECT_NE(p.exitCode(), 0);
         }},
    };
    for (const auto& [what, attack] : attacks) {
        attack();
        const FindResult after = find({"AccessionNumber=S10"});
        EXPECT_EQ(after.exitCode, 0) << what << "\n" << after.output.toStdString();
        EXPECT_EQ(accessions(after), QStringList{"S10/US"}) << what;
    }
    QProcess echo;
    echo.start(QStringLiteral("echoscu"), {"-aet", "DEVICE1", "-aec", kAeTitle, "127.0.0.1", QString::number(port)});
    echo.waitForFinished(30000);
    EXPECT_EQ(echo.exitCode(), 0) << echo.readAllStandardError().toStdString();
    const QString log = stop();
    EXPECT_TRUE(log.contains(QStringLiteral("echo=1"))) << log.toStdString();
}

TEST_P(WorklistServiceTest, LatinLettersForDevicesThatReadOnlyAscii)
{
    start({"--latin"});
    if (HasFatalFailure())
        return;
    const FindResult r = find({"PatientName=KAZ*"});
    ASSERT_EQ(accessions(r), (QStringList{"S9/US", "R10/CR", "R10/CR"})) << r.output.toStdString();
    EXPECT_EQ(r.answers[1].at("PatientName"), QStringLiteral("Kazmy^Myna"));
    EXPECT_EQ(r.answers[1].at("ReferringPhysicianName"), QStringLiteral("Rzayy^Hsn"));
    EXPECT_EQ(r.answers[1].at("ScheduledProcedureStepDescription"), QStringLiteral("Grafy Ghfsh Synh"));
    EXPECT_EQ(r.answers[1].at("SpecificCharacterSet"), QString());
    stop();
}

// Idle connections and one that trickles an association request a byte at a time hold a place
// each, but neither a device's echo nor its query waits behind them; each is cut off at its
// deadline, connections beyond the most served at once are closed at once, when they are all
// gone the service holds no more descriptors or threads than before, and a stop cuts off what is
// still open.
TEST_P(WorklistServiceTest, SlowAndIdleClientsDoNotHoldUpTheDevices)
{
    start({"--association-seconds", "8"});
    if (HasFatalFailure())
        return;
    auto echo = [&] {
        QProcess p;
        p.start(QStringLiteral("echoscu"), {"-aet", "DEVICE1", "-aec", kAeTitle, "127.0.0.1", QString::number(port)});
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // A first echo and query load what the service loads once; its descriptors and threads are
    // counted after them.
    ASSERT_EQ(echo(), 0);
    ASSERT_EQ(accessions(find({"AccessionNumber=S10"})), QStringList{"S10/US"});
    const QString proc = QStringLiteral("/proc/%1/").arg(service->processId());
    QThread::msleep(300);  // the association's thread ends just after the device has its answer
    const int descriptorsBefore = countEntries(proc + "fd");
    const int threadsBefore = countEntries(proc + "task");

    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(connectTo(port));
        ASSERT_GE(idle.back(), 0);
    }
    const int trickler = connectTo(port);
    ASSERT_GE(trickler, 0);
    // The start of an association request of 200 bytes, sent one byte every 300 ms: a minute in
    // all, unless the service cuts it off.
    QByteArray request = QByteArray::fromHex("0100000000c800010000") + QByteArray("RADIOLOGY_WL    DEVICE1         ");
    request.append(QByteArray(206 - request.size(), '\0'));
    std::atomic<bool> trickling{true};
    std::atomic<int> bytesSent{0};
    std::atomic<bool> cutOff{false};
    std::thread trickle([&] {
        for (char byte : request) {
            pollfd wait{trickler, POLLIN, 0};
            if (::poll(&wait, 1, 300) > 0 && endedByService(trickler)) {
                cutOff = true;
                return;
            }
            if (!trickling || ::send(trickler, &byte, 1, MSG_NOSIGNAL) != 1)
                return;
            ++bytesSent;
        }
    });

    // The device is answered while the slow clients are still connected.
    EXPECT_EQ(echo(), 0);
    const FindResult found = find({"AccessionNumber=S10"});
    EXPECT_EQ(found.exitCode, 0) << found.output.toStdString();
    EXPECT_EQ(accessions(found), QStringList{"S10/US"});
    EXPECT_FALSE(cutOff.load());
    for (int s : idle)
        EXPECT_FALSE(endedByService(s));

    // Beyond the most associations served at once, connections are closed at once, before any
    // deadline; those taken stay open.
    QThread::msleep(300);
    const int most = WorklistServer::Config{}.maxAssociations;
    std::vector<int> more;
    for (int i = 0; i < most; ++i) {
        more.push_back(connectTo(port));
        ASSERT_GE(more.back(), 0);
    }
    const int refusedAtOnce = waitUntilEnded(more, 2000);
    EXPECT_GE(refusedAtOnce, 4) << "4 places were taken by the slow clients";
    EXPECT_LT(refusedAtOnce, most);
    for (int s : idle)
        EXPECT_FALSE(endedByService(s));

    // Then every slow client is cut off by its deadline, the trickler long before its request ends.
    trickle.join();
    EXPECT_TRUE(cutOff.load()) << bytesSent.load() << " bytes sent";
    EXPECT_LT(bytesSent.load(), request.size());
    std::vector<int> all = idle;
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(waitUntilEnded(all, 60000), int(all.size()));
    for (int s : all)
        ::close(s);
    ::close(trickler);
    // A connection closed before it said anything is logged as such, not as a refusal.
    const int silent = connectTo(port);
    ASSERT_GE(silent, 0);
    ::close(silent);

    // And the service answers as before, holding what it held before the slow clients came.
    EXPECT_EQ(echo(), 0);
    QElapsedTimer settling;
    settling.start();
    while ((countEntries(proc + "fd") != descriptorsBefore || countEntries(proc + "task") != threadsBefore)
           && settling.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_EQ(countEntries(proc + "fd"), descriptorsBefore);
    EXPECT_EQ(countEntries(proc + "task"), threadsBefore);

    // A connection still open when the service stops is cut off, and has its line. (The echo after
    // it is answered once the service has taken it.)
    const int last = connectTo(port);
    EXPECT_EQ(echo(), 0);
    // The echo's own association ends just after the device has its answer: stop only once it has,
    // so that only the open connection is there to be cut off.
    settling.restart();
    while (countEntries(proc + "task") != threadsBefore + 1 && settling.elapsed() < 10000)
        QThread::msleep(20);
    const QString log = stop();
    ::close(last);
    const int slow = int(idle.size()) + 1 + most - refusedAtOnce;
    EXPECT_EQ(log.count(QStringLiteral("end=cut off: its 8 seconds ran out")), slow) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("end=cut off: the service stopped")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("end=refused: %1 associations open already").arg(most)), refusedAtOnce)
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("echo=1")), 4) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("end=closed before an association request")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("refused (no service this worklist gives)"))) << log.toStdString();
    EXPECT_TRUE(stdoutText.contains(QStringLiteral("associations: %1").arg(log.count(QStringLiteral("association: ")))))
        << stdoutText.toStdString();
}

// The database server drops the service's session (a restart, an administrator's cut): the next
// query is answered on a new connection.
TEST_P(WorklistServiceTest, ADroppedDatabaseSessionIsOpenedAgain)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "an embedded database has no session to drop";
    start();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(accessions(find({"AccessionNumber=S10"})), QStringList{"S10/US"});
    auto cut = db().query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                         "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    ASSERT_TRUE(cut) << cut.message().toStdString();
    const FindResult after = find({"AccessionNumber=S10"});
    EXPECT_EQ(after.exitCode, 0) << after.output.toStdString();
    EXPECT_EQ(accessions(after), QStringList{"S10/US"});
    stop();
}

INSTANTIATE_TEST_SUITE_P(Engines, WorklistServiceTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
