// Every command and option of the command line given every hostile value: the command either
// succeeds or exits non-zero with one line saying why; it never dies of a signal or hangs, and a
// refused command leaves the database's rows and the working folder as they were.

#include "pressure/hostile_values.h"
#include "support/test_database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

struct Outcome {
    bool finished = false;  // ended by itself, not by a signal or the time limit
    int code = 0;
    QString out, err;
};

Outcome run(const QStringList& args, const QString& workDir, const QByteArray& input)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(RADIOLOGY_BINARY, args);
    if (!p.waitForStarted(30000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    Outcome r;
    r.finished = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
    if (!r.finished)
        p.kill(), p.waitForFinished(5000);
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// One command line with a place for the hostile value: "@" in an argument is replaced by it.
struct Case {
    QStringList args;
    QByteArray input;  // standard input (the password of user add, the code of set-code)
};

// The options every command takes, each poisoned in turn; the rest of the line is a valid one
// on the demo centre (dates of the demo's own year range).
std::vector<Case> cases()
{
    const QString from = QStringLiteral("00/01/01"), to = QStringLiteral("99/12/29");
    std::vector<Case> c;
    auto add = [&](QStringList base, const QStringList& options, const QByteArray& input = {}) {
        // The bare command with each option in turn set to the hostile value.
        for (const QString& option : options) {
            QStringList args = base;
            const int at = args.indexOf(option);
            if (option.startsWith(u'@')) {
                args.replace(args.indexOf(option), QStringLiteral("@"));
            } else if (at >= 0 && at + 1 < args.size() && !args.at(at + 1).startsWith(QLatin1String("--"))) {
                args[at + 1] = QStringLiteral("@");
            } else {
                args << option << QStringLiteral("@");
            }
            c.push_back({args, input});
        }
    };
    const QByteArray password = "Str0ng-passw0rd\n";
    add({"@cmd"}, {"@cmd"});
    add({"init", "--config", "ci.cnf"}, {"--config"});
    add({"shamsi", "@date"}, {"@date"});
    add({"user", "add", "--code", "90", "--name", "x", "--rights", "all"}, {"--code", "--name", "--rights"}, password);
    add({"user", "@job"}, {"@job"});
    add({"import-tariffs", "@file", "--version", "7"}, {"@file", "--version"});
    add({"demo", "--admissions", "1", "--per-transaction", "1", "--seed", "3"},
        {"--admissions", "--per-transaction", "--seed"});
    add({"quote", "--service", "1000", "--group", "1", "--insurer", "1", "--date", "03/01/05", "--count", "1"},
        {"--service", "--group", "--insurer", "--date", "--count", "--discount-percent", "--discount-amount"});
    add({"answer", "print", "--group", "1", "--prescription", "1", "--service", "1000", "--pdf", "a.pdf"},
        {"--group", "--prescription", "--service", "--pdf"});
    add({"answer", "pregnancy", "--prescription", "1", "--pdf", "p.pdf"}, {"--prescription", "--pdf"});
    add({"answer", "@job"}, {"@job"});
    const QStringList claimOptions = {"--insurer", "--from", "--to", "--basis", "--modality"};
    add(QStringList{"claims", "tag", "--insurer", "1", "--from", from, "--to", to, "--out", "t.txt"},
        claimOptions + QStringList{"--out"});
    add({"claims", "general", "--insurer", "1", "--from", from, "--to", to, "--out-dir", "."}, {"--out-dir"});
    add({"claims", "list", "--insurer", "1", "--from", from, "--to", to, "--pdf", "l.pdf"}, {"--pdf"});
    add({"claims", "combined", "--insurer", "1", "--from", from, "--to", to, "--out", "c.txt"},
        {"--out", "--pdf", "--sort", "--special"});
    add({"claims", "social-security", "--insurer", "1", "--from", from, "--to", to, "--out", "s.txt"},
        {"--out", "--insurer"});
    add({"claims", "merge", "--out", "m.txt", "@in"}, {"--out", "--pdf", "--insurer", "@in"});
    add({"claims", "inpatient", "--insurer", "1", "--from", from, "--to", to, "--pdf", "i.pdf"},
        {"--insurer", "--pdf", "--basis"});
    add({"claims", "reprice", "--insurer", "1", "--from", from, "--to", to, "--table", "radiology"},
        {"--insurer", "--from", "--to", "--table"});
    add({"claims", "queue", "--insurer", "1", "--from-number", "1", "--to-number", "5", "--table", "radiology"},
        {"--insurer", "--from", "--to", "--from-number", "--to-number", "--table"});
    add({"claims", "@job"}, {"@job"});
    add({"report", "income", "--from", from, "--to", to, "--csv", "r.csv"},
        {"--from", "--to", "--basis", "--modality", "--doctor", "--giver", "--pdf", "--csv"});
    add({"report", "cashbox", "--from", from, "--to", to, "--from-time", "08:00", "--to-time", "20:00"},
        {"--from-time", "--to-time", "--cashier"});
    add({"report", "performance", "--from", from, "--to", to}, {"--services", "--insurers", "--doctor", "--basis"});
    add({"report", "daybook", "--from", from, "--to", to}, {"--referrer", "--services", "--modality"});
    add({"report", "films", "--from", from, "--to", to}, {"--from", "--outpatients"});
    add({"report", "statement", "--file", "1"}, {"--file", "--from", "--modality"});
    add({"report", "@job"}, {"@job"});
    add({"tariffs", "raise", "--group", "1"}, {"--group"});
    add({"tariffs", "raise", "--group", "1,2", "--percent", "5"}, {"--group", "--percent"});
    add({"tariffs", "correct", "@file"}, {"@file"});
    add({"tariffs", "social-security", "--insurers", "1"}, {"--insurers"});
    add({"tariffs", "set-code", "--kind", "radio"}, {"--kind"}, "123456\n");
    add({"tariffs", "@job"}, {"@job"});
    add({"backup", "@file"}, {"@file"});
    add({"restore", "@file"}, {"@file"});
    // The hostile value as standard input where a command reads it.
    c.push_back({{"user", "add", "--code", "91", "--name", "y"}, "@"});
    c.push_back({{"tariffs", "set-code", "--kind", "sono"}, "@"});
    return c;
}

// How many rows each table holds: a refused command changes none.
std::map<QString, qint64> rowCounts(Database& db)
{
    std::map<QString, qint64> counts;
    for (const QString& table : db.tables())
        if (auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table))
            counts[table] = n->toLongLong();
    return counts;
}

// The cases of one command and job ("claims tag", "report income", "backup"), so that each group
// is a test of its own and the groups run side by side.
std::string groupOf(const Case& c)
{
    const QStringList& a = c.args;
    const bool job = a.size() > 1 && !a.at(1).startsWith(QLatin1String("--")) && a.at(1) != QLatin1String("@") &&
                     a.first() != QLatin1String("shamsi") && a.first() != QLatin1String("import-tariffs");
    QString name = job ? a.at(0) + QLatin1Char('_') + a.at(1) : a.at(0);
    name.replace(u'-', u'_').replace(u'@', QLatin1String("any"));
    return name.toStdString();
}

std::vector<std::string> groups()
{
    std::vector<std::string> names;
    for (const Case& c : cases())
        if (std::find(names.begin(), names.end(), groupOf(c)) == names.end())
            names.push_back(groupOf(c));
    return names;
}

class HostileOptions : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileOptions, EveryOptionTakesHostileValuesWithoutCrashOrHalfWrittenWork)
{
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    const QString config = t.configPath();
    const QString work = t.folder();
    ASSERT_EQ(run({"init", "--config", config}, work, {}).code, 0);
    ASSERT_EQ(run({"demo", "--config", config}, work, {}).code, 0);
    ASSERT_EQ(run({"demo", "--config", config, "--admissions", "10"}, work, {}).code, 0);

    int tried = 0, refused = 0;
    for (const Case& c : cases()) {
        if (groupOf(c) != GetParam())
            continue;
        for (const HostileValue& v : hostileValues()) {
            QStringList args;
            for (const QString& a : c.args)
                args << (a == QLatin1String("@") ? v.text : a);
            const bool configGiven = args.contains(QStringLiteral("--config"));
            if (!configGiven && args.first() != QLatin1String("shamsi"))
                args << QStringLiteral("--config") << config;
            const QByteArray input = c.input == "@" ? v.text.toUtf8() + '\n' : c.input;
            const QString shown = c.args.join(u' ') + QStringLiteral(" <- ") + QString::fromLatin1(v.name);

            const auto before = rowCounts(t.db());
            const QStringList filesBefore = QDir(work).entryList(QDir::Files | QDir::NoDotAndDotDot);
            const Outcome r = run(args, work, input);
            ++tried;
            ASSERT_TRUE(r.finished) << shown.toStdString() << " crashed or hung: " << r.err.toStdString();
            if (r.code == 0)
                continue;
            ++refused;
            // One line of reason; only the command's usage may follow it.
            const QStringList lines = r.err.trimmed().split(u'\n');
            const QString& reason = lines.first();
            EXPECT_FALSE(reason.isEmpty()) << shown.toStdString();
            EXPECT_LT(reason.size(), 1000) << shown.toStdString() << ": the reason repeats the whole value";
            for (const QString& line : lines.mid(1)) {
                EXPECT_TRUE(line.startsWith(QLatin1String("usage:")) || line.startsWith(u' '))
                    << shown.toStdString() << ": " << r.err.left(300).toStdString();
            }
            EXPECT_FALSE(std::any_of(reason.begin(), reason.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
                << shown.toStdString() << ": " << reason.left(300).toStdString();
            EXPECT_EQ(rowCounts(t.db()), before) << shown.toStdString();
            EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::NoDotAndDotDot), filesBefore) << shown.toStdString();
        }
    }
    std::cout << "hostile command lines of " << GetParam() << ": " << tried << " tried, " << refused << " refused\n";
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileOptions, ::testing::ValuesIn(groups()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
