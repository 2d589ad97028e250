#include "settings/date_field.h"

#include "core/date_time.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kDisplayFormat = QStringLiteral("yyyy/MM/dd");
const QString kNoDateText = QStringLiteral("____/__/__");
// The field's lowest date stands for "no value"; it is the zero date of the data files.
const QDate kNoDate(1899, 12, 30);

// The calendar's own month and year buttons cannot show "yyyy年 mm月", so it
// gets a title row of its own.
class TitledCalendar : public QCalendarWidget
{
public:
    explicit TitledCalendar(QWidget *parent)
        : QCalendarWidget(parent)
        , m_title(new QLabel(this))
    {
        setNavigationBarVisible(false);
        auto *previous = new QToolButton(this);
        auto *next = new QToolButton(this);
        previous->setArrowType(Qt::LeftArrow);
        next->setArrowType(Qt::RightArrow);
        m_title->setObjectName(QStringLiteral("calendarTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(previous);
        titleRow->addWidget(m_title, 1);
        titleRow->addWidget(next);
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->insertLayout(0, titleRow);
        connect(previous, &QToolButton::clicked, this, &QCalendarWidget::showPreviousMonth);
        connect(next, &QToolButton::clicked, this, &QCalendarWidget::showNextMonth);
        connect(this, &QCalendarWidget::currentPageChanged, this, &TitledCalendar::showTitle);
        showTitle(yearShown(), monthShown());
    }

protected:
    // The page may have turned while the field kept its signals to itself.
    void showEvent(QShowEvent *event) override
    {
        showTitle(yearShown(), monthShown());
        QCalendarWidget::showEvent(event);
    }

private:
    void showTitle(int year, int month)
    {
        m_title->setText(QStringLiteral("%1年 %2月").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    }

    QLabel *m_title;
};

} // namespace

DateField::DateField(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(kDisplayFormat);
    setMinimumDate(kNoDate);
    setSpecialValueText(kNoDateText);
    setCalendarPopup(true);
    setCalendarWidget(new TitledCalendar(this));
    setDate(kNoDate);
}

void DateField::setDateText(const QString &text)
{
    const std::optional<DateTime> value = DateTime::fromText(text);
    setDate(value ? value->date() : kNoDate);
}

QString DateField::dateText() const
{
    return date() == kNoDate ? QString() : date().toString(kDisplayFormat);
}
