#pragma once

// The tidy CSV export of each data-set kind, for analysis tools that know
// nothing of code page 932 or Japanese labels: UTF-8 without a byte-order
// mark; the data set's header fields first as "# key: value" lines; then one
// header row and one row per sample. Times are ISO 8601 with the offset the
// local time zone has at that instant, readings plain numbers with a dot (an
// empty cell when there is none), flags 0 or 1. A field holding a comma, a
// double quote or a line break is quoted as RFC 4180 says; lines end in CRLF.
//
// Columns: no, time, then per channel N (1, 2) chN_value, chN_sensor and
// chN_invalid (1 when the channel has no reading in that row, its value cell
// being empty); monitor data add failed (1 when the instrument did not answer).
//
// Throws DataTextError for a data set that cannot be written faithfully (a row
// count outside the row store, a header text with a line break).

#include "core/date_time.h"
#include "core/records.h"
#include "documents/data_text.h"

#include <QByteArray>
#include <QString>

QByteArray ManualTidyCsvText(const ManualDataSet &data);
QByteArray LoggedTidyCsvText(const LoggedDataSet &data);
// The kept samples.
QByteArray MonitorTidyCsvText(const MonitorDataSet &data);
// The export of any data set.
QByteArray TidyCsvText(const AnyDataSet &set);

// A reading as the tidy export writes it: rounded as the CP932 export rounds
// it, whole degrees at resolution 1 and for an R sensor, else one decimal;
// empty when the reading is missing or shows as no reading (at or below -500).
QString TidyReadingText(double value, bool missing, double resolution, const QString &sensor);
// The wall-clock time with the UTC offset of the local time zone at that
// instant, as 2026-12-15T09:30:00+09:00.
QString IsoLocalTimeText(DateTime time);
