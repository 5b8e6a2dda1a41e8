#pragma once

// frmTimeGroupSettings "Zaman Bölge Tipi Ayarları": the modal dialog with
// the settings of one restriction type. Its seven frames lie on each other;
// only the frame of the type it was opened for shows (none for types 0, 7
// and any other number). Every input is bound to the current row of the
// time-group page, so page and dialog edit one pending row; "Kapat" writes
// it, the window's close box leaves it pending.
//
// A text box refuses, as it is typed, what its column cannot hold; a text
// set into it by code that its column cannot hold is not stored either.

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace vt {
class Translator;
class WidgetBinder;
} // namespace vt

namespace vt::timegroups {

class TimeGroupEditor;
struct TextInput;

class frmTimeGroupSettings : public QDialog
{
    Q_OBJECT
public:
    // translator: the captions of the current language (none: Turkish).
    frmTimeGroupSettings(TimeGroupEditor &editor, const Translator *translator, QWidget *parent = nullptr);
    ~frmTimeGroupSettings() override;

    // Hides every frame and shows the one of type (none for 0, 7, others).
    void showFrameOfType(const QVariant &type);
    // The frame shown; empty when none is.
    QString shownFrame() const;

    QGroupBox *frame(const QString &name) const;
    QLineEdit *box(const QString &name) const;
    QCheckBox *check(const QString &name) const;
    QDateEdit *dtStart() const { return m_dtStart; }
    QDateEdit *dtEnd() const { return m_dtEnd; }
    QToolBar *TBarHInsert() const { return m_hInsert; }
    QToolBar *TBarInsertSixHour() const { return m_sixHourInsert; }

    // --- handlers ---
    void dtStart_CloseUp();
    void dtEnd_CloseUp();
    void TBarHInsert_ButtonClick(int button);
    void TBarInsertSixHour_ButtonClick(int button);
    void cmdSelectAll_Click();
    void cmdCancelAll_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void Form_Load();
    QLineEdit *textBox(const TextInput &input, QWidget *parent);
    void showBox(QLineEdit *box);
    void showAllBoxes();
    void closeUp(QDateEdit *picker, const QString &boxName);
    void setDays(bool checked);
    QToolBar *hourBar(const QString &name, QWidget *parent);

    TimeGroupEditor &m_editor;
    const Translator *m_translator;
    std::unique_ptr<WidgetBinder> m_checkBinder;
    std::map<QString, QGroupBox *> m_frames;
    std::map<QString, QLineEdit *> m_boxes;
    std::map<QString, QCheckBox *> m_checks;
    QDateEdit *m_dtStart = nullptr;
    QDateEdit *m_dtEnd = nullptr;
    QToolBar *m_hInsert = nullptr;
    QToolBar *m_sixHourInsert = nullptr;
    QPushButton *cmdClose = nullptr;
    QString m_storing;   // the column a box is handing to the editor
    int m_showing = 0;   // > 0 while the dialog writes a row's value into a box
};

} // namespace vt::timegroups
