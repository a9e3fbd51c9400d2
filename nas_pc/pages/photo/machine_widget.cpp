/*
 * Shows the current machine filter as a flat button with a label and an arrow, and opens a menu of
 * the repository's machines below it. The repository's machine value is the single source of the
 * label. Choosing a row closes the menu, sets that value and reloads the data; the change signal
 * then updates the label, the accessible name and the width. The button keeps only a reference, so
 * the repository must outlive it.
 */
#include "nas_pc/pages/photo/machine_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/photo/remote_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// The value for all machines is a marker and is translated only for display. Other names are shown
// as they are.
QString machineTitle(const QString &name)
{
    return name == RemoteRepository::kAllMachines ? t().photo().all() : name;
}

} // namespace

MachineWidget::MachineWidget(RemoteRepository &repository, QWidget *parent)
    : QPushButton(parent)
    , m_repository(repository)
    , m_text(new QLabel)
{
    setObjectName(QStringLiteral("photoMachine"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(32);
    setStyleSheet(QStringLiteral("#photoMachine{border:none;background:transparent;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    // Machine names are data, so a name containing markup is shown literally.
    m_text->setTextFormat(Qt::PlainText);
    get2B2929Style(14).applyTo(m_text);
    auto *arrow = new LoadAssetImage(QStringLiteral("mine/icon_download_app_arrow"), 10, 10);
    for (QWidget *part : {static_cast<QWidget *>(m_text), static_cast<QWidget *>(arrow)}) {
        // Lets clicks and hovering over the label and the arrow reach the button itself.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    const auto show = [this] {
        m_text->setText(machineTitle(m_repository.machine()));
        setAccessibleName(m_text->text());
        // A button's own size knows nothing of its layout's label.
        setFixedWidth(layout()->sizeHint().width());
    };
    connect(&repository.machine, &ObservableSignals::changed, this, show);
    // A language change can alter the title for all machines, and with it the width.
    bindTexts(this, show);
    connect(this, &QPushButton::clicked, this, &MachineWidget::openMenu);
}

void MachineWidget::openMenu()
{
    // Checked before the panel is created, so nothing is left without an owner when there is no
    // host.
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("photoMachineMenu"));
    panel->setFixedWidth(180);
    const QColor primary(AppTheme::kPrimary);
    panel->setStyleSheet(QStringLiteral("#photoMachineMenu{background:palette(base);border-radius:8px;}"
                                        "#photoMachineMenu QPushButton{border:none;text-align:left;padding-left:16px;"
                                        "background:transparent;color:palette(text);font-size:14px;}"
                                        "#photoMachineMenu QPushButton:hover{background:rgba(%1,%2,%3,26);color:%4;}"
                                        "#photoMachineMenuLine{background:palette(midlight);}")
                             .arg(primary.red())
                             .arg(primary.green())
                             .arg(primary.blue())
                             .arg(primary.name()));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    // The row clicks are bound to the panel and not to this button, so the pointer guards against
    // a button that is deleted while its menu is open.
    const QPointer<MachineWidget> self(this);
    bool first = true;
    for (const SdkListDev &machine : m_repository.machineList()) {
        // Lines go only between rows: three machines get two lines.
        if (!first) {
            auto *line = new QFrame;
            line->setObjectName(QStringLiteral("photoMachineMenuLine"));
            line->setFixedHeight(1);
            column->addWidget(line);
        }
        first = false;
        // The row shows the translated title but passes on the raw name, which is what the
        // repository compares.
        const QString name = machine.getString("file_name");
        auto *item = new QPushButton(machineTitle(name));
        item->setFixedHeight(40);
        item->setCursor(Qt::PointingHandCursor);
        connect(item, &QPushButton::clicked, panel, [self, name] {
            if (self)
                self->choose(name);
        });
        column->addWidget(item);
    }
    host->showAttached(this, panel, {.tag = kTag, .placement = AttachPlacement::belowCentre});
}

void MachineWidget::choose(const QString &name)
{
    if (DialogHost *host = DialogHost::of(this))
        host->dismiss(kTag);
    // Set before the reload, which takes no argument and so gets the choice only through the
    // repository. Picking the current machine again still reloads.
    m_repository.machine.set(name);
    m_repository.reloadData();
}
