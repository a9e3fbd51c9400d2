#pragma once

// The terms dialog of a drive: what the drive function is, the notes to be
// aware of, the agreement box, "Cancel" and "Open …". It serves the selected
// platform and opens its drive route once the box is ticked.
#include <QPointer>
#include <QWidget>

class HelpSdk;
class QCheckBox;
class QScrollArea;
class QVBoxLayout;

class DialogCloudHelpWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("cloudHelpDialog");

    // `openDrive` opens the drive route of the selected platform.
    DialogCloudHelpWidget(HelpSdk *help, std::function<void()> openDrive, QWidget *parent = nullptr);

    // Runs the opening steps, then shows the dialog (a tap outside does not close it).
    static QCoro::Task<> show(HelpSdk *help, std::function<void()> openDrive);

    QCheckBox *agreement() const { return m_agreement; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // As tall as the texts need, up to three quarters of the window.
    void fitHeight();

    QPointer<HelpSdk> m_help;
    QCheckBox *m_agreement;
    QVBoxLayout *m_column;
    QScrollArea *m_scroll;
    QWidget *m_body;
    int m_tallest;
};
