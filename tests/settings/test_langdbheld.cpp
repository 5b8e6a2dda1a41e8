// The language database is one of the files the program holds open while
// it runs: nothing the operator names is written over it (a PDF saved or
// printed to a file, a webcam picture) nor read from it as a picture (a
// plain open and close of it drops the process's locks on it), and the
// translations still come from it afterwards.

#include "cardholders/photos.h"
#include "cardholders/webcamcapture.h"
#include "database/database.h"
#include "database/rowset.h"
#include "platform/reportdesigns.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"
#include "widgets/bandpreview.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ScriptedPhotoDialogs final : public cardholders::PhotoDialogs
{
public:
    std::optional<QString> openFile(const cardholders::FileDialogRequest &) override { return answer; }
    std::optional<QString> saveFile(const cardholders::FileDialogRequest &) override { return answer; }
    std::optional<QString> answer;
};

// Whose photo: nobody's record is ever changed here.
class NoOwner final : public cardholders::PhotoOwner
{
public:
    Kind kind() const override { return Kind::CardHolder; }
    QString firstName() const override { return QStringLiteral("Ali"); }
    QString lastName() const override { return QStringLiteral("Can"); }
    bool hasRecord() const override { return true; }
    cardholders::PhotoRecord currentRecord() const override { return {false, 0, 1}; }
    bool isCurrent(const cardholders::PhotoRecord &) const override { return true; }
    QString recordedName(const cardholders::PhotoRecord &) const override { return {}; }
    void takePhoto(const QString &name, const QImage &) override { taken << name; }
    QStringList taken;
};

} // namespace

TEST(LanguageDatabaseHeld, NothingIsWrittenOverItNorReadFromItAsAPictureAndItStillTranslates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString language = dir.filePath(QString::fromLatin1(Translator::kFileName));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), language));
    const QString link = dir.filePath(QStringLiteral("dil.pdf"));
    ASSERT_TRUE(QFile::link(language, link));
    const QString pictureLink = dir.filePath(QStringLiteral("dil.jpg"));
    ASSERT_TRUE(QFile::link(language, pictureLink));
    const QByteArray before = bytesOf(language);

    // The program's translator, in English, opened as the start-up opens it.
    ConfigRecord config;
    config.Language = 1;
    Translator translator(config);
    ASSERT_FALSE(db::isFileOfOpenDatabase(language));
    ASSERT_TRUE(translator.open(dir.path()));
    ASSERT_EQ(translator.Translate(QStringLiteral("Kaydet")), QStringLiteral("Save"));
    ScriptedMessages messages;
    messages.setTranslator(&translator);

    // "PDF Olarak Kaydet" and a print to a file, through the preview.
    db::RowSet rows;
    rows.setRows({QStringLiteral("ID"), QStringLiteral("Adi")}, {{1, QStringLiteral("Ali")}});
    QStringList warned;
    print::PreviewWindow preview;
    print::PreviewOptions options;
    options.warn = [&warned](const QString &message, const QString &what) { warned << message + what; };
    preview.setReport(print::designs::genelRapor(), rows, 0, options);
    const QString pdfRefused = QStringLiteral("PDF bu isimle kaydedilemez, dosya programın veritabanına ait!");
    for (const QString &path : {language, link}) {
        SCOPED_TRACE(path.toStdString());
        warned.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        EXPECT_FALSE(preview.printTo(printer));
        EXPECT_EQ(warned, QStringList{pdfRefused + path}) << "printed to the file";
    }
    warned.clear();
    preview.setFileChooser([&link] { return link; });
    preview.findChild<QAction *>(QStringLiteral("cmdSavePdf"))->trigger();
    EXPECT_EQ(warned, QStringList{pdfRefused + link}) << "saved as a PDF";

    // The webcam's picture saved under its name, and the file chosen as a
    // card holder's picture.
    ScriptedPhotoDialogs dialogs;
    const cardholders::PhotoContext photos{messages, &translator, dir.filePath(QStringLiteral("Resimler")), &dialogs};
    NoOwner owner;
    cardholders::WebcamCapture webcam(photos, [] { return std::unique_ptr<devices::CaptureDevice>(); });
    webcam.saveThisName = false;
    webcam.retarget(owner);
    for (const QString &path : {language, pictureLink}) {
        SCOPED_TRACE(path.toStdString());
        messages.clear();
        dialogs.answer = path;
        EXPECT_FALSE(webcam.Cmd4_Click());
        EXPECT_EQ(messages.texts(), QStringList{translator.Translate(
                                        QStringLiteral("Resim bu isimle kaydedilemez, dosya programın veritabanına ait!"))});
        messages.clear();
        EXPECT_TRUE(cardholders::placeInPhotoFolder(photos, owner, path).isEmpty());
        EXPECT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().value(0).keys,
                  QStringList{QStringLiteral("Seçilen dosya programın veritabanına ait, resim olarak açılamaz!")});
        EXPECT_TRUE(cardholders::loadPhoto(path).isNull());
    }
    EXPECT_TRUE(owner.taken.isEmpty());

    // The file is as it was, and the program still reads its texts.
    EXPECT_EQ(bytesOf(language), before);
    EXPECT_EQ(translator.Translate(QStringLiteral("Kaydet")), QStringLiteral("Save"));
    Translator nextStart(config);
    EXPECT_TRUE(nextStart.open(dir.path()));
    EXPECT_EQ(nextStart.Translate(QStringLiteral("Kaydet")), QStringLiteral("Save"));

    // Once the program lets the file go, it is an ordinary file again.
    translator.close();
    nextStart.close();
    EXPECT_FALSE(db::isFileOfOpenDatabase(language));
}
