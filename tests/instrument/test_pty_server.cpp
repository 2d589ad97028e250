/*
 * Opens pseudo-terminal servers under a chosen link path and checks that the link leads to the
 * slave device while the server lives. A leftover link may be replaced, but an ordinary file must
 * not be.
 */
#include "instrument/pty_server.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PtyServer::Responder Silent()
{
    return [](const QByteArray &) { return InstrumentModel::Reply {}; };
}

TEST(PtyServer, SymlinkNamesTheSlaveWhileServing)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("sub/ttyTDL");
    {
        // The inner scope ends the server's life, and its destructor has to remove the link.
        PtyServer server(Silent());
        ASSERT_TRUE(server.open(link)) << server.errorText().toStdString();
        EXPECT_EQ(server.devicePath(), link);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), server.slavePath());
    }
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(PtyServer, StaleSymlinkIsReplacedButNoOtherFile)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyTDL");
    // The link leads nowhere, so a check that follows links would report that nothing is there.
    ASSERT_TRUE(QFile::link("/dev/pts/no-such-slave", link));
    PtyServer first(Silent());
    ASSERT_TRUE(first.open(link)) << first.errorText().toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), first.slavePath());

    const QString plain = dir.filePath("notes.txt");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    PtyServer second(Silent());
    EXPECT_FALSE(second.open(plain));
    EXPECT_TRUE(second.errorText().contains(plain));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

} // namespace
