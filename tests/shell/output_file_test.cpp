#include "shell/output_file.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hidden temporary files left beside the outputs after a failure.
QStringList leftovers(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral(".*.part*")}, QDir::Files | QDir::Hidden);
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = dir_.filePath("centre.db");
        config_ = dir_.filePath("ci.cnf");
        putFile(db_, "SQLite format 3");
        putFile(db_ + "-wal", "wal");
        putFile(config_, "0-sqlite---centre*");
        // The Database kind also covers the -wal, -shm and -journal files beside it, since the
        // first test expects all three to be refused.
        output_file::protect(config_, output_file::Kind::Plain);
        output_file::protect(db_, output_file::Kind::Database);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString db_;
    QString config_;
};

TEST_F(OutputFileTest, RefusesTheProgramsOwnFilesUnderAnyName)
{
    QDir(dir_.path()).mkdir("sub");
    // Aliases are a symbolic link, hard links (one in a subfolder), and a link to -shm, which does
    // not exist yet.
    ASSERT_EQ(::symlink(QFile::encodeName(db_).constData(), QFile::encodeName(path("link.pdf")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(db_).constData(), QFile::encodeName(path("hard.csv")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(config_).constData(), QFile::encodeName(path("sub/cfg.txt")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(db_ + "-shm").constData(),
                        QFile::encodeName(path("dangling.txt")).constData()),
              0);
    const QStringList targets = {db_, db_ + "-wal", db_ + "-shm", db_ + "-journal", config_,
                                 path("sub/../centre.db"), path("link.pdf"), path("hard.csv"), path("sub/cfg.txt"),
                                 path("dangling.txt")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Every target reaches a protected file by another name, and each must be refused with the
        // expected message.
        const Status s = output_file::write(target, "overwritten");
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.message().contains(QStringLiteral("بانک اطلاعاتي"))) << s.message().toStdString();
    }
    EXPECT_EQ(fileBytes(db_), "SQLite format 3");
    EXPECT_EQ(fileBytes(db_ + "-wal"), "wal");
    // Refusing the dangling link must not create -shm through it.
    EXPECT_FALSE(QFile::exists(db_ + "-shm"));
    EXPECT_EQ(fileBytes(config_), "0-sqlite---centre*");
    EXPECT_TRUE(leftovers(dir_.path()).isEmpty());

    // A file of the same name in another folder, and a copy, are ordinary outputs.
    EXPECT_TRUE(output_file::write(path("sub/centre.db"), "a report").ok());
    // Protection follows the file, not its name. A same-named file in sub, written above, and a
    // byte copy are both accepted.
    QFile::copy(db_, path("copy.db"));
    EXPECT_TRUE(output_file::write(path("copy.db"), "a report").ok());
}

TEST_F(OutputFileTest, ReplacesWholeThroughALinkAndKeepsTheMode)
{
    const QString real = path("claims.txt");
    putFile(real, "old");
    ::chmod(QFile::encodeName(real).constData(), 0640);
    // Writing through the link replaces the target's bytes while the link stays a link, and the
    // target keeps its 0640 mode.
    ASSERT_EQ(::symlink("claims.txt", QFile::encodeName(path("latest.txt")).constData()), 0);
    ASSERT_TRUE(output_file::write(path("latest.txt"), "new claims").ok());
    EXPECT_TRUE(QFileInfo(path("latest.txt")).isSymLink());
    EXPECT_EQ(fileBytes(real), "new claims");
    struct stat st {};
    ::stat(QFile::encodeName(real).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(OutputFileTest, DevicesAreWrittenInPlaceAndTheirErrorsReported)
{
    // A full device fails the write and stays a device.
    const Status full = output_file::write("/dev/full", QByteArray(10000, 'x'));
    // /dev/full fails every write for lack of space. The failure must be returned, and the stat
    // below confirms the device was not swapped for a regular file.
    EXPECT_FALSE(full.ok());
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(output_file::write("/dev/null", "fine").ok());

    // A FIFO nobody reads is refused at once rather than waited on.
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // With no reader on the FIFO, the write fails instead of blocking, and the FIFO itself stays.
    EXPECT_FALSE(output_file::write(fifo, "x").ok());
    ::stat(QFile::encodeName(fifo).constData(), &st);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A folder, and a path whose folder does not exist, are both refused.
    EXPECT_FALSE(output_file::write(dir_.path(), "x").ok());
    EXPECT_FALSE(output_file::write(path("missing/out.txt"), "x").ok());
}

TEST_F(OutputFileTest, ASetIsReplacedWholeOrNotAtAll)
{
    putFile(path("one.txt"), "old one");
    putFile(path("three.txt"), "old three");
    // The middle target fails, so one.txt, listed first, must still hold its old bytes and
    // three.txt is never changed.
    const Status s = output_file::writeAll(
        {{path("one.txt"), "new one"}, {"/dev/full", QByteArray(5000, 'x')}, {path("three.txt"), "new three"}});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(fileBytes(path("one.txt")), "old one");
    EXPECT_EQ(fileBytes(path("three.txt")), "old three");
    EXPECT_TRUE(leftovers(dir_.path()).isEmpty());

    // One protected target refuses the set before anything is written.
    EXPECT_FALSE(output_file::writeAll({{path("one.txt"), "new one"}, {db_, "x"}}).ok());
    EXPECT_EQ(fileBytes(path("one.txt")), "old one");

    // With every target writable, both files are replaced, including two.txt, which did not exist
    // before, and no temporaries remain.
    ASSERT_TRUE(output_file::writeAll({{path("one.txt"), "new one"}, {path("two.txt"), "new two"}}).ok());
    EXPECT_EQ(fileBytes(path("one.txt")), "new one");
    EXPECT_EQ(fileBytes(path("two.txt")), "new two");
    EXPECT_TRUE(leftovers(dir_.path()).isEmpty());
}

}  // namespace
