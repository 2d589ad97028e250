// GoogleTest main for the logic suites that draw text: a Qt GUI application
// gives them fonts (on the offscreen platform the tests run on).
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
