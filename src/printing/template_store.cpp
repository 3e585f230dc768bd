#include "printing/template_store.h"

#include "shell/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// The defaults are compiled into the core library from print/templates.qrc. A static library's
// resource object is only kept when something refers to it, hence the explicit initialisation.
static void initTemplateResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(templates);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QString resourcePath(TemplateKind kind)
{
    return QStringLiteral(":/") + TemplateStore::relativePath(kind);
}

// Strict UTF-8: a file in another encoding is treated as unreadable rather than printed garbled.
std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

}  // namespace

TemplateStore::TemplateStore(QString workingFolder) : folder_(std::move(workingFolder)) {}

TemplateStore::TemplateStore() : TemplateStore(QDir::currentPath()) {}

const QList<TemplateKind>& TemplateStore::kinds()
{
    static const QList<TemplateKind> all = {TemplateKind::Ticket, TemplateKind::Receipt, TemplateKind::Answer,
                                            TemplateKind::PregnancyAnswer};
    return all;
}

QString TemplateStore::relativePath(TemplateKind kind)
{
    switch (kind) {
    case TemplateKind::Ticket:
        return QStringLiteral("print/fish.fr3");
    case TemplateKind::Receipt:
        return QStringLiteral("print/resid.fr3");
    case TemplateKind::Answer:
        return QStringLiteral("print/pasokh.fr3");
    case TemplateKind::PregnancyAnswer:
        return QStringLiteral("print/pasokh_h.fr3");
    }
    Q_UNREACHABLE();
}

QString TemplateStore::shippedSource(TemplateKind kind)
{
    initTemplateResources();
    return readText(resourcePath(kind)).value_or(QString());
}

QString TemplateStore::overridePath(TemplateKind kind) const
{
    return QDir(folder_).filePath(relativePath(kind));
}

bool TemplateStore::hasOverride(TemplateKind kind) const
{
    return QFileInfo(overridePath(kind)).isFile();
}

QString TemplateStore::source(TemplateKind kind) const
{
    if (auto text = readText(overridePath(kind)))
        return *text;
    return shippedSource(kind);
}

TemplateDocument TemplateStore::load(TemplateKind kind, QString* fallbackReason) const
{
    if (hasOverride(kind)) {
        const auto text = readText(overridePath(kind));
        if (!text) {
            if (fallbackReason)
                *fallbackReason = QStringLiteral("فايل %1 خوانده نشد").arg(relativePath(kind));
        } else if (text->trimmed().isEmpty()) {
            // An emptied file is a layout lost, not a wish to print blank paper.
            if (fallbackReason)
                *fallbackReason = QStringLiteral("فايل %1 خالي است").arg(relativePath(kind));
        } else if (auto doc = TemplateDocument::parse(*text)) {
            return *doc;
        } else if (fallbackReason) {
            *fallbackReason = relativePath(kind) + QStringLiteral(": ") + doc.message();
        }
    }
    auto shipped = TemplateDocument::parse(shippedSource(kind));
    // The defaults are checked by the tests; an empty template is the last resort.
    return shipped ? *shipped : *TemplateDocument::parse(QString());
}

Status TemplateStore::save(TemplateKind kind, const QString& source) const
{
    const QString path = overridePath(kind);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::systemFailure(QStringLiteral("پوشه %1 ساخته نشد").arg(QFileInfo(path).absolutePath()));
    return output_file::write(path, source.toUtf8());
}
