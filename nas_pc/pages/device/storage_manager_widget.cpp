/*
 * Shows the storage state, the capacities, a grid of disk cards and the texts on SMART and
 * expansion. The constructor creates the lasting labels and an empty card grid, connects signals
 * of the disk repository, the user repository and the controller's model flags, and then asks for
 * the disk list. Whichever of them fires, showStorage refills the labels and rebuilds the cards
 * from the current values. It works out the overall state once with storageState and hands it to
 * each diskCard.
 */
#include "nas_pc/pages/device/storage_manager_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/utils/filesize.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/device/device_widgets.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using nas_file_manager::i18n::t;
using namespace device_widgets;
using nas::i18n::labelled;

namespace {

constexpr int kCardColumns = 2;
constexpr double kCardRatio = 2.3;
const QString kSeparator = QStringLiteral("  |  ");

// The lines of a disk card, which keep the card 2.3 times wider than high
// (never lower than the lines need). The ratio belongs to the layout: a
// widget with a layout takes its height for a width from the layout alone.
class DiskCardColumn : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;
    // Without this the layout system would not ask heightForWidth(), since plain single-line
    // labels have no height that depends on the width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // A width of 460 gives 200. A width of 230 gives 100, which the minimum height, margins
        // included, replaces when the lines need more.
        return std::max(qRound(width / kCardRatio), minimumSize().height());
    }
};

QLabel *accentValue(QWidget *parent)
{
    return text(get4887f8Style(14), parent);
}

} // namespace

// The highest code wins, so codes 0, 3 and 5 give the word for 5. With no disks the result is that
// of code 0.
QString StorageManagerWidget::storageState(const QList<SdkDiskInfo> &disks)
{
    qint64 worst = 0;
    for (const SdkDiskInfo &disk : disks)
        worst = std::max(worst, disk.status());
    const QString word = diskStatusWord(worst);
    return word.isEmpty() ? t().mine().normal() : word;
}

StorageManagerWidget::StorageManagerWidget(DeviceSdk &sdk, DiskRepository &disks, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_disks(disks)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(14);

    auto *stateRow = new QHBoxLayout;
    stateRow->setSpacing(10);
    m_stateTitle = sectionTitle(this);
    m_state = accentValue(this);
    stateRow->addWidget(m_stateTitle);
    stateRow->addWidget(m_state);
    stateRow->addStretch(1);
    column->addLayout(stateRow);
    m_capacity = text(get2B2929Style(14), this);
    column->addWidget(m_capacity);

    m_usageTitle = text(getBlackStyle(16, 700), this);
    column->addWidget(m_usageTitle);
    m_cards = new QGridLayout;
    m_cards->setSpacing(10);
    column->addLayout(m_cards);

    m_smartTitle = sectionTitle(this);
    column->addWidget(m_smartTitle);
    QFrame *smart = greyPanel(this);
    auto *smartColumn = new QVBoxLayout(smart);
    smartColumn->setContentsMargins(16, 12, 16, 12);
    m_smartText = text(get606266Style(12), smart);
    m_smartText->setWordWrap(true);
    smartColumn->addWidget(m_smartText);
    column->addWidget(smart);

    m_schemeTitle = sectionTitle(this);
    column->addWidget(m_schemeTitle);
    QFrame *scheme = greyPanel(this);
    auto *schemeColumn = new QVBoxLayout(scheme);
    schemeColumn->setContentsMargins(16, 12, 16, 12);
    schemeColumn->setSpacing(10);
    m_slots = text(get2B2929Style(12), scheme);
    m_modesTitle = text(get2B2929Style(12, 500), scheme);
    m_schemeText = text(get606266Style(12), scheme);
    m_schemeText->setWordWrap(true);
    for (QLabel *line : {m_slots, m_modesTitle, m_schemeText})
        schemeColumn->addWidget(line);
    column->addWidget(scheme);
    column->addStretch(1);

    // Five signals lead to one method, because its texts draw on several sources: the number of
    // used slots, for instance, depends on the disk list and on the K7 flag.
    connect(&disks, &DiskRepository::diskListChanged, this, &StorageManagerWidget::showStorage);
    connect(&disks, &DiskRepository::sizesChanged, this, &StorageManagerWidget::showStorage);
    connect(&sdk.userRepository(), &UserRepository::userInfoChanged, this, &StorageManagerWidget::showStorage);
    connect(&sdk.isK7Model, &ObservableSignals::changed, this, &StorageManagerWidget::showStorage);
    connect(&sdk.isOrvin1ProModel, &ObservableSignals::changed, this, &StorageManagerWidget::showStorage);
    bindTexts(this, [this] { showStorage(); });

    // Asked for last, so that the answer finds the connections in place.
    disks.getDiskList();
}

void StorageManagerWidget::showStorage()
{
    const auto &mine = t().mine();
    // The state of the whole storage, not of one disk; the cards below show the same word in their
    // headers.
    const QString state = storageState(m_disks.validDiskList());
    m_stateTitle->setText(nas::i18n::withColon(mine.storageState()));
    m_state->setText(state);
    m_capacity->setText(labelled(mine.remainingCapacity(), m_disks.diskFree()) + QStringLiteral("    ")
                        + labelled(mine.grossCapacity(), m_disks.diskSize()) + kSeparator
                        + labelled(mine.occupied(), m_disks.diskOccupied()));
    m_usageTitle->setText(mine.diskUsage());

    // The old cards go first, as their grid places are filled again: disk 3, counted from 0, goes
    // to row 1, column 1.
    clearLayout(m_cards);
    const QList<SdkDiskInfo> &disks = m_disks.validDiskList();
    for (int i = 0; i < disks.size(); ++i)
        m_cards->addWidget(diskCard(disks[i], state), i / kCardColumns, i % kCardColumns);

    // Both texts come from the translations, so they vary with the language and not with the
    // disks.
    m_smartTitle->setText(t().smart().SMARTCheckLog());
    m_smartText->setText(t().smart().lastTestResult());
    m_schemeTitle->setText(mine.deviceExpansionScheme());
    // The flag starts as false, so the text says 2 until a Pro model is recognised; the flag's
    // change signal then runs this method again.
    const int available = m_sdk.isOrvin1ProModel() ? 4 : 2;
    // On a K7 the internal storage is not a disk slot.
    const qsizetype used = m_sdk.isK7Model() ? m_disks.slotDiskList().size() : disks.size();
    m_slots->setText(nas::i18n::joinWords({t().login().equipmentType(), m_sdk.userRepository().nasModel()}) + kSeparator
                     + mine.availableDiskSlot(available) + kSeparator + mine.usedDiskSlog(qint64(used)));
    m_modesTitle->setText(mine.supportedExpansionModes());
    m_schemeText->setText(mine.deviceExpansionContent());
}

QWidget *StorageManagerWidget::diskCard(const SdkDiskInfo &disk, const QString &state)
{
    const auto &mine = t().mine();
    // Has no parent until showStorage adds it to the grid.
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("diskCard"));
    card->setStyleSheet(QStringLiteral("#diskCard{background:#F5F6FA;border-radius:8px;}"));
    // Passing the card installs the layout on it, so the height rule of DiskCardColumn applies to
    // the card.
    auto *column = new DiskCardColumn(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    QLabel *name = text(get2B2929Style(12, 500), card);
    name->setText(nas::i18n::withColon(slotName(disk.slot())));
    QLabel *stateValue = text(get4887f8Style(12), card);
    stateValue->setText(state);
    header->addWidget(name);
    header->addWidget(stateValue);
    header->addStretch(1);
    column->addLayout(header);
    // The lines appear in array order. The health line looks at this disk's own code, unlike the
    // header: 0 gives the normal word, another code the unknown one.
    const QString lines[] = {
        labelled(mine.usageTime(), disk.install_time()),
        labelled(mine.diskCapacity(), filesize(disk.size())),
        labelled(mine.productModel(), disk.slot() == -1 ? disk.diskType() : disk.model()),
        labelled(mine.serialNumber(), disk.serial()),
        labelled(mine.healthStatus(), disk.status() == 0 ? mine.normal() : t().common().unknown()),
        labelled(mine.badSector(), QString::number(disk.bad_sector_num())),
    };
    for (const QString &line : lines) {
        QLabel *label = text(get2B2929Style(12), card);
        label->setText(line);
        column->addWidget(label);
    }
    // Takes the height that the ratio adds beyond what the lines need.
    column->addStretch(1);
    return card;
}
