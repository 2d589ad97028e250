#include "app/app_state.h"
#include "app/bgr_color.h"
#include "app/main_window.h"
#include "app/widget_prompts.h"
#include "support/scripted_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// A child that keeps itself open, as a data window does when the operator
// cancels its save question.
class RefusingChild : public QWidget
{
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override { refuse ? event->ignore() : event->accept(); }
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { App().resetForTesting(); }

    void opensAsAnEmptyFrameAndCloses()
    {
        ScriptedPrompts prompts;
        frmMDIMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("TEMPVISTA"));
        QCOMPARE(window.centralWidget(), window.mdiArea());
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QVERIFY(prompts.shown.isEmpty());
    }

    void aChildThatRefusesKeepsTheProgramOpen()
    {
        frmMDIMain window;
        window.show();
        auto *child = new RefusingChild;
        window.mdiArea()->addSubWindow(child)->show();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        child->refuse = false;
        QVERIFY(window.close());
    }

    void messageBoxButtonsGiveTheStandardResults_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("icon");
        QTest::newRow("yes") << 35 << "はい(&Y)" << 6 << int(QMessageBox::Question);
        QTest::newRow("no") << 35 << "いいえ(&N)" << 7 << int(QMessageBox::Question);
        QTest::newRow("cancel") << 35 << "キャンセル" << 2 << int(QMessageBox::Question);
        QTest::newRow("yes/no") << 36 << "いいえ(&N)" << 7 << int(QMessageBox::Question);
        QTest::newRow("ok") << 48 << "OK" << 1 << int(QMessageBox::Warning);
        QTest::newRow("critical") << 16 << "OK" << 1 << int(QMessageBox::Critical);
        QTest::newRow("plain") << 0 << "OK" << 1 << int(QMessageBox::NoIcon);
    }

    void messageBoxButtonsGiveTheStandardResults()
    {
        QFETCH(int, style);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, icon);
        QString title;
        int shownIcon = -1;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            clicker.stop();
            title = box->windowTitle();
            shownIcon = int(box->icon());
            for (QAbstractButton *candidate : box->buttons()) {
                if (candidate->text() == button)
                    candidate->click();
            }
        });
        clicker.start(10);
        WidgetPrompts prompts;
        QCOMPARE(prompts.message(QStringLiteral("text"), style, QString()), result);
        QCOMPARE(title, QStringLiteral("TDL6810app"));
        QCOMPARE(shownIcon, icon);
    }

    void coloursKeepRedInTheLowByte()
    {
        QCOMPARE(ColorFromBgr(255), QColor(Qt::red));
        QCOMPARE(ColorFromBgr(16711680), QColor(Qt::blue));
        QCOMPARE(BgrFromColor(QColor(Qt::green)), 65280);
        QCOMPARE(BgrFromColor(ColorFromBgr(0x123456)), 0x123456);
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
