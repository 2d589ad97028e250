#pragma once

// A window's control found by its object name, as the tests reach them; the
// test stops at once with the name when there is none of that type.

#include <QObject>
#include <QString>

template <typename T> T *Child(const QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no %s named \"%s\" in %s", T::staticMetaObject.className(), name,
            qPrintable(parent->objectName()));
    return child;
}
