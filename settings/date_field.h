#pragma once

// A date field "yyyy/mm/dd" with a drop-down calendar titled "yyyy年 mm月". A
// text that is not a valid date leaves the field without a value, shown with
// its empty positions "____/__/__".

#include <QDateEdit>

class DateField : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // Shows the date of a "yyyy/mm/dd" text, or no value.
    void setDateText(const QString &text);
    // The date shown as "yyyy/mm/dd"; empty without a value.
    QString dateText() const;
};
