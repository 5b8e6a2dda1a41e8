// The live-monitoring options window on its own over a real file, in
// Turkish and English: what it says of boxes whose stored value it could
// not read as it opened, and that it still fits. Another station is a
// process of its own (vt_test_dbpeer).

#include "fileheldbypeer.h"
#include "fitcheck.h"
#include "schemafixture.h"
#include "monitoring/frmmonitorsetup.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <optional>

using namespace vt;
using vt::monitoring::frmMonitorSetup;

namespace {

class MonitorSetup : public test::SchemaDatabase
{
};

} // namespace

// A box whose stored value the opening read could not give shows its third
// state; a line of the window says their state is not known, in the
// operator's language, until every box is set. A good read shows no such
// line. The window fits either way.
TEST_F(MonitorSetup, AFailedOpeningReadSaysTheBoxesStateIsNotKnownAndAGoodOneDoesNot)
{
    ConfigRecord config;
    Translator translator(config);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(dir.path()));
    const struct
    {
        const char *name;
        bool held;
        int language;
        const char *words;
    } cases[] = {
        {"a good read, in Turkish", false, 0, nullptr},
        {"a good read, in English", false, 1, nullptr},
        {"a read another station's hold refused, in Turkish", true, 0,
         "Gri kutuların durumu bilinmiyor: ayarlar okunamadı."},
        {"a read another station's hold refused, in English", true, 1,
         "The state of the grey boxes is not known: the settings could not be read."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config.Language = c.language;
        ScriptedMessages messages;
        std::optional<test::FileHeldByPeer> hold;
        std::optional<db::BusyWaitLimit> refusedAtOnce;
        if (c.held) {
            hold.emplace(path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
            ASSERT_TRUE(hold->held());
            refusedAtOnce.emplace(db, 0);
        }
        frmMonitorSetup d(db, messages, &translator);
        refusedAtOnce.reset();
        if (hold) {
            ASSERT_TRUE(hold->release());
        }
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(messages.texts().size(), c.held ? 1 : 0) << messages.texts().join(u'|').toStdString();
        const QList<QCheckBox *> boxes = d.findChildren<QCheckBox *>();
        ASSERT_EQ(boxes.size(), 3);
        for (QCheckBox *b : boxes)
            EXPECT_EQ(b->checkState(), c.held ? Qt::PartiallyChecked : Qt::Unchecked) << b->objectName().toStdString();
        // Any visible line beside the boxes' own captions is the one that
        // says their state is not known.
        QStringList lines;
        for (QLabel *l : d.findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty())
                lines << l->text();
        EXPECT_EQ(lines, c.words ? QStringList{QString::fromUtf8(c.words)} : QStringList())
            << lines.join(u'|').toStdString();
        const QStringList faults = test::fitFaults(&d);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        if (c.held) {
            // Once the operator has set every box, no state is unknown.
            for (QCheckBox *b : boxes)
                b->click();
            for (QLabel *l : d.findChildren<QLabel *>())
                EXPECT_FALSE(l->isVisible()) << l->text().toStdString();
        }
        d.close();
    }
}
