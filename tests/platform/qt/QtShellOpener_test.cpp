/*
 * Checks which URL the opener passes on for web and mail addresses, local paths and missing files.
 * The fixture registers a recorder as Qt's handler for four schemes, so an accepted target ends up
 * in recorder.urls and no program starts. The last test removes the handler instead and hides the
 * desktop's programs, to see a failure come back as false.
 */
#include "platform/qt/QtShellOpener.h"
#include "support/TempDir.h"

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace zuvo {
namespace {

// Stands in for the desktop: Qt hands it the URL instead of starting a program.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name through the meta-object, so it must stay a slot
    // called "open". That is also why the class needs Q_OBJECT and the .moc include at the end.
    void open(const QUrl& url) { urls.push_back(url); }
};

class QtShellOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    // URL handlers are global to the process, while the recorder dies with the fixture, so they
    // are removed while it still exists.
    void TearDown() override {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlRecorder recorder;
    QtShellOpener opener;
    test::TempDir dir;
};

TEST_F(QtShellOpenerTest, AddressesGoAsTheyStand) {
    struct Case {
        const char* target;
        const char* url;
    } cases[] = {
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"http://example.org/zuvo/", "http://example.org/zuvo/"},
        {"HTTPS://example.org/a?b=c", "https://example.org/a?b=c"},
        {"www.example.org/zuvo", "http://www.example.org/zuvo"},
    };
    for (const Case& c : cases) {
        recorder.urls.clear();
        EXPECT_TRUE(opener.open(QString::fromUtf8(c.target))) << c.target;
        ASSERT_EQ(recorder.urls.size(), 1u) << c.target;
        EXPECT_EQ(recorder.urls[0].toString(), QString::fromUtf8(c.url)) << c.target;
    }
}

TEST_F(QtShellOpenerTest, LocalPathsBecomeFileUrls) {
    const std::string page = dir.file("doc/read me #1.htm");
    test::writeBytes(page, "<html></html>");
    const std::string japanese = dir.file("ヘルプ.htm");
    test::touch(japanese);

    EXPECT_TRUE(opener.open(QString::fromStdString(page)));
    EXPECT_TRUE(opener.open(QString::fromStdString(japanese)));
    // A relative path is taken against the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path())));
    const bool relative = opener.open(QStringLiteral("doc/read me #1.htm"));
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked.
    QDir::setCurrent(before);
    EXPECT_TRUE(relative);

    ASSERT_EQ(recorder.urls.size(), 3u);
    for (const QUrl& u : recorder.urls)
        EXPECT_EQ(u.scheme(), QStringLiteral("file")) << u.toString().toStdString();
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QString::fromStdString(page));
    EXPECT_EQ(recorder.urls[1].toLocalFile(), QString::fromStdString(japanese));
    // The relative name was opened from inside the temporary folder, so it must come out as the
    // same full path as the first.
    EXPECT_EQ(recorder.urls[2].toLocalFile(), QString::fromStdString(page));
    // "#" is part of the name, not a fragment.
    EXPECT_TRUE(recorder.urls[0].fragment().isEmpty());
}

TEST_F(QtShellOpenerTest, MissingFilesAreRefusedWithoutAskingTheDesktop) {
    EXPECT_FALSE(opener.open(QString::fromStdString(dir.file("nothing.htm"))));
    EXPECT_FALSE(opener.open(QStringLiteral("doc/no-such-readme.htm")));
    EXPECT_FALSE(opener.open(QString()));
    // The "file" handler is registered here, so a missing path that was passed on would show up in
    // the list.
    EXPECT_TRUE(recorder.urls.empty());
}

// A scheme that no handler and no desktop program takes is refused.
TEST(QtShellOpener, ReportsARefusalByTheDesktop) {
    QtShellOpener opener;
    // With no handler for the scheme, Qt turns to the desktop's own programs, which it looks up in
    // PATH.
    QDesktopServices::unsetUrlHandler("mailto");
    const QByteArray path = qgetenv("PATH");
    test::TempDir empty;
    qputenv("PATH", QByteArray::fromStdString(empty.path())); // no xdg-open
    const bool opened = opener.open(QStringLiteral("mailto:someone@example.org"));
    // PATH is restored before the check, so later tests in the same process find their programs
    // again.
    qputenv("PATH", path);
    EXPECT_FALSE(opened);
}

} // namespace
} // namespace zuvo

#include "QtShellOpener_test.moc"
