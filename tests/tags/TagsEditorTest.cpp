/*
 * Drives the tags editor window through its widgets, found by object name, and checks both what it
 * shows and what it writes to disk. The fixture swaps the global options for known colours, opens
 * a fresh window for each test, and restores the options afterwards. makeFile builds a song with a
 * version 1 tag and, optionally, a version 2 tag. Apply reports its result in a modal message box,
 * which pressAndAnswer reads and closes so the click returns, and results are then read back with
 * cMP3ID3v1 and cMP3ID3v2.
 */
#include "TagFixtures.h"

#include "settings/Options.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"
#include "tags/g_frmMP3TagsEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace Fixture;

namespace {

// Presses the button and answers the message box it opens; returns the box's title and text.
struct Answer
{
    QString title;
    QString text;
    // If no box appeared, the answer keeps NoIcon with an empty title and text.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The click blocks while the modal box runs its own event loop. The 10 ms timer fires inside that
// loop, copies the box's fields and accepts it, which lets the click return. The timer stops when
// poll is destroyed.
Answer pressAndAnswer(QPushButton* button)
{
    Answer answer;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer = {box->windowTitle(), box->text(), box->icon()};
            box->accept();
        }
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return answer;
}

class TagsEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // tOptions is global, so it is copied here and restored in TearDown to keep other tests
        // unaffected.
        savedOptions = tOptions;
        tOptions.picColor = 0x00FF00;     // green
        // The expected palette shows that the low byte is red: 0x0000FF becomes QColor(255, 0, 0),
        // while 0x00FF00 is green in either byte order.
        tOptions.picTextColor = 0x0000FF; // red
        // The options are set before the window is constructed, and the first test checks the
        // window's colours against them.
        window = std::make_unique<g_frmMP3TagsEditor>();
        window->show();
    }
    void TearDown() override { tOptions = savedOptions; }

    template <typename T>
    T* control(const char* name) const
    {
        // A missing widget is recorded as a non-fatal failure, and null is returned.
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* field(const char* name) const { return control<QLineEdit>(name); }
    QComboBox* genreBox() const { return control<QComboBox>("cboGenre"); }

    // A file with a version 1 tag and, when title2 is given, a version 2 tag.
    QString makeFile(const char* title1, quint8 genre1, const char* title2 = nullptr)
    {
        const QString path = dir.filePath(QStringLiteral("song.mp3"));
        QByteArray bytes;
        // A null title2 means no version 2 tag, but an empty string still writes a tag with an
        // empty title. That tag has 100 bytes of padding and an empty TPE1.
        if (title2)
            bytes += Tag(3, Frame23("TIT2", Latin1Text(title2)) + Frame23("TPE1", Latin1Text("")), 0, 100);
        bytes += AudioFrames(3);
        Write(path, bytes);
        cMP3ID3v1 v1;
        v1.SetMP3File(path);
        v1.SetTitle(QString::fromLatin1(title1));
        v1.SetArtist(QStringLiteral("V1 artist"));
        // The editor never shows this track number of 9, and the tests expect it to survive every
        // apply.
        v1.SetGenre(genre1);
        v1.SetTrack(9);
        v1.Update();
        return path;
    }
    void choose(const QString& path) { window->ChooseFile(path); }
    Answer apply() { return pressAndAnswer(control<QPushButton>("cmdApply")); }

    QTemporaryDir dir;
    Options savedOptions;
    std::unique_ptr<g_frmMP3TagsEditor> window;
};

} // namespace

TEST_F(TagsEditor, OpensWithBothVersionsGeneralPageAndNoFile)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("MP3 Tags Editor"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(control<QPushButton>("cmdApply")->isEnabled());
    auto* version = control<QComboBox>("cboID3");
    EXPECT_EQ(version->count(), 3);
    EXPECT_EQ(version->currentText(), QStringLiteral("ID3 v1+v2"));
    auto* tabs = control<QTabBar>("cTabControl1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Lyrics"));
    EXPECT_TRUE(control<QWidget>("froGeneral")->isVisible());
    EXPECT_FALSE(control<QWidget>("froAdvanced")->isVisible());
    EXPECT_EQ(control<QWidget>("picTitle")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(control<QWidget>("lblTitleMain")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // The genre list: an empty entry, then the 147 names by number.
    QComboBox* genres = genreBox();
    // The 148 entries are the empty entry, whose data is 255, plus 147 names.
    ASSERT_EQ(genres->count(), 148);
    EXPECT_EQ(genres->itemText(0), QString());
    EXPECT_EQ(genres->itemData(0).toInt(), 255);
    EXPECT_EQ(genres->itemText(124), QStringLiteral("Euro - House"));
    EXPECT_EQ(genres->itemData(124).toInt(), 124);

    // Pages follow the tabs; "ID3 v1" keeps only the General page.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(control<QWidget>("froAdvanced")->isVisible());
    EXPECT_FALSE(control<QWidget>("froGeneral")->isVisible());
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(control<QWidget>("froLyric")->isVisible());
    // Index 0 of the version box reduces the tab bar to a single tab.
    version->setCurrentIndex(0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_TRUE(control<QWidget>("froGeneral")->isVisible());
    EXPECT_FALSE(control<QWidget>("froLyric")->isVisible());
}

TEST_F(TagsEditor, SelectingAFileThroughTheButton)
{
    const QString path = makeFile("Chosen", 12);
    QString answer;
    // The chooser is replaced by a lambda returning the current answer, and an empty string acts
    // as a cancelled dialog.
    window->setFileChooser([&answer](QWidget*) { return answer; });
    QTest::mouseClick(control<QPushButton>("cmdSelectFile"), Qt::LeftButton);
    EXPECT_FALSE(control<QPushButton>("cmdApply")->isEnabled()); // cancelled
    answer = path;
    QTest::mouseClick(control<QPushButton>("cmdSelectFile"), Qt::LeftButton);
    EXPECT_EQ(control<QPlainTextEdit>("sSourceFile")->toPlainText(), path);
    EXPECT_TRUE(control<QPushButton>("cmdApply")->isEnabled());
    EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("Chosen"));
}

TEST_F(TagsEditor, GenreIsShownByNameAndWrittenBackByNumber)
{
    const QString path = makeFile("T", 12);
    choose(path);
    // Genre 12 is shown by name, and an untouched apply must write the same number back.
    EXPECT_EQ(genreBox()->currentText(), QStringLiteral("Other"));
    const Answer done = apply();
    EXPECT_EQ(done.text, QStringLiteral("Done."));
    EXPECT_EQ(done.title, QStringLiteral("Tremolux 1.0"));
    EXPECT_EQ(done.icon, QMessageBox::Information);
    cMP3ID3v1 v1;
    v1.SetMP3File(path);
    EXPECT_EQ(v1.Genre(), 12);
    EXPECT_EQ(v1.Track(), 9); // never shown, written back as read

    // Typed text is matched to a genre: an exact name wins, and a prefix takes number 1 over 32
    // for "Class". Anything unmatched, including empty text, writes 255 and clears the box.
    const struct {
        const char* typed;
        int genre;
        const char* shown;
    } cases[] = {{"Rock", 17, "Rock"},        {"Class", 1, "Classic Rock"}, {"Classical", 32, "Classical"},
                 {"Nothing like it", 255, ""}, {"", 255, ""}};
    for (const auto& c : cases) {
        genreBox()->setEditText(QString::fromLatin1(c.typed));
        EXPECT_EQ(apply().text, QStringLiteral("Done.")) << c.typed;
        EXPECT_EQ(genreBox()->currentText(), QString::fromLatin1(c.shown)) << c.typed;
        v1.SetMP3File(path);
        EXPECT_EQ(v1.Genre(), c.genre) << c.typed;
        cMP3ID3v2 v2;
        v2.SetMP3File(path);
        // Each apply runs on the same file, so TCON must be replaced rather than added to. Its
        // text is the number in parentheses followed by the name, for example (17)Rock, or just
        // (255).
        ASSERT_EQ(v2.TagsInFrame("TCON"), 1);
        EXPECT_EQ(v2.FrameText("TCON", 1), QStringLiteral("(%1)%2").arg(c.genre).arg(QLatin1String(c.shown)))
            << c.typed;
    }
}

TEST_F(TagsEditor, Version1OnlyLeavesTrackNumberUnwritten)
{
    const QString path = makeFile("T", 3, "V2 title");
    // Version 1 only is chosen before loading, so the title comes from the v1 tag.
    control<QComboBox>("cboID3")->setCurrentIndex(0);
    choose(path);
    EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("T"));
    // The typed track 7 is dropped: the v1 tag keeps 9, no TRCK frame is created, and the v2 title
    // stays as makeFile wrote it.
    field("txtTrackNum")->setText(QStringLiteral("7"));
    field("txtTitle")->setText(QStringLiteral("New v1 title"));
    EXPECT_EQ(apply().text, QStringLiteral("Done."));
    cMP3ID3v1 v1;
    v1.SetMP3File(path);
    EXPECT_EQ(v1.Title(), QStringLiteral("New v1 title"));
    EXPECT_EQ(v1.Track(), 9);
    cMP3ID3v2 v2;
    v2.SetMP3File(path);
    EXPECT_EQ(v2.Title(), QStringLiteral("V2 title"));
    EXPECT_EQ(v2.TagsInFrame("TRCK"), 0);
}

TEST_F(TagsEditor, EmptyVersion2ValuesLeaveVersion1ValuesAndApplyWritesBoth)
{
    // An empty v2 title and artist make the editor show the v1 values instead.
    const QString path = makeFile("V1 title", 255, "");
    choose(path);
    EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("V1 title"));
    EXPECT_EQ(field("txtArtist")->text(), QStringLiteral("V1 artist"));
    field("txtTrackNum")->setText(QStringLiteral("4"));
    control<QPlainTextEdit>("txtLyric")->setPlainText(QStringLiteral("Some words"));
    field("txtURL")->setText(QStringLiteral("https://example.org"));
    EXPECT_EQ(apply().text, QStringLiteral("Done."));

    cMP3ID3v2 v2;
    v2.SetMP3File(path);
    EXPECT_EQ(v2.Title(), QStringLiteral("V1 title"));
    EXPECT_EQ(v2.Track(), QStringLiteral("4"));
    EXPECT_EQ(v2.Lyrics(), QStringLiteral("Some words"));
    EXPECT_EQ(v2.LinkTo(), QStringLiteral("https://example.org"));
    EXPECT_EQ(v2.TagsInFrame("TCOP"), 1); // empty fields are written as empty frames
    // Apply writes this fixed set of frames in this order, whatever the file held before.
    QList<QByteArray> order;
    for (int i = 1; i <= v2.FrameCount(); ++i)
        order << v2.Frame(i);
    EXPECT_EQ(order, (QList<QByteArray>{"TPE1", "TIT2", "TALB", "TYER", "COMM", "TCON", "TRCK", "TOPE",
                                        "TCOP", "TENC", "WXXX", "USLT"}));

    // Reloading by a version change shows what was written.
    control<QComboBox>("cboID3")->setCurrentIndex(1);
    EXPECT_EQ(field("txtTrackNum")->text(), QStringLiteral("4"));
}

TEST_F(TagsEditor, FailuresAreShownWithTheirCodeAndEarlierStepsStay)
{
    const QString path = makeFile("T", 1);
    choose(path);
    field("txtTitle")->setText(QStringLiteral("Written"));

    // The version 2 rewrite cannot grow the file; the version 1 tag is already in place.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Because SIGXFSZ is ignored, writing past RLIMIT_FSIZE fails with EFBIG instead of
    // terminating the test process.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit equals the file's current size. Rewriting the existing v1 tag in place stays
    // within it, but inserting a v2 tag in front has to grow the file.
    small.rlim_cur = rlim_t(QFileInfo(path).size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Answer failed = apply();
    // The limit and the handler are restored straight after the apply, before any check can end
    // the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The failure is shown as the system message followed by the errno in parentheses.
    EXPECT_EQ(failed.text, QStringLiteral("%1(%2)").arg(QString::fromLocal8Bit(std::strerror(EFBIG))).arg(EFBIG));
    cMP3ID3v1 v1;
    v1.SetMP3File(path);
    EXPECT_EQ(v1.Title(), QStringLiteral("Written"));
    cMP3ID3v2 v2;
    v2.SetMP3File(path);
    // The failed rewrite leaves no v2 tag, while the v1 write that came before it remains.
    EXPECT_FALSE(v2.HasID3v2Tag());

    // A file that went away.
    QFile::remove(path);
    // Applying to a removed file reports ENOENT, does not recreate the file, and leaves the window
    // open.
    EXPECT_EQ(apply().text, QStringLiteral("%1(%2)").arg(QString::fromLocal8Bit(std::strerror(ENOENT))).arg(ENOENT));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(window->isVisible());
}
