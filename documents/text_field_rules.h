#pragma once

// Texts the operator types into data-set fields (file name, worker, comment,
// notes) must survive a save and an open: the data files cannot carry a double
// quote or a line break, and every character needs a CP932 code. The windows
// clean the text at input; the file writer refuses what still breaks the rule.

#include <QString>

// The limit of the name, worker and comment fields, in CP932 bytes.
inline constexpr qsizetype kHeaderTextMaxBytes = 64;

// True when text can be stored in a data file unchanged.
bool IsStorableText(const QString &text);

// The text with each character the data files cannot carry replaced: a double
// quote by the full-width quote "＂", a line break by a space, any
// other character without a CP932 code by "？".
QString StorableText(const QString &text);
