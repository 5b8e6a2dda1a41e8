#pragma once

// Fake panels on loopback in chosen slots, a real database for the groups,
// scripted questions and log-in: what the counter tests share. Each message
// is recorded with whether the main window was busy when it came.

#include "recordfixture.h"
#include "records/counterrun.h"

namespace vt::test {

enum class Reply { Accept, Refuse, Silent };

class CounterFixture : public DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        messages.onShown = [this](const ScriptedMessages::Shown &) {
            busyAtMessage << channel.isBusy();
            connectedAtMessage << channel.isConnected();
        };
    }

    panels::PanelRunServices counterServices()
    {
        return {.db = store.db,
                .channel = channel,
                .selection = selection,
                .messages = messages,
                .gate = gate,
                .progress = &bar};
    }

    // Answers the code with a reply of another code: refused.
    static void refuse(fake::FakePanel &p, const QByteArray &code)
    {
        p.setScript(code, [](const fake::ReceivedFrame &f) {
            return fake::Answer{"$XX" + f.address + "O**"};
        });
    }

    static void answer(fake::FakePanel &p, const QByteArray &code, Reply r)
    {
        switch (r) {
        case Reply::Accept: p.accept(code); break;
        case Reply::Refuse: refuse(p, code); break;
        case Reply::Silent: p.silent(code); break;
        }
    }

    void addGroup(int no, const QString &name, const QVariant &passLimit)
    {
        store.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Gecis Sayisi]) "
                                  "VALUES (?, ?, ?)"),
                   {no, name, passLimit});
    }

    void clearMessages()
    {
        messages.clear();
        busyAtMessage.clear();
        connectedAtMessage.clear();
    }

    QList<bool> busyAtMessage;
    QList<bool> connectedAtMessage;
};

} // namespace vt::test
