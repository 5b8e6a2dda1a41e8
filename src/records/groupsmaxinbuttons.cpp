/*
 * Lays out the three inside-count buttons in one row with no margins. It wires each click to the
 * matching handler of the GroupInsideCounts this widget owns, which was built from the services
 * and current-group callback passed in.
 */
#include "records/groupsmaxinbuttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vt::records {

GroupsMaxInButtons::GroupsMaxInButtons(const panels::PanelRunServices &services, CurrentAccessGroup currentGroup,
                                       QWidget *parent)
    : QWidget(parent), m_counts(services, std::move(currentGroup))
{
    setObjectName(QStringLiteral("GroupsMaxInButtons"));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdEraseMaxIn = button("cmdEraseMaxIn", QStringLiteral("Bu Grup - İçerdeki Kullanıcı Sayısını Sil"));
    cmdReadMaxIn = button("cmdReadMaxIn", QStringLiteral("Bu Grup - İçerdeki Kullanıcı Sayısını Oku"));
    cmdEraseAllMaxIn = button("cmdEraseAllMaxIn", QStringLiteral("Tüm Gruplar - İçerdeki Kullanıcı Sayısını Sil"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(cmdEraseMaxIn);
    row->addWidget(cmdReadMaxIn);
    row->addWidget(cmdEraseAllMaxIn);
    // A click drops the returned RunOutcome; callers that need it call the _Click methods
    // directly.
    connect(cmdEraseMaxIn, &QPushButton::clicked, this, [this] { cmdEraseMaxIn_Click(); });
    connect(cmdReadMaxIn, &QPushButton::clicked, this, [this] { cmdReadMaxIn_Click(); });
    connect(cmdEraseAllMaxIn, &QPushButton::clicked, this, [this] { cmdEraseAllMaxIn_Click(); });
}

} // namespace vt::records
