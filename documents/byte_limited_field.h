#pragma once

#include "documents/text_field_rules.h"

#include <QLineEdit>

// A text box that refuses any edit making its text longer than a number of
// code page 932 bytes (a double-byte character counts 2), and replaces typed
// characters the data files cannot carry (clean: StorableText, or a stricter
// rule of the field's own). Shortening an over-long text is always allowed.
class ByteLimitedField : public QLineEdit
{
public:
    using Cleaner = QString (*)(const QString &typed);
    explicit ByteLimitedField(qsizetype maxBytes, QWidget *parent = nullptr, Cleaner clean = StorableText);
};
