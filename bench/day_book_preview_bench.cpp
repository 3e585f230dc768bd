// The first day-book preview of a program's life: a day of 304 radiology lines, from the click (the
// query) to the preview window painted (offscreen), next to the floor the same kind of process
// sets: the bare query of the same rows and their text laid out plainly, one paragraph per line,
// into an image. Each run is a new process with the desk's look and a window already up, so the
// report's fonts and the printing machinery start cold as at a desk's first preview.
//
//   day_book_preview_bench     (runs itself as the child of each run)

#include "database/schema_installer.h"
#include "printing/ui/report_preview.h"
#include "reports/day_book.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/ui/dialog_look.h"
#include "bench_main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr int kLines = 304;
const char* const kPreviewMode = "--first-preview";
const char* const kFloorMode = "--floor";

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "day book bench: %s\n", qPrintable(what));
    std::exit(1);
}

template <class T>
T must(Result<T> r, const char* what)
{
    if (!r)
        fail(QLatin1String(what) + QStringLiteral(": ") + r.message());
    return std::move(*r);
}

void must(const Status& s, const char* what)
{
    if (!s)
        fail(QLatin1String(what) + QStringLiteral(": ") + s.message());
}

std::unique_ptr<Database> openIn(const QString& dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("ci.cnf"));
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write ") + path);
        f.write("0-sqlite---daybook*");
    }
    auto config = must(ConnectionConfig::load(path), "connection file");
    return must(Database::open(config, Database::OpenMode::CreateIfMissing), "open");
}

// One day of a busy desk: 304 radiology lines of 150 outpatients, Persian names throughout.
void fill(Database& db)
{
    must(SchemaInstaller::install(db), "schema");
    static const char* const services[] = {"راديوگرافي قفسه سينه", "راديوگرافي ستون فقرات كمري", "ماموگرافي دو طرفه",
                                           "راديوگرافي جمجمه", "راديوگرافي زانو دو طرفه", "راديوگرافي لگن",
                                           "راديوگرافي مچ دست", "راديوگرافي شكم ساده"};
    static const char* const staff[] = {"علي محمدي", "مريم رضايي", "حسن كريمي", "زهرا احمدي"};
    static const char* const names[] = {"محمد", "زهرا", "علي", "فاطمه", "حسين", "مريم", "رضا"};
    static const char* const families[] = {"احمدي", "كريمي", "حسيني", "رضايي", "موسوي", "جعفري"};
    Status s = db.transaction([&](Database& tx) -> Status {
        for (int i = 0; i < 8; ++i)
            if (auto r = tx.exec("INSERT INTO services (code, name, tcode, active) VALUES (?, ?, ?, 1)",
                                   {100 + i, QString::fromUtf8(services[i]), i == 2 ? 0 : 1});
                !r)
                return r.status();
        for (int i = 0; i < 4; ++i)
            if (auto r = tx.exec("INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (?, ?, 1, ?)",
                                   {i + 1, QString::fromUtf8(staff[i]), i % 2});
                !r)
                return r.status();
        for (int p = 0; p < 150; ++p) {
            if (auto r = tx.exec("INSERT INTO register (rid, pid, bimar_kind) VALUES (?, ?, 1)", {1000 + p, 1000 + p});
                !r)
                return r.status();
            if (auto r = tx.exec("INSERT INTO bimar (pid, pid_s, name, family) VALUES (?, ?, ?, ?)",
                                   {1000 + p, 1000 + p, QString::fromUtf8(names[p % 7]),
                                    QString::fromUtf8(families[p % 6])});
                !r)
                return r.status();
        }
        for (int i = 0; i < kLines; ++i) {
            const int patient = i / 2 < 150 ? i / 2 : i % 150;
            if (auto r = tx.exec("INSERT INTO eventsradio (rid, radif, tservice, service, sdate, stime, datep, dcode, "
                                   "pezeshk_p, code_pezeshk, pardakhtibimar, tedadgrafi, bimar_kind) "
                                   "VALUES (?, ?, 1, ?, '04/02/10', ?, '04/02/10', ?, ?, 0, ?, 1, 1)",
                                   {1000 + patient, 5000 + patient, 100 + i % 8,
                                    QStringLiteral("%1:%2").arg(8 + i / 40, 2, 10, QLatin1Char('0'))
                                        .arg(i % 60, 2, 10, QLatin1Char('0')),
                                    1 + i % 4, 1 + (i + 1) % 4, 125000 + (i % 13) * 35000});
                !r)
                return r.status();
        }
        return Status::success();
    });
    must(s, "fill");
}

day_book::Request dayRequest()
{
    day_book::Request r;
    r.modality = day_book::Modality::Radiology;
    r.period = {QStringLiteral("04/02/10"), QStringLiteral("04/02/10"), reports::Basis::Admission};
    return r;
}

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The desk as it stands before the click: the program's Persian look set and a window of it up,
// so what follows pays only for what the report itself needs.
void deskUp(QLabel& menu)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setFont(dialog_look::persianFont(11));
    menu.setText(QStringLiteral("گزارش روزانه گرافي هاي بيماران"));
    menu.show();
    menu.grab();
    QCoreApplication::processEvents();
}

// Says the time from the click to the work done, and the processor time it took, to the parent.
class Stopwatch {
public:
    Stopwatch() : cpu_(cpuSeconds(RUSAGE_SELF)) { wall_.start(); }
    void report(const QString& what) const
    {
        std::printf("shown %.3f %.3f %s\n", wall_.nsecsElapsed() / 1e6, (cpuSeconds(RUSAGE_SELF) - cpu_) * 1000,
                    qPrintable(what));
        std::fflush(stdout);
    }

private:
    QElapsedTimer wall_;
    double cpu_;
};

// The child's work: the report run as the day-book dialog runs it, then the preview shown and
// painted. Says "shown" when the window's pixels are there.
int firstPreview(const QString& dir)
{
    auto db = openIn(dir);
    QLabel menu;
    deskUp(menu);
    const Stopwatch clock;
    auto run = must(day_book::run(*db, dayRequest(), QStringLiteral("مركز تصويربرداري"), QStringLiteral("04/02/10"), 14),
                    "day book");
    if (run.rows.size() != kLines)
        fail(QStringLiteral("%1 lines instead of %2").arg(run.rows.size()).arg(kLines));
    report::ReportPreview preview(run.pages, run.title);
    bool painted = false;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&] { painted = true; },
                     Qt::QueuedConnection);
    preview.resize(900, 700);
    preview.show();
    while (!painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const QImage window = preview.grab().toImage();
    if (window.isNull())
        fail(QStringLiteral("the preview did not paint"));
    clock.report(QStringLiteral("%1 pages").arg(run.pages.pageCount()));
    return 0;
}

// The floor: the same rows read by a bare statement, and their text laid out as plain paragraphs
// on an A4-sized image once.
int bareFloor(const QString& dir)
{
    auto db = openIn(dir);
    QLabel menu;
    deskUp(menu);
    const Stopwatch clock;
    auto rows = must(db->query("SELECT e.radif, e.sdate, e.stime, b.name || ' ' || b.family, s.name, g.name, "
                               "d.name, e.pardakhtibimar FROM eventsradio e JOIN register r ON r.rid = e.rid "
                               "JOIN bimar b ON b.pid_s = r.pid JOIN services s ON s.code = e.service "
                               "JOIN g_aks g ON g.code = e.dcode JOIN g_aks d ON d.code = e.pezeshk_p "
                               "WHERE e.sdate >= ? AND e.sdate <= ? ORDER BY e.radif, e.row",
                               {QStringLiteral("04/02/10"), QStringLiteral("04/02/10")}),
                     "query");
    QString text;
    for (const QVariantList& row : rows.data) {
        QStringList cells;
        for (const QVariant& value : row)
            cells << value.toString();
        text += cells.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    QTextDocument doc;
    doc.setPlainText(text);
    doc.setTextWidth(794);
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    doc.drawContents(&painter);
    painter.end();
    clock.report(QStringLiteral("%1 lines").arg(rows.size()));
    return 0;
}

QTemporaryDir& dataDir()
{
    static QTemporaryDir dir = [] {
        QTemporaryDir made;
        fill(*openIn(made.path()));
        return made;
    }();
    return dir;
}

// Runs this program in the given mode; the time it reports from the click to the work done, and
// the processor time that took (on a busy machine the wall time is partly waiting for a processor).
void timeChild(benchmark::State& state, const char* mode)
{
    const QString dir = dataDir().path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    double cpu = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode), dir});
        p.waitForFinished(60000);
        const QList<QByteArray> said = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitCode() != 0 || said.size() < 3 || said[0] != "shown") {
            state.SkipWithError("the child did not finish its work");
            return;
        }
        state.SetIterationTime(said[1].toDouble() / 1000);
        cpu += said[2].toDouble();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_FirstDayBookPreview(benchmark::State& state) { timeChild(state, kPreviewMode); }
void BM_FloorQueryAndPlainText(benchmark::State& state) { timeChild(state, kFloorMode); }

}  // namespace

BENCHMARK(BM_FirstDayBookPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorQueryAndPlainText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], kPreviewMode) == 0 || std::strcmp(argv[1], kFloorMode) == 0)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return std::strcmp(argv[1], kPreviewMode) == 0 ? firstPreview(dir) : bareFloor(dir);
    }
    return runBenchmarks<QCoreApplication>(argc, argv);
}
