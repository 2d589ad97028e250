/*
 * Holds a line edit to a byte budget by giving it a validator that cleans each candidate text
 * first and then measures what is left.
 */
#include "documents/byte_limited_field.h"

#include "core/cp932.h"
#include "documents/text_field_rules.h"

#include <QValidator>

namespace {

class ByteLimitValidator : public QValidator
{
public:
    ByteLimitValidator(QLineEdit *field, qsizetype maxBytes, ByteLimitedField::Cleaner clean)
        : QValidator(field)
        , m_field(field)
        , m_maxBytes(maxBytes)
        , m_clean(clean)
    {
    }

    State validate(QString &input, int &) const override
    {
        // Typed or pasted characters the data files cannot carry are replaced.
        input = m_clean(input);
        // Measured after cleaning, since a replacement can change the byte count; with a limit of
        // 4, "温度" fits and "温度A" (5) does not.
        const qsizetype bytes = Cp932::byteLength(input);
        if (bytes <= m_maxBytes || bytes < Cp932::byteLength(m_field->text()))
            return Acceptable;
        return Invalid;
    }

private:
    QLineEdit *m_field;
    qsizetype m_maxBytes;
    ByteLimitedField::Cleaner m_clean;
};

} // namespace

ByteLimitedField::ByteLimitedField(qsizetype maxBytes, QWidget *parent, Cleaner clean)
    : QLineEdit(parent)
{
    // The field becomes the validator's parent and so deletes it.
    setValidator(new ByteLimitValidator(this, maxBytes, clean));
}
