#pragma once

// A window's control by its object name, the way the tests reach controls the
// windows keep to themselves. A missing control stops the suite with its name,
// not with a crash on a null pointer further on.

#include <QObject>
#include <QString>

template <class T> T *Child(const QObject &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal(
            "%s has no %s named %s", qPrintable(parent.objectName()), T::staticMetaObject.className(), name);
    return child;
}

template <class T> T *Child(const QObject *parent, const char *name)
{
    return Child<T>(*parent, name);
}
