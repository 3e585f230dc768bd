#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// A file of tests/fixtures, found from the calling test's __FILE__. A compiler cache that rewrites
// paths (so that builds in different folders share it) hands the compiler relative source paths,
// and __FILE__ is then relative to the build folder, where the program under test is built.
inline QString fixturePath(const char* sourceFile, const char* name)
{
    QString source = QString::fromUtf8(sourceFile);
    if (QFileInfo(source).isRelative())
        source = QFileInfo(QString::fromUtf8(RADIOLOGY_BINARY)).absoluteDir().filePath(source);
    return QFileInfo(source).absoluteDir().filePath(QStringLiteral("../fixtures/") + QString::fromUtf8(name));
}
