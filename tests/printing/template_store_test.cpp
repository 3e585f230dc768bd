/*
 * Checks TemplateStore, which maps each TemplateKind to a file under print/ in its working folder.
 * When that file is absent, unreadable or fails to parse, the store falls back to the template
 * built into the program. The fixture's write helper creates print/ and writes raw bytes, so tests
 * can plant any override, including invalid UTF-8. load reports a fallback through an optional
 * reason string. save returns a Status whose system-failure flag marks file-system problems.
 */
#include "printing/template_samples.h"
#include "printing/template_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TemplateStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // WriteOnly truncates, so each call replaces the earlier contents. A failed ASSERT here
    // returns only from write, not from the calling test.
    void write(const QString& relative, const QByteArray& bytes)
    {
        // Only print/ is created, so the relative paths passed in must lie directly under it.
        QDir(dir_.path()).mkpath(QStringLiteral("print"));
        QFile file(dir_.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    // Declared after dir_ so that the folder exists before the store takes its path.
    TemplateStore store_{dir_.path()};
};

QSizeF paperMm(const TemplateDocument& doc) { return doc.page().paper.size(QPageSize::Millimeter); }

TEST_F(TemplateStoreTest, TheShippedDefaultsReadAndUseOnlyTheFieldsTheirCommandsFill)
{
    struct Case {
        TemplateKind kind;
        const char* file;
        QSizeF paper;
    };
    // The ticket and receipt print on 140 by 140 mm paper; both answer kinds print on 210 by 297.
    const Case cases[] = {
        {TemplateKind::Ticket, "print/fish.fr3", {140, 140}},
        {TemplateKind::Receipt, "print/resid.fr3", {140, 140}},
        {TemplateKind::Answer, "print/pasokh.fr3", {210, 297}},
        {TemplateKind::PregnancyAnswer, "print/pasokh_h.fr3", {210, 297}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(TemplateStore::relativePath(c.kind), QString::fromLatin1(c.file));
        EXPECT_EQ(store_.overridePath(c.kind), dir_.filePath(QString::fromLatin1(c.file)));
        const QString source = TemplateStore::shippedSource(c.kind);
        ASSERT_FALSE(source.isEmpty());
        // Every problem that check finds against the kind's sample data becomes a test failure. So
        // each shipped template may use only fields that its sample fills.
        for (const TemplateProblem& p : TemplateDocument::check(source, sampleData(c.kind)))
            ADD_FAILURE() << describe(p).toStdString();
        // With no override present, source returns the shipped text unchanged.
        EXPECT_EQ(store_.source(c.kind), source);
        QString reason;
        const TemplateDocument doc = store_.load(c.kind, &reason);
        EXPECT_EQ(paperMm(doc), c.paper);
        // An empty reason means the load did not fall back.
        EXPECT_TRUE(reason.isEmpty());
    }
}

TEST_F(TemplateStoreTest, TheWorkingFoldersTemplateOverridesTheDefault)
{
    // The A5 header gives 148 by 210 mm, and {{bimar}} is filled from the ticket sample.
    const QByteArray own = "<!--\npaper: A5\n-->\n<p>{{bimar}} سفارشي</p>";
    write(QStringLiteral("print/fish.fr3"), own);

    EXPECT_TRUE(store_.hasOverride(TemplateKind::Ticket));
    EXPECT_EQ(store_.source(TemplateKind::Ticket), QString::fromUtf8(own));
    QString reason;
    const TemplateDocument doc = store_.load(TemplateKind::Ticket, &reason);
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(paperMm(doc), QSizeF(148, 210));
    // The rendered output keeps only the body; the header comment does not appear in it.
    EXPECT_EQ(doc.render(sampleData(TemplateKind::Ticket)).trimmed(), QStringLiteral("<p>مريم احمدي سفارشي</p>"));
    // The others still come from the program.
    EXPECT_EQ(store_.source(TemplateKind::Receipt), TemplateStore::shippedSource(TemplateKind::Receipt));
}

TEST_F(TemplateStoreTest, ABrokenOrUnreadableTemplateFallsBackToTheDefault)
{
    const TemplateData sample = sampleData(TemplateKind::Ticket);
    const QString shipped = TemplateStore::shippedSource(TemplateKind::Ticket);
    const QString expected = TemplateDocument::parse(shipped)->render(sample);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The cases are a parse error, an unknown paper name, invalid UTF-8 and whitespace only. Each
    // one must render like the shipped template, on 140 by 140 paper, with a reason naming the
    // file.
    const Case cases[] = {
        {"unclosed section", "<p>{{#if bimar}}</p>"},
        {"bad header", "<!--\npaper: B9\n-->\n<p>x</p>"},
        {"not UTF-8", QByteArray("<p>\xff\xfe\xe4</p>")},
        {"empty", "\n  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("print/fish.fr3"), c.bytes);
        QString reason;
        const TemplateDocument doc = store_.load(TemplateKind::Ticket, &reason);
        EXPECT_EQ(doc.render(sample), expected);
        EXPECT_EQ(paperMm(doc), QSizeF(140, 140));
        EXPECT_TRUE(reason.contains(QStringLiteral("print/fish.fr3"))) << reason.toStdString();
    }
    // A folder where the file should be cannot be read either.
    QFile::remove(dir_.filePath(QStringLiteral("print/fish.fr3")));
    // A directory is created where the template file should be, so the path exists but cannot be
    // read as a file.
    QDir(dir_.path()).mkpath(QStringLiteral("print/fish.fr3"));
    EXPECT_EQ(store_.load(TemplateKind::Ticket).render(sample), expected);
    // source falls back as well, not only load.
    EXPECT_EQ(store_.source(TemplateKind::Ticket), shipped);
}

TEST_F(TemplateStoreTest, SavingCreatesPrintAndReplacesTheFileWhole)
{
    // print/ is absent here, so save itself must create it.
    ASSERT_FALSE(QDir(dir_.filePath(QStringLiteral("print"))).exists());
    ASSERT_TRUE(store_.save(TemplateKind::PregnancyAnswer, QStringLiteral("<p>اول</p>\n<p>دوم</p>")));
    // The second text is shorter, so the exact match below also shows that no tail of the first
    // text remains.
    ASSERT_TRUE(store_.save(TemplateKind::PregnancyAnswer, QStringLiteral("<p>سوم</p>")));

    QFile file(dir_.filePath(QStringLiteral("print/pasokh_h.fr3")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("<p>سوم</p>"));
    // Nothing but the file itself is left in print/.
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("print"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("pasokh_h.fr3")});
}

TEST_F(TemplateStoreTest, ASaveThatCannotBeWrittenIsReportedAsAFailureOfTheMachine)
{
    // A file named print where the folder should be.
    QFile blocker(dir_.filePath(QStringLiteral("print")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Status saved = store_.save(TemplateKind::Ticket, QStringLiteral("<p>x</p>"));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.isSystemFailure());
    EXPECT_FALSE(saved.message().isEmpty());
}

}  // namespace
