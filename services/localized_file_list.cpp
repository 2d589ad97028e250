/*
 * Builds the display text of the size, type and date columns from the source row's QFileInfo;
 * other roles, the name column and sources that are not a QFileSystemModel pass through unchanged.
 */
#include "services/localized_file_list.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of Qt's file list.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

} // namespace

QVariant LocalizedFileList::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    // The index belongs to this proxy, so it must be mapped before the file system model can look
    // it up.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale locale;
    switch (index.column()) {
    case Size:
        return info.isDir() ? QString() : locale.formattedDataSize(info.size());
    case Type:
        if (info.isDir())
            return QStringLiteral("フォルダー");
        break;
    case Modified:
        return locale.toString(info.lastModified(), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
}

void LocalizeFileList(QFileDialog &dialog)
{
    // The dialog is the proxy's parent and so deletes it.
    dialog.setProxyModel(new LocalizedFileList(&dialog));
}
