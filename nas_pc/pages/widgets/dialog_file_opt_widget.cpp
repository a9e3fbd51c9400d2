/*
 * Builds the card for a running file operation and keeps it in step with the TaskFileOptSdk found
 * in the locator. Changes of progress, speed or remaining lead to showFigures, which rewrites the
 * count, rate and bar together. The card starts no work and polls nothing itself: one button sends
 * a cancel request, the other closes the card and sets the stop flag on the shared object. Without
 * a TaskFileOptSdk it falls back to the given title and zero figures.
 */
#include "nas_pc/pages/widgets/dialog_file_opt_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"
#include "nas_sdk/api/task.h"
#include "nas_task/src/task_file_opt_sdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

DialogFileOptWidget::DialogFileOptWidget(QString title, QString taskId, QWidget *parent)
    : QFrame(parent)
    , m_title(std::move(title))
    , m_taskId(std::move(taskId))
    , m_sdk(Locator::instance().find<TaskFileOptSdk>())
{
    setObjectName(QStringLiteral("fileOptDialog"));
    setFixedSize(340, 210);
    setStyleSheet(QStringLiteral("#fileOptDialog{background:palette(base);border-radius:12px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    // The labels and buttons are created without text; the bindTexts callback at the end of the
    // constructor fills them, so a new text belongs there too.
    m_heading = plainLabel(QString(), this);
    getBlackStyle(15, 500).applyTo(m_heading);
    column->addWidget(m_heading);
    auto *warning = plainLabel(QString(), this);
    warning->setWordWrap(true);
    getEC4343Style(11).applyTo(warning);
    column->addWidget(warning);

    auto *figures = new QHBoxLayout;
    m_count = plainLabel(QString(), this);
    m_rate = plainLabel(QString(), this);
    get606266Style(13).applyTo(m_count);
    get606266Style(13).applyTo(m_rate);
    // The stretch gives the count the spare width and pushes the rate to the right edge.
    figures->addWidget(m_count, 1);
    figures->addWidget(m_rate);
    column->addLayout(figures);

    m_progress = new QProgressBar(this);
    // QProgressBar ignores a value outside its range, so progress has to be a percentage from 0 to
    // 100.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar{background:palette(midlight);border:none;border-radius:3px;}"
                                             "QProgressBar::chunk{background:palette(highlight);border-radius:3px;}"));
    column->addWidget(m_progress);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_cancel = new MyButton(QString(), [this] { cancelTask(); }, greyButtonStyle(150, 48), this);
    m_background = new MyButton(QString(), [this] { runInBackground(); }, blueButtonStyle(150, 48), this);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_background);
    column->addLayout(buttons);

    // The figures are rewritten here as well, because countText builds its line from translated
    // strings.
    bindTexts(this, [this, warning] {
        // The operation's own title follows a language switch.
        if (!m_sdk)
            m_heading->setText(m_title);
        else if (m_sdk->optType == FileOptType::moving)
            m_heading->setText(t().task().moving());
        else if (m_sdk->optType == FileOptType::deleted)
            m_heading->setText(t().mine().deleteFile());
        else
            m_heading->setText(t().task().copying());
        warning->setText(t().task().cannotStopTask());
        m_cancel->setText(t().common().cancel());
        m_background->setText(t().mine().backgroundExecution());
        showFigures();
    });
    if (m_sdk) {
        // Any one of the three figures refreshes all of them, so the order in which they are
        // written does not matter. With this as the receiver, the connections end with the dialog.
        for (ObservableSignals *figure : std::initializer_list<ObservableSignals *>{&m_sdk->progress, &m_sdk->speed,
                                                                                   &m_sdk->remaining})
            connect(figure, &ObservableSignals::changed, this, &DialogFileOptWidget::showFigures);
    }
}

void DialogFileOptWidget::show(const QString &title, const QString &taskId)
{
    // This static overload hides QWidget::show() for the class, so a caller holding a
    // DialogFileOptWidget pointer cannot call show() without arguments.
    DialogUtil::showFileOptDialog(title, taskId);
}

QString DialogFileOptWidget::countText(FileOptType type, int count)
{
    return type == FileOptType::moving ? t().mine().completeFiles(count) : t().mine().remainingFiles(count);
}

QString DialogFileOptWidget::rateText(FileOptType type, double rateKilo)
{
    switch (type) {
    case FileOptType::moving:
        return TaskFileOptSdk::formatBytes(rateKilo);
    case FileOptType::copying:
        // A rate of 2048 KB/s becomes "2.00 MB/s".
        return QString::number(rateKilo / 1024, 'f', 2) + QStringLiteral(" MB/s");
    case FileOptType::deleted:
        break;
    }
    return {};
}

FileOptType DialogFileOptWidget::operationType() const
{
    // Without a TaskFileOptSdk the card counts as a copy, which matches the last branch of the
    // heading.
    return m_sdk ? m_sdk->optType : FileOptType(FileOptType::copying);
}

void DialogFileOptWidget::showFigures()
{
    const FileOptType type = operationType();
    m_count->setText(countText(type, m_sdk ? m_sdk->remaining() : 0));
    // A delete has no rate, so the label is hidden as well as emptied.
    m_rate->setVisible(type != FileOptType::deleted);
    m_rate->setText(rateText(type, m_sdk ? m_sdk->speed() : 0));
    m_progress->setValue(m_sdk ? m_sdk->progress() : 0);
}

// No member is read or written after the await, so this coroutine needs no guard of its own for a
// dialog that closes meanwhile.
QCoro::Task<> DialogFileOptWidget::cancelTask()
{
    // The polling closes the dialog once the device reports the task cancelled.
    co_await NasTask::cancelTask(m_taskId);
}

void DialogFileOptWidget::runInBackground()
{
    // The pointer is copied to a local first, because closing may destroy this dialog and m_sdk
    // with it. Nothing after closeFileDialog may touch a member.
    TaskFileOptSdk *sdk = m_sdk;
    closeFileDialog(QStringLiteral("copy"));
    if (sdk)
        sdk->stop = true;
    NasEventBus::fire(FileOperationEvent{});
}
