#pragma once

#include "core/date_time.h"

#include <QLineEdit>

#include <optional>

// A masked date-time field "yyyy/mm/dd hh:nn:ss"; empty positions show as "_".
class DateTimeField : public QLineEdit
{
public:
    explicit DateTimeField(QWidget *parent = nullptr);

    // Shows value; an unset (zero) date-time leaves the field empty.
    void setDateTime(DateTime value);
    // The date-time in the field, or nothing while it is incomplete or invalid.
    std::optional<DateTime> dateTime() const;
};
