#pragma once

// Qt's own file dialog lists sizes and dates in the locale of the environment
// and names folders in English whatever translation is loaded. This model over
// the dialog's file list shows them in the program's locale (QLocale()).

#include <QIdentityProxyModel>

class QFileDialog;

class LocalizedFileList : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// Puts a LocalizedFileList between dialog and its file list.
void LocalizeFileList(QFileDialog &dialog);
