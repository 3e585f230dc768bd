/*
 * Makes a QFileDialog right to left and Persian by putting a proxy between Qt's file system model
 * and its views. PersianColumns renames the header sections and rewrites the display text of the
 * size, kind and date columns from each source row's QFileInfo. The name column and every other
 * role pass through unchanged. makePersian turns off the native dialog and then adjusts internal
 * widgets it finds by object name, skipping any it does not find.
 */
#include "shell/ui/persian_file_dialog.h"

#include "shell/shamsi_date.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QIdentityProxyModel>

namespace {

// QFileSystemModel's column order: name, size, type, date modified.
enum Column { Name = 0, Size = 1, Kind = 2, Modified = 3 };

QString persianSize(qint64 bytes)
{
    // Below 1024 the exact count is shown with the byte unit.
    if (bytes < 1024)
        return QStringLiteral("%1 بايت").arg(bytes);
    const char* units[] = {"کيلوبايت", "مگابايت", "گيگابايت", "ترابايت"};
    // For example 5,000,000 bytes becomes 4882.8 and then 4.77 in the second unit, printed "4.8"
    // because values under 10 keep one decimal. The unit stops at the last entry, so larger sizes
    // stay in that unit.
    double value = double(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', value < 10 ? 1 : 0), QString::fromUtf8(units[unit]));
}

// The file system model's columns, shown in Persian.
class PersianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case Name: return QStringLiteral("نام");
            case Size: return QStringLiteral("اندازه");
            case Kind: return QStringLiteral("نوع");
            case Modified: return QStringLiteral("تاريخ تغيير");
            default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only display text of the three rewritten columns changes; without a QFileSystemModel
        // source, everything passes through.
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() == Name)
            return QIdentityProxyModel::data(index, role);
        // fileInfo and lastModified take source indexes, so the proxy index is mapped first.
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case Size:
            // Folders show no size.
            return info.isDir() ? QString() : persianSize(info.size());
        case Kind:
            if (info.isDir())
                return QStringLiteral("پوشه");
            return info.suffix().isEmpty() ? QStringLiteral("فايل")
                                           : QStringLiteral("فايل %1").arg(info.suffix());
        case Modified: {
            const QDateTime at = files->lastModified(source);
            // yy/mm/dd as the program writes dates, left to right as one piece with the time.
            return QChar(0x2066) + MiladiToShamsi(at.date()) + QLatin1Char(' ') +
                   at.time().toString(QStringLiteral("HH:mm")) + QChar(0x2069);
        }
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

}  // namespace

void makePersian(QFileDialog& dialog)
{
    // The platform's own dialog would follow the machine's locale, not the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    dialog.setProxyModel(new PersianColumns(&dialog));
    // Paths read left to right, with their leading "/" in its place.
    for (const char* name : {"lookInCombo", "fileNameEdit"})
        if (auto* box = dialog.findChild<QWidget*>(QLatin1String(name)))
            box->setLayoutDirection(Qt::LeftToRight);
    // The date column as wide as its dates, never cut short.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        list->header()->setSectionResizeMode(Modified, QHeaderView::ResizeToContents);
}
