// Dates in the program's language, offscreen: a grid's date-time column and
// a date box write the language's numeric form, a box follows a change of
// language with its calendar's names, an empty box opens its calendar at
// today, and a date typed into an empty box stays when the focus leaves.

#include "widgets/gridlayout.h"
#include "widgets/widgetbinder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

class LanguageDates : public ::testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The program's language switch as the windows see it.
    static void switchTo(const QString &locale)
    {
        QLocale::setDefault(QLocale(locale));
        for (QWidget *w : QApplication::topLevelWidgets())
            w->unsetLocale();
    }
};

TEST_F(LanguageDates, GridsAndBoxesWriteTheLanguagesNumericForm)
{
    struct Case
    {
        const char *locale;
        const char *date;
    } cases[] = {
        {"tr", "13.12.2026"},
        {"en", "12/13/2026"},
        {"de", "13.12.2026"},
        {"pl", "13.12.2026"},
        // A form with a month name (the C locale's "13 Dec 2026") is never shown.
        {"C", "13.12.2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        switchTo(QString::fromLatin1(c.locale));
        EXPECT_EQ(grid::dateTimeText(QStringLiteral("2026-12-13 08:09:10")),
                  QString::fromLatin1(c.date) + QStringLiteral(" 08:09:10"));
        QDateEdit box;
        localDatePicker(&box);
        box.setDate(QDate(2026, 12, 13));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.date));
    }
}

TEST_F(LanguageDates, BoxAndItsCalendarFollowALanguageChange)
{
    switchTo(QStringLiteral("en"));
    QWidget window;
    auto *box = new QDateEdit(&window);
    box->setCalendarPopup(true);
    localDatePicker(box);
    box->setDate(QDate(2026, 12, 13));
    window.show();
    // The calendar exists once the box has been opened.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QCalendarWidget *calendar = box->calendarWidget();
    ASSERT_TRUE(calendar);
    calendar->window()->hide();
    EXPECT_EQ(box->text(), QStringLiteral("12/13/2026"));
    EXPECT_EQ(calendar->locale().monthName(12), QStringLiteral("December"));

    switchTo(QStringLiteral("tr"));
    EXPECT_EQ(box->text(), QStringLiteral("13.12.2026"));
    EXPECT_EQ(box->date(), QDate(2026, 12, 13));
    EXPECT_EQ(calendar->locale().monthName(12), QStringLiteral("Aralık"));
    EXPECT_EQ(calendar->locale().dayName(1), QStringLiteral("Pazartesi"));
}

// A box as the editors bind it: its minimum under a blank text is "no date".
class EmptyDateBox : public LanguageDates
{
protected:
    void SetUp() override
    {
        switchTo(QStringLiteral("tr"));
        auto *layout = new QVBoxLayout(&window);
        box = new QDateEdit(&window);
        box->setCalendarPopup(true);
        box->setMinimumDate(QDate(1899, 12, 30));
        box->setSpecialValueText(QStringLiteral(" "));
        box->setDate(box->minimumDate());
        localDatePicker(box);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }

    QWidget window;
    QDateEdit *box = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(EmptyDateBox, OpensItsCalendarAtTodayWithoutChoosingIt)
{
    ASSERT_EQ(box->text(), QStringLiteral(" "));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QCalendarWidget *calendar = box->calendarWidget();
    ASSERT_TRUE(calendar && calendar->isVisible());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    EXPECT_EQ(box->date(), box->minimumDate()) << "opening chooses nothing";
    calendar->window()->hide();

    // A box with a date opens at its own month.
    box->setDate(QDate(2024, 2, 10));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    EXPECT_EQ(calendar->yearShown(), 2024);
    EXPECT_EQ(calendar->monthShown(), 2);
    calendar->window()->hide();
}

TEST_F(EmptyDateBox, TypedDateStaysWhenTheFocusLeaves)
{
    // Something that is no date leaves the box empty and changes nothing.
    for (const char *typed : {"13.12.2026", "01.02.2025", "abc", "13.12"}) {
        SCOPED_TRACE(typed);
        box->setDate(box->minimumDate());
        QDate changedTo;
        const auto c = QObject::connect(box, &QDateEdit::dateChanged, [&](const QDate &d) { changedTo = d; });
        box->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        other->setFocus();
        QApplication::processEvents();
        const QDate expected = QDate::fromString(QString::fromLatin1(typed), QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(box->date(), expected.isValid() ? expected : box->minimumDate());
        EXPECT_EQ(changedTo, expected);
        EXPECT_EQ(box->text(), expected.isValid() ? QString::fromLatin1(typed) : QStringLiteral(" "));
        QObject::disconnect(c);
    }
}

} // namespace
