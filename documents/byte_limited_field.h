#pragma once

#include <QLineEdit>

// A text box that refuses any edit making its text longer than a number of
// code page 932 bytes (a double-byte character counts 2), and replaces typed
// characters the data files cannot carry. Shortening an over-long text is
// always allowed.
class ByteLimitedField : public QLineEdit
{
public:
    explicit ByteLimitedField(qsizetype maxBytes, QWidget *parent = nullptr);
};

// The limit of the name, worker and comment boxes of the data windows.
inline constexpr qsizetype kHeaderTextMaxBytes = 64;
